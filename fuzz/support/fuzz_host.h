// What every fuzz target shares: a host that keeps the program's files in
// memory (nothing is written to disk, nothing is read from it), lets the
// target play the far end of the serial line, and runs headless scripts on
// fresh program state exactly as the headless runner does.
//
// The same target sources are built two ways: as libFuzzer programs (one per
// target, KELVA_FUZZ_MAIN) and into the unit tests, which replay the seed
// corpus and every kept finding (KELVA_FUZZ_TARGET registers them).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "headless/headless_host.h"
#include "headless/script_runner.h"

namespace kelva::fuzz {

using TargetFunction = void (*)(const uint8_t* data, std::size_t size);

// A broken property: aborts a fuzz run (a finding), fails a replay test.
[[noreturn]] void Fail(const char* what);
#define KELVA_FUZZ_STR2(x) #x
#define KELVA_FUZZ_STR(x) KELVA_FUZZ_STR2(x)
#define KELVA_FUZZ_CHECK(condition)                                                     \
  do {                                                                                  \
    if (!(condition)) ::kelva::fuzz::Fail(#condition " at " __FILE__ ":" KELVA_FUZZ_STR(__LINE__)); \
  } while (0)

// The targets built into this program, by name (replay builds only).
const std::map<std::string, TargetFunction>& Targets();
bool RegisterTarget(const char* name, TargetFunction function);

#ifdef KELVA_FUZZ_MAIN
#define KELVA_FUZZ_TARGET(name)                                                   \
  static void FuzzOne_##name(const uint8_t* data, std::size_t size);              \
  extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) { \
    FuzzOne_##name(data, size);                                                   \
    return 0;                                                                     \
  }                                                                               \
  static void FuzzOne_##name(const uint8_t* data, std::size_t size)
#else
#define KELVA_FUZZ_TARGET(name)                                                                      \
  static void FuzzOne_##name(const uint8_t* data, std::size_t size);                                 \
  [[maybe_unused]] static const bool registered_##name = ::kelva::fuzz::RegisterTarget(#name, &FuzzOne_##name); \
  static void FuzzOne_##name(const uint8_t* data, std::size_t size)
#endif

// The program folder of the memory host: a path that never exists on disk.
constexpr const char* kFolder = "/nonexistent-kelva-fuzz/";
// The program file searched for the firmware container.
constexpr const char* kProgramFile = "/nonexistent-kelva-fuzz/kelvamqt";

// Starts with the factory "e2.rom" in its program folder, as an installed
// program's first start finds it.
class MemoryHost : public headless::HeadlessHost {
 public:
  MemoryHost();

  // Full path -> contents.
  std::map<std::string, std::vector<uint8_t>> files;
  int messages = 0;

  // The far end of the serial line: `onSend` sees what the program sends;
  // `incoming` is delivered through the line's receive event, at most
  // `bytesPerMs` bytes a millisecond, and only while `accepting` (when set)
  // says so.
  std::function<void(const uint8_t* data, std::size_t size)> onSend;
  std::deque<uint8_t> incoming;
  std::size_t bytesPerMs = 2;
  std::function<bool()> accepting;
  // Runs in every millisecond of virtual time, after the host's timers
  // (host events of the target's own).
  std::function<void()> afterPump;

  void ShowMessage(std::string_view text) override;
  std::string ProgramFile() override { return kProgramFile; }

  bool FileExists(const std::string& path) override;
  PathKind Examine(const std::string& path) override;
  bool ReadFile(const std::string& path, std::size_t maxBytes, std::vector<uint8_t>& data) override;
  bool KeepAside(const std::string& path, std::string& keptAs) override;
  bool WriteFile(const std::string& path, const uint8_t* data, std::size_t size) override;
  bool FileSize(const std::string& path, uint64_t& size) override;
  long ReadFileAt(const std::string& path, uint64_t offset, uint8_t* out, std::size_t size) override;

  bool SerialWrite(SerialLine line, const uint8_t* data, std::size_t size) override;
  long SerialWaiting(SerialLine line) override;
  long SerialRead(SerialLine line, uint8_t* data, std::size_t max) override;

  void Put(const std::string& name, const uint8_t* data, std::size_t size) {
    files[kFolder + name].assign(data, data + size);
  }
  const std::vector<uint8_t>* Get(const std::string& name) const;

  // The turn of the target's own events in a step; RunInMemory calls it
  // before the script's.
  void AfterStep();

 private:
  std::size_t allowance_ = 0;  // bytes that may still arrive in this millisecond
  bool inAfterPump_ = false;
};

// Parses `scriptText` (which must be a good script) and runs it on fresh
// program state with `host`, as the headless runner runs a script file.
// Fails when the run does not end in order.
headless::RunResult RunInMemory(MemoryHost& host, std::string_view scriptText);

// A firmware container holding a small firmware image and the factory
// settings, appended to a few bytes of "program".
std::vector<uint8_t> ProgramWithContainer();

// The factory E2 image of this program.
std::vector<uint8_t> FactoryE2();

}  // namespace kelva::fuzz
