// The whole instrument flying a recorded flight and FlightGear's live data:
// the altimeter follows the file, and a UDP sender on 127.0.0.1 playing
// generic-protocol lines drives the panel until it stops, after which the
// sensors are lost after their own time-outs.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>
#include <map>
#include <string>

#include "hardware/e2_store.h"
#include "instrument/core/air_data.h"
#include "instrument/core/firmware.h"
#include "hardware/analog_inputs.h"
#include "instrument/core/settings.h"
#include "instrument/core/settings_store.h"
#include "instrument_run.h"
#include "flight/flight_player.h"
#include "flight/flightgear_live.h"
#include "shell/forms/sensor_forms.h"

namespace kelva {
namespace {

class FlyingThePanel : public testing::InstrumentTest {
 protected:
  void SetUp() override {
    BuildDefaultE2(true);
    std::memcpy(E2Store.E2Image, SettingsStore.BuiltImage, 4096);
  }
  void TearDown() override {
    StopFlightGearLive();
    if (sender >= 0) ::close(sender);
  }
  // Sends one datagram to the live data port.
  void Send(const std::string& text) {
    if (sender < 0) sender = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(Live.Port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::sendto(sender, text.data(), text.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  }
  int sender = -1;
};

TEST_F(FlyingThePanel, AltimeterFollowsTheRecordedFlight) {
  std::string problem;
  ASSERT_TRUE(LoadFlightFile(std::string(KELVA_TEST_DATA_DIR) + "/flights/circuit.igc", problem)) << problem;
  EXPECT_EQ(Player.Track.skippedLines, 0u);
  At(3000, [] { PlayFlight(1); });
  struct Check {
    long second;     // into the flight
    double feet;     // the file's altitude then
    double margin;   // a climb or descent lags by the smoothing
  };
  const Check checks[] = {{10, 0, 8}, {100, 687.5, 60}, {220, 1500, 10}, {300, 1312.5, 60}};
  std::map<long, int32_t> shown;
  for (const Check& c : checks) At(3000 + c.second * 1000, [&shown, c] { shown[c.second] = Air.Altitude; });
  RunUntil(3000 + 301 * 1000);
  for (const Check& c : checks) EXPECT_NEAR(shown[c.second], c.feet, c.margin) << c.second << " s";
  EXPECT_TRUE(Player.Playing);
  EXPECT_NEAR(Player.Position, 301, 0.1) << "played from 3 s to 304 s";
}

TEST_F(FlyingThePanel, ReplayStartTakesTheFirstSampleAtOnce) {
  // The pressure sliders at their defaults (the pitot one shows about
  // 248 mph), then a replay of an engine run on the ground: the airspeed is
  // 0 at once, and no flight starts.
  Adc.PressureSlider[0] = 500;
  Adc.PressureSlider[1] = 500;
  const std::string path = std::string(KELVA_TEST_OUTPUT_DIR) + "/ground-run.csv";
  {
    std::filesystem::create_directories(KELVA_TEST_OUTPUT_DIR);
    std::ofstream out(path, std::ios::binary);
    out << "time,altitude,ias,rpm,fuel1,fuel2\r\n0,500,0,2500,20,45\r\n120,500,0,2500,20,45\r\n";
  }
  std::string problem;
  ASSERT_TRUE(LoadFlightFile(path, problem)) << problem;
  bool flew = false;
  uint16_t fastest = 0;
  At(3000, [] { PlayFlight(1); });
  for (long t = 3100; t <= 60000; t += 100)
    At(t, [&flew, &fastest] {
      flew = flew || Core.InFlight;
      if (Air.IndicatedAirspeed > fastest) fastest = Air.IndicatedAirspeed;
    });
  At(2900, [] { EXPECT_GT(Air.IndicatedAirspeed, 200) << "the sliders' airspeed before the replay"; });
  // The tanks (50 l each) read as the file has them within seconds, not
  // after a minute of the fuel gauge's slosh smoothing.
  At(6000, [] {
    EXPECT_EQ(Air.Tank1Contents, 20);
    EXPECT_EQ(Air.Tank2Contents, 45);
  });
  RunUntil(60001);
  EXPECT_FALSE(flew) << "a false flight started";
  EXPECT_EQ(fastest, 0) << "the slider's airspeed carried into the replay";
  EXPECT_GT(Air.EngineRpm, 2000) << "the engine ran";
}

TEST_F(FlyingThePanel, OnlyRegularFilesAreRead) {
  // A pipe with no writer would block the reader for ever; a folder or a
  // device is no flight either. Each is refused at once with a message.
  const std::string dir = std::string(KELVA_TEST_OUTPUT_DIR) + "/flight-files";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir + "/folder.igc");
  ASSERT_EQ(::mkfifo((dir + "/pipe.igc").c_str(), 0600), 0);
  for (const std::string& path : {dir + "/pipe.igc", dir + "/folder.igc", std::string("/dev/null")}) {
    std::string problem;
    EXPECT_FALSE(LoadFlightFile(path, problem)) << path;
    EXPECT_EQ(problem, path + " is not a regular file (a folder, pipe or device) and was not read.");
  }
  std::filesystem::remove_all(dir);
}

TEST_F(FlyingThePanel, FlightGearLinesDriveThePanelUntilTheStreamStops) {
  ASSERT_TRUE(StartFlightGearLive(0));
  ASSERT_NE(Live.Port, 0);
  // time, altitude ft, ias kt, vs fpm, heading, bank, pitch, slip ball,
  // turn (standard rates), rpm, EGT F, CHT F, oil F, oil psi, flow gph,
  // tank 1 and tank 2 gallons.
  const std::string line = "12.5,2500,80,0,123.2,10,3,0.5,1,5200,1300,350,200,60,6.5,10,10\n";
  const char* damaged[] = {
      "hello",
      "1,2,3",
      "12.5,nan,80,0,123,10,3,0.5,1,5200,1300,350,200,60,6.5,10,10",
      "12.5,2500,80,0,123,10,3,0.5,1,5200,1300,350,200,60,6.5,10,10,99",  // one too many
      "",
  };
  for (long t = 3000; t <= 9000; t += 100) At(t, [this, &line] { Send(line); });
  At(3050, [this, &damaged] {
    for (const char* d : damaged) Send(d);
  });
  struct Seen {
    int32_t altitude, heading, bank, turn;
    uint16_t ias, rpm, tank1, tank2;
    uint8_t engineLost, attitudeOn;
  };
  std::map<long, Seen> seen;
  auto look = [&seen](long t) {
    seen[t] = {Air.Altitude,       Air.AttitudeHeading, Air.AttitudeBank,     Air.AttitudeTurnRate,
               Air.IndicatedAirspeed, Air.EngineRpm,   Air.Tank1Contents,  Air.Tank2Contents,
               Air.EngineDataLost,   Air.AttitudeSensorOn};
  };
  for (long t : {9010L, 15000L, 100000L, 140000L}) At(t, [look, t] { look(t); });
  RunUntil(140001);

  EXPECT_EQ(Live.Skipped, sizeof damaged / sizeof damaged[0]);
  EXPECT_EQ(Live.Datagrams, 61u);
  const Seen& flying = seen[9010];
  EXPECT_NEAR(flying.altitude, 2500, 12);
  EXPECT_NEAR(flying.ias, 92, 2) << "80 kt";
  EXPECT_EQ(flying.heading, 123);
  EXPECT_EQ(flying.bank, 10);
  EXPECT_EQ(flying.turn, 30) << "a standard-rate turn, tenths of a degree per second";
  EXPECT_NEAR(flying.rpm, 5200, 52);
  // 10 US gallons, 37.9 l, in each 50 l tank: read at once, not after a
  // minute of the fuel gauge's slosh smoothing.
  EXPECT_EQ(flying.tank1, 38);
  EXPECT_EQ(flying.tank2, 38);
  EXPECT_EQ(flying.engineLost, 0);
  EXPECT_EQ(flying.attitudeOn, 1) << "the first line switched the sensor on";
  EXPECT_EQ(Sensors.Form5ScrollBar[5], 123) << "the sensor window follows";
  // Engine data are lost 3 s after the last records; the attitude sensor
  // after 127.5 s without pitch and bank.
  EXPECT_EQ(seen[15000].engineLost, 1);
  EXPECT_EQ(seen[100000].attitudeOn, 1);
  EXPECT_EQ(seen[140000].attitudeOn, 0);
}

TEST_F(FlyingThePanel, ASlowFlightGearKeepsTheEngineUnitsRhythm) {
  // FlightGear drawing with software rendering sends a line every two
  // seconds or so instead of ten a second. The engine records still go out
  // once a second, as the engine unit sends them: the fuel flow (which the
  // instrument works out from their rhythm) and the engine data stay.
  ASSERT_TRUE(StartFlightGearLive(0));
  const std::string line = "12.5,2500,80,0,123.2,10,3,0.5,1,2400,1300,350,200,60,6.5,10,10\n";
  for (long t = 3000; t < 13000; t += 100) At(t, [this, &line] { Send(line); });
  for (long t = 13000; t <= 33000; t += 2000) At(t, [this, &line] { Send(line); });
  uint16_t fast = 0;
  At(12900, [&fast] { fast = Air.FuelFlow; });
  std::vector<uint16_t> slow;
  bool lost = false;
  for (long t = 20050; t <= 33000; t += 100)
    At(t, [&slow, &lost] {
      slow.push_back(Air.FuelFlow);
      lost = lost || Air.EngineDataLost;
    });
  RunUntil(33001);
  EXPECT_GT(fast, 0);
  for (uint16_t flow : slow) EXPECT_EQ(flow, fast) << "6.5 US gallons an hour, a line every 2 s";
  EXPECT_FALSE(lost);
}

TEST(FlightGearLine, OnlyWholeLinesOfTheProtocolAreTaken) {
  FlightSample s;
  EXPECT_TRUE(ParseFlightGearLine("0,0,0,0,0,0,0,0,0,0,32,32,32,0,0,0,0\r\n", s));
  EXPECT_NEAR(s.value[kFieldTc1], 0, 1e-9) << "32 F";
  const char* bad[] = {"", ",", "0,0,0,0,0,0,0,0,0,0,32,32,32,0,0,0", "0,0,0,0,0,0,0,0,0,0,32,32,32,0,0,0,x",
                       "0,0,0,0,0,0,0,0,0,0,32,32,32,0,0,0,inf", "0,0,0,0,0,0,0,0,0,0,32,32,32,0,0,,0"};
  for (const char* line : bad) EXPECT_FALSE(ParseFlightGearLine(line, s)) << line;
}

TEST(FlightGearLine, EngineTemperaturesOnEveryChannelSetUp) {
  // FlightGear's one EGT (1300 F) and one CHT (350 F) feed every EGT and
  // CHT channel of the panel; channels beyond them stay untouched.
  struct Case {
    uint8_t egts, chts;
  };
  const Case cases[] = {{2, 2}, {4, 4}, {6, 0}, {1, 11}, {12, 2}, {0, 3}, {2, kChtRotax912}};
  const double egt = (1300 - 32) * 5 / 9.0, cht = (350 - 32) * 5 / 9.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int{c.egts} << " EGT, " << int{c.chts} << " CHT");
    Cfg = kFactorySettings;
    Cfg.E2EgtChannels = c.egts;
    Cfg.E2ChtChannels = c.chts;
    FlightSample s;
    ASSERT_TRUE(ParseFlightGearLine("0,0,0,0,0,0,0,0,0,2400,1300,350,180,60,6,10,10\n", s));
    const int chtChannels = c.chts == kChtRotax912 ? 0 : c.chts;
    for (int k = 0; k < 12; ++k) {
      SCOPED_TRACE(::testing::Message() << "thermocouple " << k + 1);
      if (k < c.egts) {
        ASSERT_TRUE(s.Has(kFieldTc1 + k));
        EXPECT_NEAR(s.value[kFieldTc1 + k], egt, 1e-9);
      } else if (k < c.egts + chtChannels) {
        ASSERT_TRUE(s.Has(kFieldTc1 + k));
        EXPECT_NEAR(s.value[kFieldTc1 + k], cht, 1e-9);
      } else {
        EXPECT_FALSE(s.Has(kFieldTc1 + k));
      }
    }
    EXPECT_EQ(s.Has(kFieldRotaxCht), c.chts == kChtRotax912);
  }
  Cfg = kFactorySettings;
}

TEST(FlightGearLine, TheProtocolFileSendsWhatTheParserTakes) {
  // One chunk per value of a line, in the order the parser reads them.
  std::ifstream in(std::string(KELVA_SOURCE_DIR) + "/tools/flightgear/kelvamqt.xml");
  const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(xml.empty());
  std::vector<std::string> names;
  for (std::size_t at = xml.find("<chunk>"); at != std::string::npos; at = xml.find("<chunk>", at + 1)) {
    const std::size_t from = xml.find("<name>", at) + 6;
    names.push_back(xml.substr(from, xml.find("</name>", from) - from));
  }
  const std::vector<std::string> expected = {"time", "altitude", "ias_kt", "vs_fpm", "heading", "bank",
                                             "pitch", "slip", "turn_rate", "rpm", "egt_degf", "cht_degf",
                                             "oil_temp_degf", "oil_pressure_psi", "fuel_flow_gph", "fuel1_gal",
                                             "fuel2_gal"};
  EXPECT_EQ(names, expected);
  EXPECT_EQ(names.size(), static_cast<std::size_t>(kFlightGearValues));
}

}  // namespace
}  // namespace kelva
