// The runner itself (the real executable) against files a user may have
// made: pipes, folders, links, private files, huge files, a full disk and
// serial ports it may not use. Each case names what the user is told, that
// the run does not wait or grow beyond a memory limit, and that the user's
// bytes stay as they were.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "headless_test_support.h"

namespace kelva::headless::test {
namespace {

namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__)
// GCC marks an address-sanitized build with __SANITIZE_ADDRESS__, while Clang reports it only
// through __has_feature, checked below; a compiler with neither counts as unsanitized.
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// The runner's address space is held to this (the sanitizers reserve far
// more, so their build runs without the limit).
constexpr const char* kMemoryLimit = "--as=268435456";

// The command under the memory limit and a timeout (a run that waits is
// ended and fails).
std::string Limited(const std::string& command) {
  // SIGKILL cannot be caught, so a runner blocked on a pipe or stuck in a loop ends after 60 s
  // with a nonzero status, which fails the status check; timeout runs prlimit, which runs the
  // command.
  std::string limited = "timeout -s KILL 60 ";
  // 268435456 bytes is 256 MiB of address space, far below the gigabyte file the sparse case
  // offers, so reading such a file whole would fail the run.
  if (!kSanitized) limited += std::string("prlimit ") + kMemoryLimit + " ";
  return limited + command;
}

// The result of stat is not looked at: on failure the zeroed struct gives mode 0, which fails
// every comparison with 0600 or 0750.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type bits, so a
  // regular file compares equal to 0600.
  return st.st_mode & 07777;
}

TEST(UserFilesRun, BadFilesAreToldAndKeptWithinBoundedMemory) {
  struct Case {
    const char* name;
    // Returning false lets a case that needs something the machine lacks, such as root for the
    // tmpfs mount, skip instead of failing.
    std::function<bool(const TempDir&)> prepare;  // false: cannot be set up here
    std::vector<std::string> said;                // in the output, in any order
    std::function<void(const TempDir&)> check;    // the user's files afterwards
  };
  // A small valid sm.ini shared by the link, private-file and full-disk cases, whose checks look
  // for PORT=2 in it or compare the whole text.
  const std::string ini = "[General]\nPORT=2\n[Ports]\nUSB=off\n";
  const Case cases[] = {
      {"sm.ini is a pipe",
       [](const TempDir& dir) { return ::mkfifo((dir / "data/sm.ini").c_str(), 0600) == 0; },
       {"sm.ini cannot be read", "Reason: not a regular file."},
       [](const TempDir& dir) { EXPECT_TRUE(fs::is_fifo(dir / "data/sm.ini")); }},
      {"e2.rom is a pipe",
       [](const TempDir& dir) { return ::mkfifo((dir / "data/e2.rom").c_str(), 0600) == 0; },
       {"e2.rom is not a file, and was not loaded. It was kept as "},
       [](const TempDir& dir) { EXPECT_TRUE(fs::is_fifo(dir / "data/e2.rom.damaged")); }},
      {"logo.bin is a pipe",
       [](const TempDir& dir) { return ::mkfifo((dir / "data/logo.bin").c_str(), 0600) == 0; },
       {"logo.bin is not a file: the built-in logo is shown."},
       [](const TempDir& dir) { EXPECT_TRUE(fs::is_fifo(dir / "data/logo.bin")); }},
      {"logo.bin is a folder",
       [](const TempDir& dir) { return fs::create_directory(dir / "data/logo.bin"); },
       {"logo.bin is not a file: the built-in logo is shown."},
       [](const TempDir& dir) { EXPECT_TRUE(fs::is_directory(dir / "data/logo.bin")); }},
      {"logo.bin longer than the logo memory",
       [](const TempDir& dir) {
         // 12000 bytes is 2000 over the 10000 the message names; the check shows the file itself
         // is not shortened.
         WriteText(dir / "data/logo.bin", std::string(12000, '\x55'));
         return true;
       },
       {"logo.bin is longer than 10000 bytes: only its first 10000 bytes are shown."},
       [](const TempDir& dir) { EXPECT_EQ(fs::file_size(dir / "data/logo.bin"), 12000u); }},
      {"sm.ini of a gigabyte (sparse)",
       [](const TempDir& dir) {
         WriteText(dir / "data/sm.ini", "[General]\nPORT=2\n");
         // Zeros past the 17 written bytes make the file 1 GiB while using little disk; only a
         // check of the size before reading keeps the run inside the memory limit.
         fs::resize_file(dir / "data/sm.ini", 1ull << 30);
         return true;
       },
       {"sm.ini is too large (over 1048576 bytes): not read and not written."},
       [](const TempDir& dir) {
         EXPECT_EQ(fs::file_size(dir / "data/sm.ini"), 1ull << 30);
         // 17 is the length of "[General]\nPORT=2\n", so matching it shows the refused file was
         // not rewritten.
         std::string start(17, '\0');
         std::ifstream(dir / "data/sm.ini", std::ios::binary).read(start.data(), 17);
         EXPECT_EQ(start, "[General]\nPORT=2\n");
         // The clock chip is saved all the same.
         EXPECT_EQ(fs::file_size(dir / "data/RTC.ram"), 256u);
       }},
      {"sm.ini of ten megabytes of line ends",
       [](const TempDir& dir) {
         // 10u << 20 is 10485760 empty lines, ten times the 1048576-byte limit.
         WriteText(dir / "data/sm.ini", std::string(10u << 20, '\n'));
         return true;
       },
       {"sm.ini is too large"},
       [](const TempDir& dir) { EXPECT_EQ(fs::file_size(dir / "data/sm.ini"), 10u << 20); }},
      {"sm.ini just under the limit, all line ends: read and written back",
       [](const TempDir& dir) {
         // 1048512 bytes, 64 under the limit: the file is read, and the check finds the newlines
         // kept as its start with a [settings] section written after them.
         WriteText(dir / "data/sm.ini", std::string((1u << 20) - 64, '\n'));
         return true;
       },
       {},
       [](const TempDir& dir) {
         const std::string text = ReadText(dir / "data/sm.ini");
         EXPECT_EQ(text.substr(0, (1u << 20) - 64), std::string((1u << 20) - 64, '\n'));
         EXPECT_NE(text.find("[settings]"), std::string::npos);
       }},
      {"sm.ini just under the limit, all keys (the most lines the program owns)",
       [](const TempDir& dir) {
         std::string keys;
         while (keys.size() + 3 < (1u << 20)) keys += "k=\n";
         WriteText(dir / "data/sm.ini", keys);
         return true;
       },
       {},
       [](const TempDir& dir) { EXPECT_EQ(ReadText(dir / "data/sm.ini").substr(0, 6), "k=\nk=\n"); }},
      {"sm.ini a link to a shared file",
       [ini](const TempDir& dir) {
         fs::create_directories(dir / "shared");
         WriteText(dir / "shared/sm.ini", ini);
         ::chmod((dir / "shared/sm.ini").c_str(), 0600);
         // The runner sees only the link; the checks require that the link stays, that the write
         // reaches the shared file and that its 0600 mode survives.
         fs::create_symlink(dir / "shared/sm.ini", dir / "data/sm.ini");
         return true;
       },
       {},
       [](const TempDir& dir) {
         EXPECT_TRUE(fs::is_symlink(dir / "data/sm.ini"));
         EXPECT_NE(ReadText(dir / "shared/sm.ini").find("PORT=2"), std::string::npos);
         EXPECT_NE(ReadText(dir / "shared/sm.ini").find("[settings]"), std::string::npos);
         EXPECT_EQ(ModeOf(dir / "shared/sm.ini"), 0600u);
       }},
      {"sm.ini readable by its owner only",
       [ini](const TempDir& dir) {
         WriteText(dir / "data/sm.ini", ini);
         return ::chmod((dir / "data/sm.ini").c_str(), 0600) == 0;
       },
       {},
       [](const TempDir& dir) {
         EXPECT_EQ(ModeOf(dir / "data/sm.ini"), 0600u);
         EXPECT_NE(ReadText(dir / "data/sm.ini").find("[settings]"), std::string::npos);
       }},
      {"a full disk",
       [ini](const TempDir& dir) {
         // A 64 KiB tmpfs mounted over data needs root; without it the case is skipped rather than
         // failed.
         if (::geteuid() != 0 || ::mount("tmpfs", (dir / "data").c_str(), "tmpfs", 0, "size=64k") != 0) return false;
         WriteText(dir / "data/sm.ini", ini);
         WriteText(dir / "data/RTC.ram", std::string(256, '\x11'));
         WriteText(dir / "data/filler", std::string(256u << 10, 'x'));  // cut short where the disk is full
         return true;
       },
       {"File error: ", "RTC.ram: disk full", "sm.ini: disk full"},
       [ini](const TempDir& dir) {
         // After "disk full", both files must still hold their old bytes, so a failed save may not
         // leave them cut short.
         EXPECT_EQ(ReadText(dir / "data/sm.ini"), ini);
         EXPECT_EQ(ReadText(dir / "data/RTC.ram"), std::string(256, '\x11'));
         ::umount((dir / "data").c_str());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    fs::create_directories(dir / "data");
    // This line only imitates gtest's output; the test still counts as passed.
    if (!c.prepare(dir)) {
      std::printf("[ skipped  ] %s: cannot be set up here\n", c.name);
      continue;
    }
    // A run of a tenth of a second is enough to load the files at start and save them at the end.
    WriteText(dir / "script.txt", "wait 0.1\n");
    const CommandRun outcome = RunCommand(Limited(std::string(KELVA_HEADLESS_EXE) + " --no-serial --data-dir " +
                                                  dir.path() + "data " + dir.path() + "script.txt"));
    // Bad files are reported, never fatal: every case must end with status 0.
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    for (const std::string& text : c.said) EXPECT_NE(outcome.output.find(text), std::string::npos) << outcome.output;
    // A case that expects no text must produce no "message:" at all.
    if (c.said.empty()) {
      EXPECT_EQ(outcome.output.find("message:"), std::string::npos) << outcome.output;
    }
    c.check(dir);
  }
}

// The serial port settings a user writes in sm.ini, without --no-serial: the
// message names the device and why it cannot be used.
TEST(UserFilesRun, APortThatCannotBeOpenedNamesItsDeviceAndTheReason) {
  TempDir dir;
  fs::create_directories(dir / "data");
  WriteText(dir / "not-a-port", "text");
  const struct {
    std::string device;
    const char* reason;
  } cases[] = {
      {dir / "missing-port", ": no such file or folder"},
      {dir / "not-a-port", ": not a serial device"},
  };
  // No --no-serial and no limit here: the runner tries to open the COM1 device named in sm.ini.
  for (const auto& c : cases) {
    WriteText(dir / "data/sm.ini", "[Ports]\nCOM1=" + c.device + "\nUSB=off\n");
    WriteText(dir / "script.txt", "wait 0.1\n");
    const CommandRun outcome =
        RunCommand(std::string(KELVA_HEADLESS_EXE) + " --data-dir " + dir.path() + "data " + dir.path() + "script.txt");
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    // The message box text comes first, then the device path with its reason on a line of its own.
    const std::string expected = "message: Comms port COM1 is not available, please use \"setup\" to choose an "
                                 "available port.\n" + c.device + c.reason + "\n";
    EXPECT_NE(outcome.output.find(expected), std::string::npos) << outcome.output;
  }
}

TEST(UserFilesRun, KelvaPackChecksSizesBeforeReading) {
  TempDir dir;
  WriteText(dir / "firmware.bin", std::string(1000, '\x01'));
  WriteText(dir / "settings.bin", std::string(4096, '\x02'));
  // 131073 is one byte over the firmware limit of 131072 and far over the settings limit of 4096.
  WriteText(dir / "large.bin", std::string(131073, '\x03'));
  ::mkfifo((dir / "fifo").c_str(), 0600);
  const std::string program = dir / "program";
  // A 10-byte script that must stay unchanged after each refused call.
  WriteText(program, "#!/bin/sh\n");
  const std::string firmware = dir / "firmware.bin", settings = dir / "settings.bin";
  const struct {
    std::string arguments;
    std::string said;
  } refused[] = {
      {"/dev/zero " + settings + " " + program, "firmware /dev/zero: not a regular file"},
      {firmware + " /dev/zero " + program, "settings /dev/zero: not a regular file"},
      {dir / "large.bin " + settings + " " + program, "has 131073 bytes, more than the limit of 131072 bytes"},
      {firmware + " " + dir / "large.bin " + program, "has 131073 bytes, more than the limit of 4096 bytes"},
      {firmware + " " + dir / "fifo " + program, "settings " + dir / "fifo: not a regular file"},
      {firmware + " " + settings + " " + dir / "fifo", "not a regular file"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.arguments);
    const CommandRun outcome = RunCommand(Limited(std::string(KELVA_PACK_EXE) + " " + c.arguments));
    // Refusals end with status 1, unlike the runner, which always ends with 0.
    EXPECT_EQ(outcome.status, 1) << outcome.output;
    EXPECT_NE(outcome.output.find(c.said), std::string::npos) << outcome.output;
    EXPECT_EQ(ReadText(program), "#!/bin/sh\n");
  }
  // A program reached through a link: the link stays, its file gets the
  // container and keeps its mode.
  fs::create_directories(dir / "real");
  fs::rename(program, dir / "real/program");
  ::chmod((dir / "real/program").c_str(), 0750);
  fs::create_symlink(dir / "real/program", program);
  const CommandRun outcome = RunCommand(std::string(KELVA_PACK_EXE) + " " + firmware + " " + settings + " " + program);
  EXPECT_EQ(outcome.status, 0) << outcome.output;
  EXPECT_TRUE(fs::is_symlink(program));
  EXPECT_EQ(ModeOf(dir / "real/program"), 0750u);
  // 5119 bytes, which equals the 10-byte script, 13 more bytes and the two inputs' 1000 and 4096
  // bytes; the size is checked on the link's target, not on the link.
  EXPECT_EQ(fs::file_size(dir / "real/program"), 10u + 13u + 1000u + 4096u);
}

}  // namespace
}  // namespace kelva::headless::test
