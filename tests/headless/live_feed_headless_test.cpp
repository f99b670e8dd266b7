// The live feed as a user runs it: the headless program started with its
// plain command line listens for FlightGear on the port the README names,
// FlightGear's generic protocol lines arrive ten a second in real time, and
// the instrument's readouts show what was sent; a port another program holds
// is said rather than listened on in silence.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "flight/flightgear_live.h"
#include "headless_test_support.h"

namespace kelva::headless::test {
namespace {

// True when a UDP socket is bound to `port` on this machine.
bool UdpPortBound(uint16_t port) {
  char hex[8];
  std::snprintf(hex, sizeof hex, ":%04X ", port);
  for (const char* table : {"/proc/net/udp", "/proc/net/udp6"}) {
    std::ifstream in(table);
    std::string line;
    std::getline(in, line);  // the heading
    while (std::getline(in, line)) {
      // "  sl  local_address rem_address ...": the local address is the
      // second field.
      const std::size_t colon = line.find(':');
      if (colon == std::string::npos) continue;
      const std::size_t local = line.find_first_not_of(' ', colon + 1);
      const std::size_t end = line.find(' ', local);
      if (local == std::string::npos || end == std::string::npos) continue;
      if (line.substr(local, end - local + 1).find(hex) != std::string::npos) return true;
    }
  }
  return false;
}

// The digits of the instrument's big numerals in a trace line's quoted text:
// each character is two glyphs, the top half of digit d is 0xC0 + 4d, of the
// minus sign 0xE8; a space stands for a blank digit.
std::string BigDigits(const std::string& event) {
  const std::size_t open = event.find('"');
  std::string out;
  for (std::size_t i = open + 1; i < event.size() && event[i] != '"';) {
    int byte = static_cast<unsigned char>(event[i]);
    if (event.compare(i, 2, "\\x") == 0) {
      byte = std::stoi(event.substr(i + 2, 2), nullptr, 16);
      i += 4;
    } else {
      ++i;
    }
    if (byte == ' ') continue;
    if (byte >= 0xC0 && (byte - 0xC0) % 4 == 0) {
      const int glyph = (byte - 0xC0) / 4;
      out += glyph == 10 ? '-' : static_cast<char>('0' + glyph);
    }
  }
  return out;
}

// The last event of the trace that starts with `prefix`, or "".
std::string Last(const std::vector<TraceLine>& trace, const std::string& prefix) {
  for (auto it = trace.rbegin(); it != trace.rend(); ++it)
    if (it->event.compare(0, prefix.size(), prefix) == 0) return it->event;
  return "";
}

TEST(LiveFeedOverUdp, FlightGearLinesInRealTimeReachTheReadouts) {
  if (UdpPortBound(kFlightGearDefaultPort))
    GTEST_SKIP() << "UDP port " << kFlightGearDefaultPort << " is taken by another program";
  TempDir dir;
  WriteFactoryImage(dir);
  // Switched on, listening, then the horizon page (altitude, airspeed,
  // vertical speed and heading in one picture).
  WriteText(dir / "script.txt",
            "menu Button1Click\nwait 3\nmenu LiveFromFlightGear1Click\nwait 4\n" + Tap("select") +
                "wait 2\nscreenshot page2.png\n");
  std::atomic<bool> running{true};
  std::atomic<int> sent{0};
  std::thread flightGear([&] {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (running && !UdpPortBound(kFlightGearDefaultPort) && std::chrono::steady_clock::now() < giveUp)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(kFlightGearDefaultPort);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // As FlightGear writes tools/flightgear/kelvamqt.xml's chunks: the
    // chunks' formats, commas between them, a newline at the end; 4500 ft,
    // 95 kt, 500 ft/min, heading 123.4, right bank, the engine running.
    double elapsed = 61.3;
    auto next = std::chrono::steady_clock::now();
    while (running) {
      char line[256];
      std::snprintf(line, sizeof line,
                    "%.2f,%.1f,%.1f,%.0f,%.1f,%.1f,%.1f,%.3f,%.3f,%.0f,%.0f,%.0f,%.0f,%.1f,%.2f,%.2f,%.2f\n",
                    elapsed, 4500.0, 95.0, 500.0, 123.4, 15.0, 2.1, -0.012, 0.987, 2400.0, 1310.0, 352.0, 188.0,
                    58.7, 8.45, 10.0, 9.5);
      if (::sendto(fd, line, std::strlen(line), 0, reinterpret_cast<sockaddr*>(&to), sizeof to) > 0) ++sent;
      elapsed += 0.1;
      next += std::chrono::milliseconds(100);
      std::this_thread::sleep_until(next);
    }
    ::close(fd);
  });
  // The plain command line a user types.
  const std::string command = "cd " + dir.path() + " && " + std::string(KELVA_HEADLESS_EXE) + " --data-dir " +
                              dir.path() + "data --trace trace.txt " + dir.path() + "script.txt";
  const CommandRun run = RunCommand(command);
  running = false;
  flightGear.join();
  ASSERT_EQ(run.status, 0) << command << "\n" << run.output;
  if (run.output.find("Cannot listen on UDP port") != std::string::npos)
    GTEST_SKIP() << "another program took UDP port " << kFlightGearDefaultPort << " during the run";
  EXPECT_GE(sent.load(), 40) << "six seconds of lines at ten a second";

  const std::vector<TraceLine> trace = ReadTrace(dir / "trace.txt");
  // Page 2: the altimeter's and airspeed indicator's big numerals (top
  // halves), the vertical speed and the heading.
  const std::string altitude = BigDigits(Last(trace, "text 26 53 "));
  ASSERT_FALSE(altitude.empty());
  EXPECT_NEAR(std::stoi(altitude), 4500, 10) << "feet at the standard QNH";
  EXPECT_EQ(BigDigits(Last(trace, "text 6 52 ")), "109") << "95 kt in mph";
  EXPECT_EQ(Last(trace, "text 30 75 "), "text 30 75 1 0 \"+ 500\\xAB\"") << "feet per minute";
  EXPECT_EQ(Last(trace, "text 18 1 "), "text 18 1 1 0 \"123\\xB1\"") << "degrees";
}

TEST(LiveFeedOverUdp, APortAnotherProgramHoldsIsSaid) {
  // This test holds the port (or another program already does).
  const int holder = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(kFlightGearDefaultPort);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address);
  TempDir dir;
  WriteFactoryImage(dir);
  WriteText(dir / "script.txt", "menu LiveFromFlightGear1Click\nwait 1\n");
  const std::string command =
      std::string(KELVA_HEADLESS_EXE) + " --data-dir " + dir.path() + "data " + dir.path() + "script.txt";
  const CommandRun run = RunCommand(command);
  ::close(holder);
  EXPECT_EQ(run.status, 0) << command << ": a message to the user, not a failure of the run";
  EXPECT_NE(run.output.find("message: Cannot listen on UDP port 5505\n"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace kelva::headless::test
