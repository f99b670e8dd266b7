// The whole program at the edges a user meets: random bytes in every file it
// reads, a run stopped by a signal, and the lamp as the trace shows it.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <thread>

#include "headless_test_support.h"

namespace kelva::headless::test {
namespace {

std::string RandomBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string s(size, '\0');
  for (char& c : s) c = static_cast<char>(random() & 0xFF);
  return s;
}

TEST(HeadlessEdges, RandomFilesNeitherStopTheProgramNorGetLost) {
  for (const unsigned seed : {1u, 2u, 3u}) {
    TempDir dir;
    std::filesystem::create_directories(dir / "data");
    const std::string ini = RandomBytes(3000, seed + 100);
    WriteText(dir / "data/e2.rom", RandomBytes(4096, seed));
    WriteText(dir / "data/RTC.ram", RandomBytes(256, seed + 50));
    WriteText(dir / "data/sm.ini", ini);
    const RunResult result =
        RunTraced(dir, "menu Button1Click\nwait 4\n" + Tap("menu") + Tap("next", 3) + Tap("plus", 2) + "wait 2\n");
    EXPECT_EQ(result.status, 0) << "seed " << seed << ": " << result.message;
    EXPECT_EQ(ReadBytes(dir / "data/e2.rom").size(), 4096u) << seed;
    EXPECT_EQ(ReadBytes(dir / "data/RTC.ram").size(), 256u) << seed;
    EXPECT_EQ(ReadText(dir / "data/sm.ini").substr(0, ini.size()), ini) << seed;
  }
}

TEST(HeadlessEdges, LampLinesAreWrittenOnChangesOnly) {
  TempDir dir;
  const auto trace = RunAndReadTrace(dir, "menu Button1Click\nwait 8\n");
  std::vector<std::string> lamp;
  for (const TraceLine& line : trace)
    if (line.event.rfind("lamp ", 0) == 0) lamp.push_back(line.event);
  ASSERT_FALSE(lamp.empty());
  EXPECT_EQ(lamp.front(), "lamp on") << "the lamp starts dark";
  for (std::size_t i = 1; i < lamp.size(); ++i) EXPECT_NE(lamp[i], lamp[i - 1]) << "line " << i;
}

TEST(HeadlessEdges, SignalsCloseTheRunAndItsFilesAreWritten) {
  for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
    TempDir dir;
    std::filesystem::create_directories(dir / "data");
    // Removed at start: shows that the runner is up (its signal handling is
    // set up before).
    WriteText(dir / "data/RTC.ram.tmp-Zz9Yy8", "partial");
    // Long enough that the signal comes first even where nothing paces the
    // run (a silent COM port jumps like none).
    WriteText(dir / "script.txt", "menu Button1Click\nwait 100000000\n");
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      const int out = ::open((dir / "output.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(out, 1);
      ::dup2(out, 2);
      ::execl(KELVA_HEADLESS_EXE, KELVA_HEADLESS_EXE, "--data-dir", (dir / "data").c_str(),
              (dir / "script.txt").c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    for (int i = 0; i < 3000 && std::filesystem::exists(dir / "data/RTC.ram.tmp-Zz9Yy8"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_FALSE(std::filesystem::exists(dir / "data/RTC.ram.tmp-Zz9Yy8")) << "the runner did not start";
    ASSERT_EQ(::kill(pid, signalNumber), 0);
    int raw = 0;
    ASSERT_EQ(::waitpid(pid, &raw, 0), pid);
    ASSERT_TRUE(WIFEXITED(raw)) << "ended by the signal itself, signal " << signalNumber;
    EXPECT_EQ(WEXITSTATUS(raw), 1) << signalNumber;
    EXPECT_NE(ReadText(dir / "output.txt").find("stopped by signal " + std::to_string(signalNumber)),
              std::string::npos)
        << ReadText(dir / "output.txt");
    EXPECT_EQ(ReadBytes(dir / "data/RTC.ram").size(), 256u) << signalNumber;
    EXPECT_NE(ReadText(dir / "data/sm.ini").find("[settings2]"), std::string::npos) << signalNumber;
  }
}

}  // namespace
}  // namespace kelva::headless::test
