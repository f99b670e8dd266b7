#pragma once

#include <string>
#include <string_view>

#include "hardware/host_port.h"

namespace kelva {

// A host without windows, for the build tools and benchmarks: pumps nothing,
// shows and asks nothing, has no clock; files go through the base's POSIX
// services, relative to the working directory.
class WindowlessHost : public HostPort {
 public:
  void PumpMessages() override {}
  void PumpMessagesIdle() override {}
  void SetLamp(bool) override {}
  void ShowMessage(std::string_view) override {}
  void StatusClear() override {}
  void StatusShow() override {}
  void StatusHide() override {}
  void StatusLine(std::string_view) override {}
  bool AskSaveFileName(const FileDialogRequest&, std::string&) override { return false; }
  bool AskOpenFileName(const FileDialogRequest&, std::string&) override { return false; }
  LocalDateTime LocalTime() override { return {}; }
  std::string ProgramFolder() override { return "./"; }
};

}  // namespace kelva
