// When virtual time follows the wall clock: the real kelvamqt-headless with
// its plain command line and a COM port on a pseudo-terminal that nobody
// talks to flies an hour without waiting for it, yet takes the attitude
// records that start to arrive later on; and the live flight feed receives
// what a simulator sends in real time during a wait.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "headless_test_support.h"
#include "link/frame.h"
#include "png_decode.h"
#include "flight/flightgear_live.h"

namespace kelva::headless::test {
namespace {

// A pseudo-terminal whose far end (the master) the test holds: the device
// of a COM port that is open and silent until the test writes to it.
class SilentTerminal {
 public:
  SilentTerminal() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    const char* name = ::ptsname(master_);
    if (name) device_ = name;
    termios t{};
    if (::tcgetattr(master_, &t) == 0) {
      ::cfmakeraw(&t);
      ::tcsetattr(master_, TCSANOW, &t);
    }
    // Kept open so that the line never hangs up between the runner's opens.
    slave_ = ::open(device_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  }
  ~SilentTerminal() {
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
  }
  SilentTerminal(const SilentTerminal&) = delete;
  SilentTerminal& operator=(const SilentTerminal&) = delete;
  const std::string& device() const { return device_; }
  int master() const { return master_; }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string device_;
};

struct PlainRun {
  int status = -1;
  std::string output;  // standard output and error
  double ratio = 0;    // virtual to wall time, from --stats
};

// The real program: a data folder, --stats and the script, nothing else.
PlainRun RunPlainCommandLine(const TempDir& dir, const std::string& script) {
  WriteText(dir / "script.txt", script);
  const CommandRun command = RunCommand(std::string(KELVA_HEADLESS_EXE) + " --stats --data-dir " + (dir / "data") +
                                        " " + (dir / "script.txt"));
  PlainRun run;
  run.status = command.status;
  run.output = command.output;
  const std::size_t at = run.output.rfind("ratio ");
  if (at != std::string::npos) run.ratio = std::atof(run.output.c_str() + at + 6);
  return run;
}

void WriteComPort(const TempDir& dir, const std::string& device) {
  std::filesystem::create_directories(dir / "data");
  WriteText(dir / "data/sm.ini", "[General]\nPORT=1\n[Ports]\nCOM1=" + device + "\nUSB=off\n");
}

// Switched on, engine data unit on with the engine turning, airborne.
const std::string kEngineRunning =
    "set TForm4.ScrollBar2 4095\n"
    "menu Button1Click\n"
    "wait 3\n"
    "click TForm3.Button1\n"
    "set TForm3.ScrollBar20 25\n"
    "set TForm4.ScrollBar2 3414\n";

// A paced run of an hour would take an hour; one that only jumps goes
// thousands of times faster. Anything far above 1 shows that the silent line
// did not tie virtual time to the wall clock.
constexpr double kFarAheadOfTheWallClock = 50;

TEST(WallClockPacing, AnOpenSilentPortDoesNotHoldBackAnHourOfFlight) {
  TempDir dir;
  WriteFactoryImage(dir);
  SilentTerminal terminal;
  ASSERT_FALSE(terminal.device().empty());
  WriteComPort(dir, terminal.device());
  const PlainRun run = RunPlainCommandLine(dir, kEngineRunning + "wait 3600\n");
  ASSERT_EQ(run.status, 0) << run.output;
  // The port opened: no message about it.
  EXPECT_EQ(run.output.find("message:"), std::string::npos) << run.output;
  EXPECT_GT(run.ratio, kFarAheadOfTheWallClock) << run.output;
}

// Set by a host timer of the run: whether any step of it followed the wall
// clock, and whether the COM port was open then.
HeadlessHost* g_watchedHost = nullptr;
bool g_everPaced = false;
bool g_portSeenOpen = false;
void WatchThePacing() {
  if (g_watchedHost->FollowsWallClock()) g_everPaced = true;
  if (g_watchedHost->SerialIsOpen(SerialLine::Com)) g_portSeenOpen = true;
}

TEST(WallClockPacing, OpeningAPortThatStaysSilentNeverFollowsTheWallClock) {
  TempDir dir;
  WriteFactoryImage(dir);
  SilentTerminal terminal;
  ASSERT_FALSE(terminal.device().empty());
  WriteComPort(dir, terminal.device());
  g_everPaced = false;
  g_portSeenOpen = false;
  RunOptions options;
  options.dataDir = dir / "data";
  options.serialDevices = true;
  options.clock = LocalDateTime{2026, 6, 1, 10, 0, 0};
  options.prepare = [](HeadlessHost& host) {
    g_watchedHost = &host;
    host.AddTimer("PacingWatch", 1, &WatchThePacing, true);
  };
  ResetProgramState();
  Script script;
  ScriptError error;
  ASSERT_TRUE(ParseScript("menu Button1Click\nwait 2\n", script, error)) << error.Text();
  const RunResult result = RunScript(script, options);
  ASSERT_EQ(result.status, 0) << result.message;
  EXPECT_TRUE(g_portSeenOpen);
  EXPECT_FALSE(g_everPaced);
}

// The pixels of a screenshot, one byte per pixel (the red channel).
std::vector<uint8_t> ScreenshotPixels(const std::string& path) {
  const Decoded d = DecodePng(ReadBytes(path));
  std::vector<uint8_t> pixels;
  for (std::size_t i = 0; i < d.rgb.size(); i += 3) pixels.push_back(d.rgb[i]);
  return pixels;
}

// An attitude record as the sensor sends it: banked 30 degrees, nose up 8.
void SendAttitudeRecord(int fd) {
  uint8_t payload[18] = {};
  payload[0] = kTypeAttitude;
  payload[2] = 30;  // bank, little-endian
  payload[4] = 8;   // pitch
  payload[11] = 1;  // status: aligned
  payload[12] = 90;  // heading
  uint8_t frame[kMaxFrame];
  const std::size_t size = BuildFrame(0xE2, payload, sizeof payload, frame);
  if (::write(fd, frame, size) != static_cast<ssize_t>(size)) ADD_FAILURE() << "the record did not go out";
}

TEST(WallClockPacing, RecordsThatStartLaterOnASilentPortArriveAndMoveTheHorizon) {
  TempDir dir;
  WriteFactoryImage(dir);
  SilentTerminal terminal;
  ASSERT_FALSE(terminal.device().empty());
  WriteComPort(dir, terminal.device());
  // After 30 virtual seconds on the horizon page: a picture, then a request
  // to the instrument (a panel upload); the sensor starts talking when that
  // request shows on the line, and stops once the second picture is taken.
  // The script goes on inside the upload's waits, so the second picture
  // comes after the upload has given up (five tries of 1.25 s).
  const std::string before = dir / "before.png";
  const std::string during = dir / "during.png";
  const std::string script = kEngineRunning + Tap("select") + "wait 26.75\nscreenshot " + before +
                             "\nmenu UploadpanelfromKelva1Click\nwait 8\nscreenshot " + during + "\nwait 3600\n";
  ::fcntl(terminal.master(), F_SETFL, ::fcntl(terminal.master(), F_GETFL) | O_NONBLOCK);
  std::atomic<bool> done{false};
  std::atomic<int> records{0};
  std::thread sensor([&] {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    uint8_t byte = 0;
    while (!done && std::chrono::steady_clock::now() < giveUp) {
      if (::read(terminal.master(), &byte, 1) == 1) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    while (!done && !std::filesystem::exists(during) && std::chrono::steady_clock::now() < giveUp) {
      SendAttitudeRecord(terminal.master());
      ++records;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
  const PlainRun run = RunPlainCommandLine(dir, script);
  done = true;
  sensor.join();
  ASSERT_EQ(run.status, 0) << run.output;
  ASSERT_GT(records.load(), 0) << "the request never showed on the line";
  // The upload found no instrument answering; the records came all the same.
  const std::vector<uint8_t> a = ScreenshotPixels(before);
  const std::vector<uint8_t> b = ScreenshotPixels(during);
  ASSERT_EQ(a.size(), 320u * 240u);
  ASSERT_EQ(b.size(), a.size());
  int changed = 0;
  for (int y = 30; y < 100; ++y)
    for (int x = 118; x < 200; ++x) changed += a[y * 320 + x] != b[y * 320 + x] ? 1 : 0;
  EXPECT_GT(changed, 100) << "the horizon did not move";
  // After the stream, the rest of the hour did not wait for the wall clock.
  EXPECT_GT(run.ratio, kFarAheadOfTheWallClock) << run.output;
}

// Set by a host timer of the run once the live feed listens.
std::atomic<bool> g_feedListening{false};
void WatchTheFeed() {
  if (FlightGearLiveListening()) g_feedListening = true;
}

TEST(WallClockPacing, TheLiveFeedReceivesEveryDatagramSentDuringAWait) {
  TempDir dir;
  WriteFactoryImage(dir);
  constexpr int kDatagrams = 40;
  g_feedListening = false;
  std::atomic<int> sent{0};
  std::thread simulator([&] {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!g_feedListening && std::chrono::steady_clock::now() < giveUp)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!g_feedListening) return;
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(kFlightGearDefaultPort);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // FlightGear's generic protocol at 20 lines a second, for two seconds.
    const std::string line = "12.5,2500,80,0,123.2,10,3,0.5,1,5200,1300,350,200,60,6.5,10,10\n";
    for (int i = 0; i < kDatagrams; ++i) {
      if (::sendto(fd, line.data(), line.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to) > 0) ++sent;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::close(fd);
  });
  RunOptions options;
  options.dataDir = dir / "data";
  options.clock = LocalDateTime{2026, 6, 1, 10, 0, 0};
  options.prepare = [](HeadlessHost& host) { host.AddTimer("FeedWatch", 5, &WatchTheFeed, true); };
  ResetProgramState();
  Script script;
  ScriptError error;
  ASSERT_TRUE(ParseScript("menu LiveFromFlightGear1Click\nmenu Button1Click\nwait 10\n", script, error))
      << error.Text();
  const RunResult result = RunScript(script, options);
  simulator.join();
  ASSERT_EQ(result.status, 0) << result.message;
  ASSERT_TRUE(g_feedListening.load()) << "port " << kFlightGearDefaultPort << " could not be opened";
  EXPECT_EQ(sent.load(), kDatagrams);
  EXPECT_EQ(Live.Datagrams, static_cast<uint32_t>(kDatagrams));
}

}  // namespace
}  // namespace kelva::headless::test
