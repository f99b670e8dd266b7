// Speed of whole-program headless runs, stepping every virtual millisecond
// (jumps 0) and with the idle time jumps (jumps 1):
// - a 10-hour flight with the engine running: the counter "virtual_per_real"
//   is virtual time divided by real time, "virtual_per_cpu" divided by the
//   processor time of the run (the steadier figure on a busy machine);
// - a short switched-on run per input, as a fuzzer runs one: switch-on, a few
//   hundred milliseconds, some key taps and the close; items_per_second is
//   the number of such runs a processor second. With small_program 1 the
//   program file searched for the firmware container at the start is a small
//   file instead of this (large) benchmark program. Its data folder is on
//   the memory file system, as a fuzzer's should be.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <time.h>

#include "hardware/e2_store.h"
#include "headless/script_runner.h"
#include "instrument/core/settings_store.h"
#include "shell/forms/program_reset.h"

namespace kelva::headless {
namespace {

// A temporary data folder holding the factory e2.rom, removed afterwards.
class FactoryFolder {
 public:
  // `inMemory`: on the memory file system where there is one, so that the
  // forced writes of the program's files at the close cost nothing.
  explicit FactoryFolder(bool inMemory = false) {
    char pattern[] = "/tmp/kelva-bench-XXXXXX";
    char memoryPattern[] = "/dev/shm/kelva-bench-XXXXXX";
    const char* made = inMemory ? ::mkdtemp(memoryPattern) : nullptr;
    if (!made) made = ::mkdtemp(pattern);
    root_ = std::string(made) + "/";
    std::filesystem::create_directories(root_ + "data");
    ResetProgramState();
    BuildDefaultE2(true);
    image_.assign(reinterpret_cast<const char*>(SettingsStore.BuiltImage), kE2Size);
    Restore();
  }
  ~FactoryFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  FactoryFolder(const FactoryFolder&) = delete;
  FactoryFolder& operator=(const FactoryFolder&) = delete;
  // Back to the factory image, without the files of an earlier run.
  void Restore() {
    std::error_code ignored;
    std::filesystem::remove(Data() + "RTC.ram", ignored);
    std::filesystem::remove(Data() + "sm.ini", ignored);
    std::ofstream(Data() + "e2.rom", std::ios::binary) << image_;
  }
  std::string Data() const { return root_ + "data/"; }

 private:
  std::string root_;
  std::string image_;
};

double CpuSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

Script Parsed(const std::string& text) {
  Script script;
  ScriptError error;
  ParseScript(text, script, error);
  return script;
}

RunOptions Options(const FactoryFolder& folder, bool jumps) {
  RunOptions options;
  options.dataDir = folder.Data();
  options.clock = LocalDateTime{2026, 6, 1, 10, 0, 0};
  options.serialDevices = false;
  options.timeJumps = jumps;
  return options;
}

void BM_TenHourFlight(benchmark::State& state) {
  FactoryFolder folder;
  const Script script = Parsed(
      "set TForm4.ScrollBar2 4095\n"
      "menu Button1Click\n"
      "wait 3\n"
      "click TForm3.Button1\n"       // engine data unit on
      "set TForm3.ScrollBar20 25\n"  // the engine turning
      "set TForm4.ScrollBar2 3414\n" // airborne
      "wait 36000\n"
      "set TForm4.ScrollBar2 4095\n"
      "wait 40\n");
  double virtualMs = 0, realSeconds = 0, cpuSeconds = 0;
  for (auto _ : state) {
    folder.Restore();
    ResetProgramState();
    const double cpuStart = CpuSeconds();
    const RunResult result = RunScript(script, Options(folder, state.range(0) != 0));
    cpuSeconds += CpuSeconds() - cpuStart;
    if (result.status != 0) {
      state.SkipWithError(result.message.c_str());
      return;
    }
    virtualMs += static_cast<double>(result.virtualMs);
    realSeconds += result.wallSeconds;
  }
  state.counters["virtual_per_real"] = virtualMs / (realSeconds * 1000.0);
  state.counters["virtual_per_cpu"] = virtualMs / (cpuSeconds * 1000.0);
}
BENCHMARK(BM_TenHourFlight)->ArgName("jumps")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SwitchedOnRunPerInput(benchmark::State& state) {
  FactoryFolder folder(true);
  std::string text = "menu Button1Click\nwait 0.3\n";
  for (const char* key : {"menu", "next", "select", "menu", "plus", "minus"})
    text += std::string("press ") + key + "\nwait 0.05\nrelease " + key + "\nwait 0.1\n";
  const Script script = Parsed(text);
  RunOptions options = Options(folder, state.range(0) != 0);
  if (state.range(1) != 0) options.programFile = folder.Data() + "e2.rom";
  for (auto _ : state) {
    folder.Restore();
    ResetProgramState();
    const RunResult result = RunScript(script, options);
    if (result.status != 0) {
      state.SkipWithError(result.message.c_str());
      return;
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SwitchedOnRunPerInput)
    ->ArgNames({"jumps", "small_program"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelva::headless
