// kelvamqt-headless: runs the instrument program without windows, driven by a
// script, in virtual time.
//
//   kelvamqt-headless [--data-dir DIR] [--trace FILE] [--stats] [--no-serial]
//                     [--no-time-jumps] [--clock "YYYY-MM-DD HH:MM:SS"] SCRIPT
//
// The serial ports open the devices named in sm.ini's section "Ports" (a
// pseudo-terminal of kelva-peer, for example); --no-serial leaves the
// machine's devices alone (every port is a line with nothing at its end).
// --no-time-jumps steps every virtual millisecond even while the program
// waits idle (the same run and trace, only slower; for comparisons).
//
// Exit status: 0 done, 1 the run failed (files, the instrument did not stop,
// stopped by SIGTERM, SIGINT or SIGHUP after closing as the close command
// does), 2 bad command line or script. File errors the program reports to
// its user are messages (on standard error), not failures of the run.
#include <climits>
#include <csignal>
#include <cstdio>
#include <string>
#include <string_view>
#include <unistd.h>

#include "hardware/data_folder.h"
#include "headless/script_runner.h"

namespace {

constexpr const char* kUsage =
    "usage: kelvamqt-headless [--data-dir DIR] [--trace FILE] [--stats] [--no-serial] "
    "[--no-time-jumps] [--clock \"YYYY-MM-DD HH:MM:SS\"] SCRIPT\n";

void OnStopSignal(int signalNumber) { kelva::headless::RequestStop(signalNumber); }

// kill, Ctrl+C and logout end the run through the close sequence, so that
// RTC.ram and sm.ini are written as at a normal end.
void InstallStopSignals() {
  struct sigaction action {};
  action.sa_handler = &OnStopSignal;
  sigemptyset(&action.sa_mask);
  for (int signalNumber : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(signalNumber, &action, nullptr);
}

int Usage(const char* problem) {
  std::fprintf(stderr, "kelvamqt-headless: %s\n%s", problem, kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  kelva::headless::RunOptions options;
  options.serialDevices = true;
  bool stats = false;
  std::string script;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Options take their value as the next word or after '='.
    auto value = [&](std::string_view name, std::string& out) {
      if (arg == name) {
        if (i + 1 >= argc) return false;
        out = argv[++i];
        return true;
      }
      out = std::string(arg.substr(name.size() + 1));
      return true;
    };
    auto is = [&arg](std::string_view name) {
      return arg == name || (arg.size() > name.size() && arg.substr(0, name.size()) == name && arg[name.size()] == '=');
    };
    if (arg == "--stats") {
      stats = true;
    } else if (arg == "--no-serial") {
      options.serialDevices = false;
    } else if (arg == "--no-time-jumps") {
      options.timeJumps = false;
    } else if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (is("--data-dir")) {
      if (!value("--data-dir", options.dataDir) || options.dataDir.empty()) return Usage("--data-dir needs a folder");
    } else if (is("--trace")) {
      if (!value("--trace", options.tracePath) || options.tracePath.empty()) return Usage("--trace needs a file");
    } else if (is("--clock")) {
      std::string text;
      kelva::LocalDateTime clock;
      if (!value("--clock", text) || !kelva::headless::ParseLocalDateTime(text, clock))
        return Usage("--clock needs \"YYYY-MM-DD HH:MM:SS\"");
      options.clock = clock;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return Usage(("unknown option " + std::string(arg)).c_str());
    } else if (script.empty()) {
      script = std::string(arg);
    } else {
      return Usage("only one script can be run");
    }
  }
  if (script.empty()) return Usage("no script given");
  // Without --data-dir, the window program's rule: the program's own folder
  // when it is a portable copy or the build folder, else the user's data
  // folder (seeded with the installed factory e2.rom).
  if (options.dataDir.empty()) {
    const kelva::DataFolderChoice choice =
        kelva::ChooseDataFolder(kelva::ProgramDataFolderPlaces(kelva::RunningProgramFolder()));
    if (choice.path.empty()) {
      std::fprintf(stderr, "kelvamqt-headless: cannot create the data folder\n");
      return 1;
    }
    options.dataDir = choice.path;
  }

  InstallStopSignals();
  const kelva::headless::RunResult result = kelva::headless::RunScriptFile(script, options);
  if (result.status != 0) std::fprintf(stderr, "kelvamqt-headless: %s: %s\n", script.c_str(), result.message.c_str());
  if (stats) {
    const double wallMs = result.wallSeconds * 1000.0;
    std::fprintf(stderr, "virtual time %llu ms, wall time %.3f ms, ratio %.1f\n",
                 static_cast<unsigned long long>(result.virtualMs), wallMs,
                 wallMs > 0 ? static_cast<double>(result.virtualMs) / wallMs : 0.0);
  }
  return result.status;
}
