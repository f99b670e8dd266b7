// A scripted host for unit tests: records lamp changes and messages, keeps its
// files in a fresh temporary folder, reports a settable local time, and lets
// a test decide what happens on every pump (for example a Timer1 tick every
// 25 pumps, as one pump stands for one millisecond).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "hardware/host_port.h"
#include "shell/forms/program_reset.h"

namespace kelva::testing {

class TestHost : public HostPort {
 public:
  TestHost() {
    char pattern[] = "/tmp/kelva-test-XXXXXX";
    folder_ = std::string(::mkdtemp(pattern)) + "/";
    ResetProgramState();
    SetHost(this);
  }
  ~TestHost() override {
    SetHost(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  void PumpMessages() override {
    ++pumps;
    if (onPump) onPump();
  }
  void PumpMessagesIdle() override { PumpMessages(); }
  void SetLamp(bool lit) override {
    lamp = lit;
    lampChanges.push_back(lit);
  }
  void ShowMessage(std::string_view text) override { messages.emplace_back(text); }
  void StatusClear() override { statusLines.clear(); }
  void StatusShow() override { statusVisible = true; }
  void StatusHide() override { statusVisible = false; }
  void StatusLine(std::string_view text) override { statusLines.emplace_back(text); }
  void ShowStatusText(std::string_view text) override { statusTexts.emplace_back(text); }
  bool AskSaveFileName(const FileDialogRequest& request, std::string& chosen) override {
    lastDialog = std::string(request.title);
    chosen = dialogAnswer;
    return !dialogAnswer.empty();
  }
  bool AskOpenFileName(const FileDialogRequest& request, std::string& chosen) override {
    return AskSaveFileName(request, chosen);
  }
  LocalDateTime LocalTime() override { return now; }
  std::string ProgramFolder() override { return folder_; }
  bool WriteFile(const std::string& path, const uint8_t* data, std::size_t size) override {
    if (failWrites) {
      lastFileError_ = failWritesError;
      return false;
    }
    return HostPort::WriteFile(path, data, size);
  }
  // Files named in `unreadable` exist but cannot be read (as without read
  // permission, which a test running as root cannot arrange).
  bool ReadFile(const std::string& path, std::size_t maxBytes, std::vector<uint8_t>& data) override {
    if (unreadable.count(path)) {
      data.clear();
      return false;
    }
    return HostPort::ReadFile(path, maxBytes, data);
  }
  bool KeepAside(const std::string& path, std::string& keptAs) override {
    if (failKeepAside) return false;
    return HostPort::KeepAside(path, keptAs);
  }

  std::string Path(const std::string& name) const { return folder_ + name; }

  std::function<void()> onPump;
  long pumps = 0;
  bool lamp = false;
  std::vector<bool> lampChanges;
  std::vector<std::string> messages;
  std::vector<std::string> statusLines;
  std::vector<std::string> statusTexts;
  bool statusVisible = false;
  std::string dialogAnswer;
  std::string lastDialog;
  LocalDateTime now{2026, 12, 14, 10, 30, 0};
  bool failWrites = false;
  int failWritesError = 0;  // the reason a refused write gives
  std::set<std::string> unreadable;
  bool failKeepAside = false;

 private:
  std::string folder_;
};

}  // namespace kelva::testing
