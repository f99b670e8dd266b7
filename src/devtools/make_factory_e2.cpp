// Build-time generator: writes the factory E2 image (the program's own
// BuildDefaultE2) to the path given, so a freshly built or installed program
// starts on the factory panel.
#include <cstdio>
#include <string>

#include "hardware/e2_store.h"
#include "hardware/host_port.h"
#include "instrument/core/settings_store.h"

namespace {

class GeneratorHost : public kelva::HostPort {
 public:
  void PumpMessages() override {}
  void PumpMessagesIdle() override {}
  void SetLamp(bool) override {}
  void ShowMessage(std::string_view text) override { std::fprintf(stderr, "%.*s\n", int(text.size()), text.data()); }
  void StatusClear() override {}
  void StatusShow() override {}
  void StatusHide() override {}
  void StatusLine(std::string_view) override {}
  bool AskSaveFileName(const kelva::FileDialogRequest&, std::string&) override { return false; }
  bool AskOpenFileName(const kelva::FileDialogRequest&, std::string&) override { return false; }
  kelva::LocalDateTime LocalTime() override { return {}; }
  std::string ProgramFolder() override { return "./"; }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
    return 2;
  }
  GeneratorHost host;
  kelva::SetHost(&host);
  if (!kelva::WriteFactoryE2(argv[1])) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
