// Helpers of the headless runner tests: temporary data folders, file reads
// and in-process runs on fresh program state.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "headless/script_runner.h"
#include "instrument/core/reset.h"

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

}  // namespace kelva::headless::test
