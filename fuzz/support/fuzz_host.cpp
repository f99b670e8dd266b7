/*
 * Implements MemoryHost, a headless host that keeps files in a path-to-bytes map and feeds its
 * serial line from a byte queue. In each pumped step the listener calls AfterStep, which refills
 * the receive allowance and gives the target its turn, and then the script runner takes its turn.
 * SerialWaiting and SerialRead share that allowance. RunInMemory resets program state, installs
 * the host and its timers, creates the main form and runs the script, returning any RunAbort as
 * its result.
 */
#include "fuzz/support/fuzz_host.h"

#include <algorithm>
#include <cstring>

#include "hardware/e2_store.h"
#include "instrument/core/settings_store.h"
#include "link/firmware_container.h"
#include "link/firmware_update.h"
#include "shell/forms/comm_port.h"
#include "shell/forms/main_form.h"
#include "shell/forms/program_reset.h"

namespace kelva::fuzz {

// The factory image is built once per process, and each new host gets its own copy as e2.rom.
MemoryHost::MemoryHost() : HeadlessHost(kFolder, LocalDateTime{2026, 12, 14, 10, 30, 0}) {
  static const std::vector<uint8_t> factory = FactoryE2();
  files[std::string(kFolder) + "e2.rom"] = factory;
}

// The allowance is refilled before afterPump runs. The flag keeps afterPump from being entered
// again if its own work reaches this step.
void MemoryHost::AfterStep() {
  allowance_ = bytesPerMs;
  if (afterPump && !inAfterPump_) {
    inAfterPump_ = true;
    afterPump();
    inAfterPump_ = false;
  }
}

void MemoryHost::ShowMessage(std::string_view) { ++messages; }

bool MemoryHost::FileExists(const std::string& path) { return files.count(path) != 0; }

// Only File or Missing can come back, because the map holds no folders.
PathKind MemoryHost::Examine(const std::string& path) {
  return files.count(path) ? PathKind::File : PathKind::Missing;
}

// The output is cleared first, so a missing file leaves it empty. A longer file is cut to
// maxBytes.
bool MemoryHost::ReadFile(const std::string& path, std::size_t maxBytes, std::vector<uint8_t>& data) {
  data.clear();
  const auto it = files.find(path);
  if (it == files.end()) return false;
  const std::size_t n = std::min(maxBytes, it->second.size());
  data.assign(it->second.begin(), it->second.begin() + static_cast<std::ptrdiff_t>(n));
  return true;
}

bool MemoryHost::KeepAside(const std::string& path, std::string& keptAs) {
  const auto it = files.find(path);
  if (it == files.end()) return false;
  keptAs = path + ".damaged";
  // The first free name wins: if x.damaged is taken, x.damaged-2 is tried, then x.damaged-3 and so
  // on.
  for (int n = 2; files.count(keptAs); ++n) keptAs = path + ".damaged-" + std::to_string(n);
  files[keptAs] = std::move(it->second);
  files.erase(path);
  return true;
}

bool MemoryHost::WriteFile(const std::string& path, const uint8_t* data, std::size_t size) {
  files[path].assign(data, data + size);
  return true;
}

bool MemoryHost::FileSize(const std::string& path, uint64_t& size) {
  const auto it = files.find(path);
  if (it == files.end()) return false;
  size = it->second.size();
  return true;
}

// Returns -1 for a missing file, 0 at or past its end, and otherwise the bytes copied. For
// example, a 10-byte file read at offset 8 for 5 bytes gives 2.
long MemoryHost::ReadFileAt(const std::string& path, uint64_t offset, uint8_t* out, std::size_t size) {
  const auto it = files.find(path);
  if (it == files.end()) return -1;
  const std::vector<uint8_t>& file = it->second;
  if (offset >= file.size()) return 0;
  const std::size_t n = std::min<uint64_t>(size, file.size() - offset);
  std::memcpy(out, file.data() + offset, n);
  return static_cast<long>(n);
}

const std::vector<uint8_t>* MemoryHost::Get(const std::string& name) const {
  const auto it = files.find(kFolder + name);
  return it == files.end() ? nullptr : &it->second;
}

bool MemoryHost::SerialWrite(SerialLine line, const uint8_t* data, std::size_t size) {
  if (!SerialIsOpen(line)) return false;
  if (onSend) onSend(data, size);
  return true;
}

long MemoryHost::SerialWaiting(SerialLine line) {
  if (!SerialIsOpen(line)) return 0;
  if (accepting && !accepting()) return 0;
  // For example, with bytesPerMs 1 and 30 bytes queued, this reports 1, so the program receives
  // one byte per step.
  return static_cast<long>(std::min(allowance_, incoming.size()));
}

long MemoryHost::SerialRead(SerialLine line, uint8_t* data, std::size_t max) {
  const long waiting = SerialWaiting(line);
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(waiting), max);
  for (std::size_t i = 0; i < n; ++i) {
    data[i] = incoming.front();
    incoming.pop_front();
  }
  // This cannot go below zero, because n came from SerialWaiting and so never exceeds the
  // allowance.
  allowance_ -= n;
  return static_cast<long>(n);
}

namespace {

// The host's pump listener: the target's events, then the script's.
class Listener : public headless::PumpListener {
 public:
  Listener(MemoryHost& host, headless::ScriptRunner& runner) : host_(host), runner_(runner) {}
  void OnPump() override {
    host_.AfterStep();
    runner_.OnPump();
  }

 private:
  MemoryHost& host_;
  headless::ScriptRunner& runner_;
};

}  // namespace

headless::RunResult RunInMemory(MemoryHost& host, std::string_view scriptText) {
  headless::Script script;
  headless::ScriptError error;
  // The script comes from the target itself, so a parse error is a broken property and not a
  // finding about the input.
  if (!headless::ParseScript(scriptText, script, error)) Fail("a fuzz target's own script does not parse");
  ResetProgramState();
  SetHost(&host);
  host.AddTimer("Timer1", 25, &Timer1Timer, true);
  // Only Timer1 starts enabled. Timer4 is added after FormCreate because its enabled flag is read
  // from MainForm.UsbActive.
  host.AddTimer("Timer2", kTimer2IntervalMs, &Timer2Timer, false);
  host.AddTimer("Timer3", kTimer3IntervalMs, &Timer3Timer, false);
  headless::RunResult result;
  try {
    headless::ScriptRunner runner(host, script, 200000);
    Listener listener(host, runner);
    host.SetPumpListener(&listener);
    FormCreate();
    host.AddTimer("Timer4", kTimer4IntervalMs, &Timer4Timer, MainForm.UsbActive != 0);
    runner.Run();
  } catch (const headless::RunAbort& abort) {
    result.status = abort.status;
    result.message = abort.message;
  }
  SetHost(nullptr);
  result.virtualMs = host.Now();
  return result;
}

std::vector<uint8_t> FactoryE2() {
  BuildDefaultE2(true);
  return std::vector<uint8_t>(SettingsStore.BuiltImage, SettingsStore.BuiltImage + kE2Size);
}

// The firmware bytes follow i*13+5 modulo 256, so byte 0 is 5 and byte 1 is 18. The 8-byte prefix
// begins with the ELF magic.
std::vector<uint8_t> ProgramWithContainer() {
  std::vector<uint8_t> firmware(2048);
  for (std::size_t i = 0; i < firmware.size(); ++i) firmware[i] = static_cast<uint8_t>(i * 13 + 5);
  std::memcpy(firmware.data() + 40, "QT000000000", 11);
  std::vector<uint8_t> program = {0x7F, 'E', 'L', 'F', 0, 0, 0, 0};
  const std::vector<uint8_t> container = BuildContainer(firmware, FactoryE2());
  program.insert(program.end(), container.begin(), container.end());
  return program;
}

}  // namespace kelva::fuzz
