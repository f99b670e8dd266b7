// Faults a user meets with the whole program: the program killed (kill -9)
// while it writes its files, the serial device vanishing in the middle of a
// panel transfer, and a data folder that stops taking writes while the
// program runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <linux/fs.h>
#include <map>
#include <random>
#include <string>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "headless/headless_host.h"
#include "instrument/core/settings.h"
#include "peer_fixture.h"

namespace kelva::headless::test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

const char* const kFiles[] = {"e2.rom", "RTC.ram", "sm.ini", "panel.pcf"};
const LocalDateTime kClock{2026, 6, 1, 10, 0, 0};
constexpr int kOptionsField = 64;  // E2ItemOptions

// Script lines that take designer item `item` off the panel (usage "not
// used") in the move mode and leave the move mode, which stores the layout
// in e2.rom.
std::string TakeItemOff(int item) {
  return "click TForm8.Button2\nset TForm8.ListBox1 " + std::to_string(item) +
         "\nset TForm8.RadioGroup1 0\nclick TForm8.Button2\nwait 0.1\n";
}

std::string SavePanel(const std::string& path) { return "menu Savepanellayout1Click " + path + "\nwait 0.1\n"; }

const char* const kSwitchOnWithDesigner = "menu Button1Click\nwait 3\nmenu Showpaneldesignaid1Click\n";

// Names in `folder` that are temporaries of an interrupted write.
std::vector<std::string> Temporaries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".tmp-") != std::string::npos) names.push_back(name);
  }
  return names;
}

// A data folder with all four files as a user had them before the run.
std::map<std::string, Bytes> PrepareFolder(const TempDir& dir) {
  WriteFactoryImage(dir);
  Bytes rtc(256);
  for (std::size_t i = 0; i < rtc.size(); ++i) rtc[i] = static_cast<uint8_t>(i * 13 + 5);
  WriteText(dir / "data/RTC.ram", std::string(rtc.begin(), rtc.end()));
  WriteText(dir / "data/sm.ini", "; kept by the user\n[General]\nPORT=3\n[settings1]\nSlider1=400\n");
  WriteText(dir / "data/panel.pcf", std::string(567, '\x5A'));
  std::map<std::string, Bytes> files;
  for (const char* name : kFiles) files[name] = ReadBytes(dir / ("data/" + std::string(name)));
  return files;
}

// A headless host that keeps every version of every file it writes.
class RecordingHost : public HeadlessHost {
 public:
  using HeadlessHost::HeadlessHost;
  bool WriteFile(const std::string& path, const uint8_t* data, std::size_t size) override {
    versions[fs::path(path).filename().string()].emplace_back(data, data + size);
    return HeadlessHost::WriteFile(path, data, size);
  }
  std::map<std::string, std::vector<Bytes>> versions;
};

// Runs the runner program on `dir`/data with `script`; kills it with SIGKILL
// `killAfter` from its start unless it ended before. True when it was
// killed.
bool RunProgram(const TempDir& dir, const std::string& script, std::chrono::microseconds killAfter) {
  WriteText(dir / "script.txt", script);
  const pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    const int out = ::open((dir / "output.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(out, 1);
    ::dup2(out, 2);
    ::execl(KELVA_HEADLESS_EXE, KELVA_HEADLESS_EXE, "--no-serial", "--clock", "2026-06-01 10:00:00", "--data-dir",
            (dir / "data").c_str(), (dir / "script.txt").c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + killAfter;
  int raw = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    if (::waitpid(pid, &raw, WNOHANG) == pid) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &raw, 0);
  return WIFSIGNALED(raw);
}

// Six layout changes (e2.rom) and saves of a panel kept in the data folder
// (panel.pcf); the close then writes RTC.ram and sm.ini.
std::string WritingScript(const TempDir& dir) {
  std::string script = kSwitchOnWithDesigner;
  for (int item = 1; item <= 6; ++item) script += TakeItemOff(item) + SavePanel(dir / "data/panel.pcf");
  return script;
}

// Every version of the files that `script` writes, keyed by file name, from
// a run in this process on `dir`/data.
std::map<std::string, std::vector<Bytes>> RecordVersions(const TempDir& dir, const std::string& text) {
  ResetProgramState();
  Script script;
  ScriptError error;
  EXPECT_TRUE(ParseScript(text, script, error)) << error.Text();
  RecordingHost host(dir / "data/", kClock);
  RunOptions options;
  options.dataDir = dir / "data";
  options.clock = kClock;
  const RunResult result = RunScriptOnHost(host, script, options);
  EXPECT_EQ(result.status, 0) << result.message;
  return host.versions;
}

// Random kill moments, reproducible: one per seed.
const unsigned kKillSeeds[] = {11, 23, 37, 41, 53, 67, 71, 89, 97, 101, 131, 149, 163, 179, 191, 211, 227, 239};

TEST(Faults, KilledWhileWritingLeavesEveryFileOldOrNewAndTheNextStartCleansUp) {
  TempDir reference;
  const std::map<std::string, Bytes> before = PrepareFolder(reference);
  std::map<std::string, std::vector<Bytes>> versions = RecordVersions(reference, WritingScript(reference));
  for (const char* name : kFiles) ASSERT_FALSE(versions[name].empty()) << name << " was not written";
  EXPECT_GE(versions["e2.rom"].size(), 6u);
  EXPECT_GE(versions["panel.pcf"].size(), 6u);

  // The program run to its end writes the same last versions; its wall time
  // is the span in which the kills fall.
  TempDir whole;
  PrepareFolder(whole);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_FALSE(RunProgram(whole, WritingScript(whole), std::chrono::seconds(60)));
  const auto span = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
  for (const char* name : kFiles) EXPECT_EQ(ReadBytes(whole / ("data/" + std::string(name))), versions[name].back()) << name;

  int cutShort = 0;
  for (const unsigned seed : kKillSeeds) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const std::chrono::microseconds killAfter(
        std::uniform_int_distribution<long>(0, static_cast<long>(span.count()))(random));
    TempDir dir;
    PrepareFolder(dir);
    if (!RunProgram(dir, WritingScript(dir), killAfter)) continue;  // it ended first
    for (const char* name : kFiles) {
      const Bytes now = ReadBytes(dir / ("data/" + std::string(name)));
      const std::vector<Bytes>& written = versions[name];
      EXPECT_TRUE(now == before.at(name) || std::find(written.begin(), written.end(), now) != written.end())
          << name << " is neither the old file nor one the program wrote (" << now.size() << " bytes)";
    }
    if (!Temporaries(dir / "data").empty()) ++cutShort;
    // The next start removes the temporaries and finds nothing damaged.
    const auto trace = RunAndReadTrace(dir, "wait 0.1\n");
    EXPECT_EQ(Temporaries(dir / "data"), std::vector<std::string>());
    for (const TraceLine& line : trace) EXPECT_EQ(line.event.rfind("message ", 0), std::string::npos) << line.event;
  }
  // How many kills came in the middle of a write depends on the machine.
  std::printf("kills that cut a write short: %d of %zu (run of %ld us)\n", cutShort, std::size(kKillSeeds),
              static_cast<long>(span.count()));
}

TEST(Faults, TheSerialDeviceVanishingInAnUploadIsReportedAndNothingIsApplied) {
  TempDir dir;
  const Bytes factory = WriteFactoryImage(dir);
  // The instrument's panel differs from the program's in one item.
  std::vector<uint8_t> image = peer::FactoryImage();
  constexpr int kItem = 3;
  image[4 + FieldOffset(kOptionsField) + kItem] ^= 1;
  peer::PeerOptions options;
  options.paced = true;
  PeerThread peer(dir, options, image);
  ASSERT_TRUE(peer.opened());
  WriteText(dir / "data/sm.ini", "[Ports]\nCOM1=" + peer.peer().DevicePath() + "\nUSB=off\n");
  // The peer goes away once a few blocks have crossed.
  std::thread unplug([&peer] {
    for (int i = 0; i < 30000 && peer.peer().Counters().requests.load() < 4; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    peer.Vanish();
  });
  const RunResult result = RunWithDevices(dir, std::string(kSwitchOnWithDesigner) +
                                                   "menu UploadpanelfromKelva1Click\nwait 8\n" + Tap("select") +
                                                   "wait 1\n");
  unplug.join();
  ASSERT_EQ(result.status, 0) << result.message;
  // The status window says the upload failed, at once rather than after
  // every try, and a message says why; the instrument then goes on (the
  // select key turns the page: the screen is composed again).
  const std::vector<TraceLine> trace = ReadTrace(dir / "trace.txt");
  const int failed = IndexOf(trace, "status \"Data download failed\"");
  ASSERT_GE(failed, 0);
  const int asked = IndexOf(trace, "status \"Requesting data from 020H\"");
  ASSERT_GE(asked, 0);
  EXPECT_LT(trace[failed].time - trace[asked].time, 1000u);
  const int gone = IndexOf(trace,
                           "message \"The serial device of the link to the instrument has gone; the transfer was "
                           "stopped and nothing more is sent.\"",
                           asked);
  EXPECT_EQ(gone, failed - 1);
  EXPECT_GT(IndexOf(trace, "clear all", failed), failed);
  // Nothing of the instrument's panel was taken over.
  EXPECT_EQ(Cfg.E2ItemOptions[kItem], factory[FieldOffset(kOptionsField) + kItem]);
  const Bytes rom = ReadBytes(dir / "data/e2.rom");
  ASSERT_EQ(rom.size(), factory.size());
  EXPECT_TRUE(std::equal(rom.begin(), rom.begin() + 768, factory.begin()));
}

// Sets or clears the immutable attribute of a folder: nothing can be made,
// renamed or removed in it then, not even by root (whom file modes do not
// stop). False where the file system or the process cannot do so.
bool SetImmutable(const std::string& folder, bool on) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return false;
  int flags = 0;
  bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (ok) {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return ok;
}

// A headless host whose data folder stops taking writes at virtual time
// `from` and takes them again at `to`. The folder is made immutable, so the
// program's writes fail in the system as on a read-only folder; where that
// attribute cannot be set, the host refuses the writes itself.
class FolderLockingHost : public HeadlessHost {
 public:
  FolderLockingHost(const std::string& folder, uint64_t from, uint64_t to)
      : HeadlessHost(folder, kClock), folder_(folder), from_(from), to_(to) {}
  ~FolderLockingHost() override {
    if (immutable_) SetImmutable(folder_, false);
  }
  bool WriteFile(const std::string& path, const uint8_t* data, std::size_t size) override {
    const bool lock = Now() >= from_ && Now() < to_;
    if (lock != locked_) {
      locked_ = lock;
      immutable_ = SetImmutable(folder_, lock) && lock;
      if (immutable_) std::printf("the data folder is immutable now\n");
      if (lock && !immutable_) std::printf("the folder cannot be made immutable here: the host refuses writes\n");
    }
    if (locked_ && !immutable_) return false;
    return HeadlessHost::WriteFile(path, data, size);
  }

 private:
  std::string folder_;
  uint64_t from_, to_;
  bool locked_ = false;
  bool immutable_ = false;
};

TEST(Faults, ADataFolderThatStopsTakingWritesLosesNothing) {
  // Item 1 goes off the panel while the folder is writable, items 2 and 3
  // while it is not (from 4 s on), item 4 after it is writable again (at 6 s)
  // or not at all.
  const struct {
    const char* name;
    uint64_t writableAgainMs;
  } cases[] = {{"writable again", 6000}, {"until the end", UINT64_MAX}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::map<std::string, Bytes> before = PrepareFolder(dir);
    const std::string data = dir / "data/";
    std::string text = std::string(kSwitchOnWithDesigner) + TakeItemOff(1) + "wait 1\n" + TakeItemOff(2) +
                       SavePanel(data + "panel.pcf") + TakeItemOff(3) + Tap("select") + "wait 2\n" + TakeItemOff(4);
    ResetProgramState();
    Script script;
    ScriptError error;
    ASSERT_TRUE(ParseScript(text, script, error)) << error.Text();
    RunOptions options;
    options.dataDir = dir / "data";
    options.clock = kClock;
    options.tracePath = dir / "trace.txt";
    FolderLockingHost host(data, 4000, c.writableAgainMs);
    const RunResult result = RunScriptOnHost(host, script, options);
    // The program kept running to the end of the script and closed.
    ASSERT_EQ(result.status, 0) << result.message;
    const std::vector<TraceLine> trace = ReadTrace(dir / "trace.txt");
    std::vector<std::string> messages;
    for (const TraceLine& line : trace)
      if (line.event.rfind("message ", 0) == 0 || line.event.rfind("statusbar ", 0) == 0)
        messages.push_back(line.event);
    // An immutable folder refuses with "operation not permitted"; a host
    // that refuses by itself gives no reason.
    const std::string reason = messages.empty() || messages[0].find(": permission denied\"") != std::string::npos
                                   ? ": permission denied"
                                   : "";
    auto fileError = [&](const char* name) { return "message \"File error: " + data + name + reason + "\""; };
    auto failing = [&](const char* name) { return "statusbar \"Writes are failing: " + data + name + reason + "\""; };
    auto again = [&](const char* name) { return "statusbar \"Writes work again: " + data + name + "\""; };
    // The first refused write of each file says which file it was and why;
    // while it keeps failing the status bar says so, and the next write
    // that works says that too. A panel the user saves is told each time.
    std::vector<std::string> expected = {fileError("e2.rom"), fileError("panel.pcf"), failing("e2.rom")};
    if (c.writableAgainMs == UINT64_MAX) {
      expected.push_back(failing("e2.rom"));
      expected.push_back(fileError("RTC.ram"));
      expected.push_back(fileError("sm.ini"));
    } else {
      expected.push_back(again("e2.rom"));
    }
    EXPECT_EQ(messages, expected);
    // The screen went on after the refusals.
    const int refused = IndexOf(trace, expected[0]);
    ASSERT_GE(refused, 0);
    EXPECT_TRUE(std::any_of(trace.begin() + refused, trace.end(),
                            [](const TraceLine& line) { return line.event.rfind("text ", 0) == 0; }));

    EXPECT_EQ(Temporaries(data), std::vector<std::string>());
    const Bytes rom = ReadBytes(data + "e2.rom");
    ASSERT_EQ(rom.size(), static_cast<std::size_t>(kE2Size));
    auto used = [](const uint8_t* bytes, int item) { return (bytes[item] & 0x11) != 0; };
    const uint8_t* stored = rom.data() + FieldOffset(kOptionsField);
    // Every change is still held by the program.
    for (int item = 1; item <= 4; ++item) EXPECT_FALSE(used(Cfg.E2ItemOptions, item)) << item;
    EXPECT_FALSE(used(stored, 1));
    if (c.writableAgainMs == UINT64_MAX) {
      // The files are as they were before the folder stopped taking writes.
      EXPECT_TRUE(used(stored, 2) && used(stored, 3) && used(stored, 4));
      for (const char* name : {"RTC.ram", "sm.ini", "panel.pcf"}) EXPECT_EQ(ReadBytes(data + name), before.at(name)) << name;
    } else {
      // The first write after it takes every change, the ones refused too.
      for (int item = 2; item <= 4; ++item) EXPECT_FALSE(used(stored, item)) << item;
      EXPECT_EQ(ReadBytes(data + "panel.pcf"), before.at("panel.pcf"));
      EXPECT_NE(ReadBytes(data + "RTC.ram"), before.at("RTC.ram"));
    }
  }
}

}  // namespace
}  // namespace kelva::headless::test
