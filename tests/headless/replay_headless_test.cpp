// A recorded flight flown by the whole program through its sensor inputs:
// the instrument detects and logs it, and the replay command reports the
// faults of its script and file.
#include <filesystem>

#include "headless_test_support.h"

namespace kelva::headless::test {
namespace {

const std::string kCircuit = std::string(KELVA_TEST_DATA_DIR) + "/flights/circuit.igc";

TEST(HeadlessReplay, RecordedCircuitIsDetectedAndLogged) {
  // circuit.igc: 20 s standing, take-off run to 60 mph, climb to 1500 ft,
  // cruise at 75 mph ground speed with a turn, descent and landing; the
  // wheels stop 415 s after the first fix. The engine data unit gives the
  // engine rpm, since the file has none.
  TempDir dir;
  WriteFactoryImage(dir);
  const RunResult result = RunTraced(dir,
                                     "set TForm4.ScrollBar2 4095\n"  // standing on the ground
                                     "menu Button1Click\n"
                                     "wait 3\n"
                                     "click TForm3.Button1\n"
                                     "set TForm3.ScrollBar20 25\n"
                                     "replay " + kCircuit + " 1\n"
                                     "wait 500\n");
  ASSERT_EQ(result.status, 0) << result.message;
  const std::vector<uint8_t> image = ReadBytes(dir / "data/e2.rom");
  ASSERT_EQ(image.size(), 4096u);
  const uint8_t* entry = image.data() + 768;
  EXPECT_EQ(entry[0], 1) << "take-off day";
  EXPECT_EQ(entry[2], 10) << "take-off hour";
  EXPECT_EQ(entry[3], 0) << "take-off minute (about 33 s after the start)";
  // Airborne from about 33 s (29 mph) to 410 s (below 20 mph) plus the 30 s
  // the instrument waits before it ends a flight.
  EXPECT_EQ(entry[4], 6) << "flight minutes";
  EXPECT_EQ(entry[5], 0) << "flight hours";
  const int speed = entry[6] | (entry[7] << 8);
  EXPECT_GE(speed, 71) << "75 mph ground speed at 1500 ft is 73 mph indicated";
  EXPECT_LE(speed, 76);
  const int altitude = entry[8] | (entry[9] << 8);
  EXPECT_GE(altitude, 1480);
  EXPECT_LE(altitude, 1520);
  EXPECT_EQ(image[784], 0xFF) << "one flight only";
}

// The flight log entry of the first flight: take-off day and hour, flight
// minutes; the second entry's first byte (0xFF: no second flight).
struct LoggedFlight {
  int day, hour, minutes, second;
};
LoggedFlight FirstFlight(const TempDir& dir) {
  const std::vector<uint8_t> image = ReadBytes(dir / "data/e2.rom");
  if (image.size() != 4096u) return {-1, -1, -1, -1};
  return {image[768], image[770], image[772], image[784]};
}

TEST(HeadlessReplay, FastForwardLogsTheFlightsOwnDuration) {
  // The circuit at 1x, 4x and 16x: the instrument's time runs with the
  // replay, so the log holds the same six minutes of flight each time.
  for (int speed : {1, 4, 16}) {
    SCOPED_TRACE(::testing::Message() << speed << "x");
    TempDir dir;
    WriteFactoryImage(dir);
    const RunResult result = RunTraced(dir,
                                       "set TForm4.ScrollBar2 4095\n"
                                       "menu Button1Click\n"
                                       "wait 3\n"
                                       "click TForm3.Button1\n"
                                       "set TForm3.ScrollBar20 25\n"
                                       "replay " + kCircuit + " " + std::to_string(speed) + "\n"
                                       "wait " + std::to_string(480 / speed + 40) + "\n");
    ASSERT_EQ(result.status, 0) << result.message;
    const LoggedFlight f = FirstFlight(dir);
    EXPECT_EQ(f.day, 1);
    EXPECT_EQ(f.minutes, 6) << "flight minutes";
    EXPECT_EQ(f.second, 0xFF) << "one flight only";
  }
}

TEST(HeadlessReplay, LinesLeftOutAreReported) {
  TempDir dir;
  const std::string file = std::string(KELVA_TEST_DATA_DIR) + "/flights/recorder-faults.igc";
  const std::vector<TraceLine> trace = RunAndReadTrace(dir, "replay " + file + "\nwait 1\n");
  EXPECT_NE(IndexOf(trace, "replay left-out 3"), -1);
  // A clean file says nothing.
  TempDir clean;
  const std::vector<TraceLine> none = RunAndReadTrace(clean, "replay " + kCircuit + "\nwait 1\n");
  ASSERT_FALSE(none.empty());
  for (const TraceLine& line : none) EXPECT_EQ(line.event.find("left-out"), std::string::npos) << line.event;
}

TEST(HeadlessReplay, ScriptFaultsOfTheReplayCommand) {
  struct Case {
    const char* script;
    const char* message;
  };
  const Case cases[] = {
      {"replay\n", "replay needs a flight file"},
      {"replay flight.igc 17\n", "speed must be 1..16"},
      {"replay flight.igc 0\n", "speed must be 1..16"},
  };
  for (const Case& c : cases) {
    Script script;
    ScriptError error;
    EXPECT_FALSE(ParseScript(c.script, script, error)) << c.script;
    EXPECT_NE(error.message.find(c.message), std::string::npos) << error.message;
  }
  Script script;
  ScriptError error;
  ASSERT_TRUE(ParseScript("replay my flights/a b.igc 16\n", script, error)) << error.Text();
  EXPECT_EQ(script.commands[0].path, "my flights/a b.igc");
  EXPECT_EQ(script.commands[0].value, 16);
}

TEST(HeadlessReplay, AFileThatCannotBeReadEndsTheRun) {
  TempDir dir;
  const RunResult result = RunTraced(dir, "replay /no/such/flight.igc\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.message.find("cannot be read"), std::string::npos) << result.message;
}

TEST(HeadlessReplay, AFileWithoutFixesIsRefused) {
  TempDir dir;
  WriteText(dir / "junk.igc", "AXXX\nHFDTE010101\nB12\n\x7f\x01\n");
  const RunResult result = RunTraced(dir, "replay " + (dir / "junk.igc") + "\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.message.find("holds no flight"), std::string::npos) << result.message;
}

}  // namespace
}  // namespace kelva::headless::test
