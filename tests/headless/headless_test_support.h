// Helpers of the headless runner tests: temporary data folders, file reads,
// in-process runs on fresh program state, key taps in scripts and the trace.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "hardware/e2_store.h"
#include "headless/script_runner.h"
#include "instrument/core/settings_store.h"
#include "shell/forms/program_reset.h"

namespace kelva::headless::test {

// A command run through the shell, as a user types it: its exit status
// (128 + the signal's number when a signal ended it; -1 when it could not
// start) and what it wrote to standard output and error.
struct CommandRun {
  int status = -1;
  std::string output;
};

inline CommandRun RunCommand(const std::string& command) {
  CommandRun run;
  std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return run;
  char buffer[1024];
  while (std::fgets(buffer, sizeof buffer, pipe)) run.output += buffer;
  const int raw = ::pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  return run;
}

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

// Every file below `root` and its bytes.
inline std::map<std::string, std::string> FolderContents(const std::filesystem::path& root) {
  std::map<std::string, std::string> files;
  std::error_code ignored;
  for (auto it = std::filesystem::recursive_directory_iterator(root, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    if (it->is_regular_file(ignored))
      files[std::filesystem::relative(it->path(), root, ignored).string()] = ReadText(it->path().string());
  }
  return files;
}

// With KELVA_COMPARE_TIME_JUMPS set in the environment, every run of a test
// folder's script runs twice: first stepping every millisecond, then (from
// the same folder contents) with the idle time jumps. Result, trace and the
// files left behind must be the same byte for byte.
inline bool CompareTimeJumps() { return std::getenv("KELVA_COMPARE_TIME_JUMPS") != nullptr; }

// Puts the folder back as `files` and `folders` had it: files and folders
// made since are removed, changed files rewritten. Done in place, so that a
// working directory inside stays valid.
inline void RestoreFolder(const std::filesystem::path& root, const std::map<std::string, std::string>& files,
                          const std::vector<std::string>& folders) {
  namespace fs = std::filesystem;
  std::error_code ignored;
  std::vector<fs::path> extra;
  for (auto it = fs::recursive_directory_iterator(root, ignored); it != fs::recursive_directory_iterator();
       it.increment(ignored)) {
    const std::string name = fs::relative(it->path(), root, ignored).string();
    const bool known = it->is_directory(ignored)
                           ? std::find(folders.begin(), folders.end(), name) != folders.end()
                           : files.count(name) != 0;
    if (!known) extra.push_back(it->path());
  }
  for (const fs::path& path : extra) fs::remove_all(path, ignored);
  for (const auto& [name, bytes] : files)
    if (ReadText((root / name).string()) != bytes) WriteText((root / name).string(), bytes);
}

inline RunResult RunStepsAndJumps(const Script& script, RunOptions options) {
  namespace fs = std::filesystem;
  // The test's own temporary folder holds the data folder, the trace and
  // whatever the script writes; it is restored between the two runs.
  std::string data = options.dataDir;
  while (data.size() > 1 && data.back() == '/') data.pop_back();
  const fs::path root = fs::path(data).parent_path();
  // Runs against a serial peer cannot be repeated from the same start.
  if (root.string().rfind("/tmp/kelva-headless-", 0) != 0 || options.serialDevices) return RunScript(script, options);
  if (!options.clock) options.clock = LocalDateTime{2026, 6, 1, 10, 0, 0};
  const auto files = FolderContents(root);
  std::vector<std::string> folders;
  std::error_code ignored;
  for (auto it = fs::recursive_directory_iterator(root, ignored); it != fs::recursive_directory_iterator();
       it.increment(ignored))
    if (it->is_directory(ignored)) folders.push_back(fs::relative(it->path(), root, ignored).string());

  options.timeJumps = false;
  const RunResult stepped = RunScript(script, options);
  const auto steppedFiles = FolderContents(root);
  RestoreFolder(root, files, folders);

  ResetProgramState();
  options.timeJumps = true;
  const RunResult jumped = RunScript(script, options);
  const auto jumpedFiles = FolderContents(root);

  EXPECT_EQ(stepped.status, jumped.status);
  EXPECT_EQ(stepped.message, jumped.message);
  EXPECT_EQ(stepped.virtualMs, jumped.virtualMs);
  for (const auto& [name, bytes] : steppedFiles) {
    const auto other = jumpedFiles.find(name);
    if (other == jumpedFiles.end()) {
      ADD_FAILURE() << "only the stepped run left " << name;
      continue;
    }
    if (other->second == bytes) continue;
    // The first differing line, for traces and other texts.
    std::istringstream a(bytes), b(other->second);
    std::string la, lb;
    int line = 0;
    while (true) {
      ++line;
      const bool moreA = static_cast<bool>(std::getline(a, la));
      const bool moreB = static_cast<bool>(std::getline(b, lb));
      if (!moreA && !moreB) break;
      if (!moreA || !moreB || la != lb) break;
    }
    ADD_FAILURE() << name << " differs from line " << line << ": stepped \"" << la << "\", jumped \"" << lb << "\"";
  }
  for (const auto& [name, bytes] : jumpedFiles)
    if (steppedFiles.count(name) == 0) ADD_FAILURE() << "only the jumping run left " << name;
  return jumped;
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
  if (CompareTimeJumps()) return RunStepsAndJumps(script, options);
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
