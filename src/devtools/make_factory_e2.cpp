// Build-time generator: writes the factory E2 image (the program's own
// BuildDefaultE2) to the path given, so a freshly built or installed program
// starts on the factory panel.
#include <cstdio>
#include <string>

#include "hardware/e2_store.h"
#include "hardware/windowless_host.h"
#include "instrument/core/settings_store.h"

namespace {

// Messages (a file that could not be written) go to standard error.
class GeneratorHost : public kelva::WindowlessHost {
 public:
  void ShowMessage(std::string_view text) override { std::fprintf(stderr, "%.*s\n", int(text.size()), text.data()); }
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
