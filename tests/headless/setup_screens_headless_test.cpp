// The fuel tank screen in a whole-program run: opened from the system setup
// with key taps, a calibration point taken from the engine data unit's live
// fuel level reading, and the accepted table stored in "e2.rom".
#include <sstream>

#include "headless_test_support.h"
#include "instrument/core/settings.h"

namespace kelva::headless::test {
namespace {

std::vector<std::string> TraceEvents(const std::string& path) {
  std::vector<std::string> events;
  std::istringstream in(ReadText(path));
  std::string line;
  while (std::getline(in, line)) events.push_back(line.substr(line.find(' ') + 1));
  return events;
}

int IndexOf(const std::vector<std::string>& events, const std::string& event, int from = 0) {
  for (int i = from; i < static_cast<int>(events.size()); ++i)
    if (events[i] == event) return i;
  return -1;
}

std::string Tap(const char* key, int times = 1) {
  std::string s;
  for (int i = 0; i < times; ++i) s += std::string("press ") + key + "\nwait 0.05\nrelease " + key + "\nwait 0.2\n";
  return s;
}

TEST(HeadlessSetupScreens, FuelTankCalibrationFromTheSystemSetup) {
  TempDir dir;
  RunOptions options;
  options.dataDir = dir / "data";
  options.clock = LocalDateTime{2026, 6, 1, 10, 0, 0};
  options.tracePath = dir / "trace.txt";
  std::filesystem::create_directories(dir / "data");
  ASSERT_TRUE(std::filesystem::copy_file(KELVA_FACTORY_E2, dir / "data/e2.rom"));
  const std::string script = "menu Button1Click\nwait 3\n"
                             "click TForm3.Button1\n"           // engine data unit on
                             "set TForm3.ScrollBar18 5\n"       // fuel level 1 sender reads 5
                             "wait 2\n" +
                             Tap("menu") + Tap("prev") + Tap("select") +  // System setup
                             Tap("next", 10) + Tap("select") +            // "Fuel tank/level sender 1"
                             "wait 1\n" +                                 // the live reading appears
                             Tap("next") + Tap("select") +                // point 0 % takes the reading
                             Tap("prev") + Tap("plus") +                  // capacity 51
                             Tap("menu") +                                // accepted: back in System setup
                             Tap("menu") + Tap("menu") + "wait 0.5\n";
  const RunResult result = RunInProcess(script, options);
  ASSERT_EQ(result.status, 0) << result.message;
  const std::vector<std::string> events = TraceEvents(dir / "trace.txt");

  const int screen = IndexOf(events, "text 1 0 1 0 \"Fuel tank 1 setup. Sender reads\"");
  ASSERT_GE(screen, 0);
  EXPECT_EQ(events[screen + 1], "text 1 32 1 0 \"Fuel tank 1 capacity:   50\\xA2\"");
  EXPECT_EQ(events[screen + 2], "text 1 48 1 0 \"Level sender reading at    0\\xA2 is   10\"");
  const int live = IndexOf(events, "text 33 0 1 0 \"   5\"", screen);
  EXPECT_GT(live, screen);
  const int taken = IndexOf(events, "text 1 48 1 0 \"Level sender reading at    0\\xA2 is    5\"", live);
  EXPECT_GT(taken, live);
  const int capacity = IndexOf(events, "text 1 32 1 0 \"Fuel tank 1 capacity:   51\\xA2\"", taken);
  EXPECT_GT(capacity, taken);
  // Back in the System setup menu after Menu.
  EXPECT_GT(IndexOf(events, "text 14 0 1 0 \"System setup\"", capacity), capacity);

  const std::vector<uint8_t> e2 = ReadBytes(dir / "data/e2.rom");
  ASSERT_EQ(e2.size(), 4096u);
  const uint16_t expected[7] = {51, 5, 20, 30, 40, 50, 60};
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(e2[FieldOffset(13) + 2 * i] | (e2[FieldOffset(13) + 2 * i + 1] << 8), expected[i]) << i;
}

}  // namespace
}  // namespace kelva::headless::test
