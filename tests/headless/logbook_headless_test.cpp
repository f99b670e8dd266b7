// The logbook from the command line: flights flown in the headless runner
// come out of "logbook FILE.csv" as flown; the same log read from kelva-peer
// over a pseudo-terminal ("logbook FILE.csv instrument") gives the same
// file; a block that never arrives good leaves no file and names the block.
// Every run is the real executable with its plain command line, and every
// CSV file is read back with Python's csv module, as a spreadsheet would.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/little_endian.h"
#include "headless_test_support.h"
#include "instrument/core/flight_log.h"
#include "peer_fixture.h"

namespace kelva::headless::test {
namespace {

constexpr int kLegs = 10;
constexpr int kStartSecond = 3;    // the legs begin after the switch-on wait
constexpr int kLandedSeconds = 90;

int AirborneSeconds(int leg) { return 60 * (2 + leg); }

int LegStart(int leg) {
  int at = kStartSecond;
  for (int i = 0; i < leg; ++i) at += AirborneSeconds(i) + kLandedSeconds;
  return at;
}

CommandRun RunHeadless(const char* program, const TempDir& dir, const std::string& dataDir, const std::string& clock,
                       const std::string& script, const std::string& options = std::string()) {
  WriteText(dir / "script.txt", script);
  return RunCommand(std::string(program) + " --data-dir " + dataDir + " --clock \"" + clock + "\" " + options + " " +
                    (dir / "script.txt"));
}

// The rows of a CSV file as Python's csv module reads it.
std::vector<std::vector<std::string>> CsvRows(const std::string& path) {
  const CommandRun read = RunCommand("python3 " + std::string(KELVA_TEST_DATA_DIR) + "/csv_rows.py " + path);
  EXPECT_EQ(read.status, 0) << path << " is not a sound CSV file:\n" << read.output;
  std::vector<std::vector<std::string>> rows;
  std::size_t at = 0;
  while (at < read.output.size()) {
    const std::size_t end = read.output.find('\n', at);
    const std::string line = read.output.substr(at, end - at);
    std::vector<std::string> fields;
    std::size_t from = 0;
    while (true) {
      const std::size_t tab = line.find('\t', from);
      fields.push_back(line.substr(from, tab - from));
      if (tab == std::string::npos) break;
      from = tab + 1;
    }
    rows.push_back(fields);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return rows;
}

std::string TwoDigits(int v) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", v);
  return text;
}

// Ten legs flown as the hundred-hour test flies them: the engine turning
// all along, 60 mph for 2, 3, ... 11 minutes, landed for 90 s between.
std::string TenFlights() {
  std::string script =
      "set TForm4.ScrollBar2 4095\n"
      "menu Button1Click\n"
      "wait 3\n"
      "click TForm3.Button1\n"
      "set TForm3.ScrollBar20 25\n";
  for (int leg = 0; leg < kLegs; ++leg) {
    script += "set TForm4.ScrollBar2 3414\n";
    script += "wait " + std::to_string(AirborneSeconds(leg)) + "\n";
    script += "set TForm4.ScrollBar2 4095\n";
    script += "wait " + std::to_string(kLandedSeconds) + "\n";
  }
  return script;
}

class HeadlessLogbook : public ::testing::Test {
 protected:
  // Flies the ten legs once for all the tests and keeps the data folder.
  static void SetUpTestSuite() {
    flown_ = new TempDir;
    WriteFactoryImage(*flown_);
    const std::string csv = *flown_ / "flights.csv";
    // Without the machine's serial ports, whose open line would hold
    // virtual time to the wall clock (the plain command line follows).
    flightRun_ = RunHeadless(KELVA_HEADLESS_EXE, *flown_, *flown_ / "data", "2026-06-01 10:00:00",
                             TenFlights() + "logbook " + csv + "\n", "--no-serial");
  }
  static void TearDownTestSuite() {
    delete flown_;
    flown_ = nullptr;
  }
  static TempDir* flown_;
  static CommandRun flightRun_;
};
TempDir* HeadlessLogbook::flown_ = nullptr;
CommandRun HeadlessLogbook::flightRun_;

TEST_F(HeadlessLogbook, TenFlightsFlownComeOutAsFlown) {
  ASSERT_EQ(flightRun_.status, 0) << flightRun_.output;
  const std::vector<std::vector<std::string>> rows = CsvRows(*flown_ / "flights.csv");
  ASSERT_EQ(rows.size(), 1u + kLegs);
  // The factory panel shows miles per hour and feet.
  const std::vector<std::string> header = {"date",  "take-off", "flight time (h:mm)", "highest speed (mph)",
                                           "highest altitude (ft)", "Hobbs at landing (h:mm)", "pilot", "remark"};
  EXPECT_EQ(rows[0], header);

  const std::vector<uint8_t> image = ReadBytes(*flown_ / "data/e2.rom");
  ASSERT_EQ(image.size(), 4096u);
  for (int k = 0; k < kLegs; ++k) {
    const int leg = kLegs - 1 - k;  // newest first
    const std::vector<std::string>& row = rows[1 + k];
    const int takeoff = 10 * 3600 + LegStart(leg);
    SCOPED_TRACE("leg " + std::to_string(leg));
    EXPECT_EQ(row[0], "2026-06-01");
    // Airborne a few seconds after the speed came up, never a minute later.
    EXPECT_EQ(row[1], TwoDigits(takeoff / 3600) + ":" + TwoDigits(takeoff / 60 % 60));
    // The flight ends 30 s after the landing: whole minutes airborne + 30 s.
    EXPECT_EQ(row[2], "0:" + TwoDigits(AirborneSeconds(leg) / 60));
    const int speed = std::stoi(row[3]);
    EXPECT_GE(speed, 58);
    EXPECT_LE(speed, 62);
    EXPECT_EQ(row[6], "1");
    EXPECT_EQ(row[7], "");
    // The rest as the instrument stored it.
    const uint8_t* entry = image.data() + kLogStart + 16 * leg;
    EXPECT_EQ(row[3], std::to_string(ReadLe16(entry + 6)));
    EXPECT_EQ(row[4], std::to_string(ReadLe16(entry + 8)));
    EXPECT_EQ(row[5], std::to_string(entry[12] * 100 + entry[11]) + ":" + TwoDigits(entry[10]));
    // The engine ran from the first leg on: the meter at landing is the
    // time since then, to the minute.
    const int landed = LegStart(leg) + AirborneSeconds(leg) + 30;
    EXPECT_NEAR(entry[11] * 60 + entry[10], (landed - kStartSecond) / 60, 1);
  }
}

TEST_F(HeadlessLogbook, PlainCommandLineWritesTheSameFile) {
  ASSERT_EQ(flightRun_.status, 0) << flightRun_.output;
  TempDir dir;
  std::filesystem::create_directories(dir / "data");
  std::filesystem::copy_file(*flown_ / "data/e2.rom", dir / "data/e2.rom");
  const CommandRun run =
      RunHeadless(KELVA_HEADLESS_EXE, dir, dir / "data", "2026-06-01 12:00:00", "logbook " + (dir / "plain.csv") + "\n");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(ReadText(dir / "plain.csv"), ReadText(*flown_ / "flights.csv"));
}

TEST_F(HeadlessLogbook, SameLogReadFromAnInstrumentOverTheLink) {
  ASSERT_EQ(flightRun_.status, 0) << flightRun_.output;
  TempDir dir;
  PeerProcess peer(dir, {"--e2rom", *flown_ / "data/e2.rom"});
  ASSERT_TRUE(peer.running());
  const std::vector<uint8_t> peerImage = ReadBytes(dir / "peer-e2.bin");
  ASSERT_EQ(peerImage.size(), 4100u);
  // A data folder of its own, COM1 at the peer, holding the factory image
  // (no flights): only the instrument's log can come out.
  WriteFactoryImage(dir);
  WriteText(dir / "data/sm.ini", "[Ports]\nCOM1=" + peer.link() + "\nUSB=off\n");
  const std::vector<uint8_t> ownImage = ReadBytes(dir / "data/e2.rom");
  const CommandRun run = RunHeadless(KELVA_HEADLESS_EXE, dir, dir / "data", "2026-06-01 12:00:00",
                                     "logbook " + (dir / "peer.csv") + " instrument\n");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(ReadText(dir / "peer.csv"), ReadText(*flown_ / "flights.csv"));
  EXPECT_EQ(CsvRows(dir / "peer.csv").size(), 1u + kLegs);
  // Only read: the instrument's image, the program's own image and files
  // are as they were.
  peer.Stop();
  EXPECT_EQ(ReadBytes(dir / "peer-e2.bin"), peerImage);
  EXPECT_EQ(ReadBytes(dir / "data/e2.rom"), ownImage);
  EXPECT_FALSE(std::filesystem::exists(dir / "data/E2DataDownload.bin"));
}

TEST_F(HeadlessLogbook, BlockThatNeverArrivesGoodLeavesNothingAndIsNamed) {
  ASSERT_EQ(flightRun_.status, 0) << flightRun_.output;
  // The log's sixth block: E2 offset 768 + 80, instrument address 4 more.
  TempDir dir;
  PeerProcess peer(dir, {"--e2rom", *flown_ / "data/e2.rom", "--bad-sum-at", "0x354"});
  ASSERT_TRUE(peer.running());
  WriteFactoryImage(dir);
  WriteText(dir / "data/sm.ini", "[Ports]\nCOM1=" + peer.link() + "\nUSB=off\n");
  const CommandRun run = RunHeadless(KELVA_HEADLESS_EXE, dir, dir / "data", "2026-06-01 12:00:00",
                                     "logbook " + (dir / "bad.csv") + " instrument\n");
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("message: The flight log could not be read: the block at 354H did not arrive good after "
                            "five tries. Nothing is shown."),
            std::string::npos)
      << run.output;
  EXPECT_FALSE(std::filesystem::exists(dir / "bad.csv"));
}

TEST_F(HeadlessLogbook, FrenchEditionWritesItsHeaderInUtf8) {
  ASSERT_EQ(flightRun_.status, 0) << flightRun_.output;
  TempDir dir;
  std::filesystem::create_directories(dir / "data");
  std::filesystem::copy_file(*flown_ / "data/e2.rom", dir / "data/e2.rom");
  const CommandRun run =
      RunHeadless(KELVA_HEADLESS_FR_EXE, dir, dir / "data", "2026-06-01 12:00:00", "logbook " + (dir / "fr.csv") + "\n");
  ASSERT_EQ(run.status, 0) << run.output;
  const std::vector<std::vector<std::string>> rows = CsvRows(dir / "fr.csv");
  ASSERT_EQ(rows.size(), 1u + kLegs);
  EXPECT_EQ(rows[0][1], "d\xC3\xA9" "collage");
  EXPECT_EQ(rows[0][3], "vitesse maximale (mph)");
  // The flights themselves are the same numbers in both editions.
  const std::vector<std::vector<std::string>> english = CsvRows(*flown_ / "flights.csv");
  for (std::size_t r = 1; r < rows.size(); ++r) EXPECT_EQ(rows[r], english[r]);
}

TEST_F(HeadlessLogbook, LogbookCommandNeedsAFileName) {
  TempDir dir;
  std::filesystem::create_directories(dir / "data");
  const CommandRun run = RunHeadless(KELVA_HEADLESS_EXE, dir, dir / "data", "2026-06-01 12:00:00", "logbook\n");
  EXPECT_EQ(run.status, 2) << run.output;
  EXPECT_NE(run.output.find("logbook needs a CSV file name"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace kelva::headless::test
