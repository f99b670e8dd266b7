// Helpers of the headless runner tests: temporary data folders, file reads,
// in-process runs on fresh program state, key taps in scripts and the trace.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "hardware/e2_store.h"
#include "headless/script_runner.h"
#include "instrument/core/settings_store.h"
#include "shell/forms/program_reset.h"

namespace kelva::headless::test {

// A folder of its own for one test, removed afterwards; path ends with '/'.
class TempDir {
 public:
  TempDir() {
    char name[] = "/tmp/kelva-headless-XXXXXX";
    if (::mkdtemp(name)) path_ = std::string(name) + "/";
  }
  ~TempDir() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + name; }

 private:
  std::string path_;
};

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Parses and runs `text` in this process, from program start.
inline RunResult RunInProcess(const std::string& text, const RunOptions& options) {
  ResetProgramState();
  Script script;
  ScriptError error;
  if (!ParseScript(text, script, error)) {
    ADD_FAILURE() << error.Text();
    return RunResult{2, error.Text(), 0, 0};
  }
  return RunScript(script, options);
}

// Writes the factory E2 image (an empty flight log) to dir/data/e2.rom and
// returns it.
inline std::vector<uint8_t> WriteFactoryImage(const TempDir& dir) {
  std::filesystem::create_directories(dir / "data");
  BuildDefaultE2(true);
  const std::vector<uint8_t> image(SettingsStore.BuiltImage, SettingsStore.BuiltImage + kE2Size);
  WriteText(dir / "data/e2.rom", std::string(image.begin(), image.end()));
  return image;
}

// Runs `script` from program start with the data folder dir/data, the clock
// starting at 2026-06-01 10:00:00 and the trace written to dir/trace.txt.
inline RunResult RunTraced(const TempDir& dir, const std::string& script) {
  RunOptions options;
  options.dataDir = dir / "data";
  options.clock = LocalDateTime{2026, 6, 1, 10, 0, 0};
  options.tracePath = dir / "trace.txt";
  return RunInProcess(script, options);
}

// Script lines for `times` taps of a bezel key: held 50 ms, then 200 ms for
// the instrument to answer.
inline std::string Tap(const char* key, int times = 1) {
  std::string s;
  for (int i = 0; i < times; ++i) s += std::string("press ") + key + "\nwait 0.05\nrelease " + key + "\nwait 0.2\n";
  return s;
}

// One line of a trace: the virtual time in milliseconds and the event.
struct TraceLine {
  uint64_t time;
  std::string event;
};

inline std::vector<TraceLine> ReadTrace(const std::string& path) {
  std::vector<TraceLine> lines;
  std::istringstream in(ReadText(path));
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t space = line.find(' ');
    lines.push_back({std::stoull(line.substr(0, space)), line.substr(space + 1)});
  }
  return lines;
}

// Runs `script` as RunTraced does and returns the trace; a failed run is
// reported and gives an empty trace.
inline std::vector<TraceLine> RunAndReadTrace(const TempDir& dir, const std::string& script) {
  const RunResult result = RunTraced(dir, script);
  EXPECT_EQ(result.status, 0) << result.message;
  return result.status == 0 ? ReadTrace(dir / "trace.txt") : std::vector<TraceLine>();
}

// Index of the first line at or after `from` whose event is `event`, or -1.
inline int IndexOf(const std::vector<TraceLine>& trace, const std::string& event, int from = 0) {
  for (int i = from; i < static_cast<int>(trace.size()); ++i)
    if (trace[i].event == event) return i;
  return -1;
}

}  // namespace kelva::headless::test
