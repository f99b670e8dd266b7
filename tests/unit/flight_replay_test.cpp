// Flying recorded flights: the altitude and airspeed a flight asks for become
// pressure slider positions from which the instrument shows them again; the
// IGC and CSV readers take what they can and count the rest; the values a
// recording leaves out are worked out from the fixes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <cstdlib>
#include <string>

#include "hardware/analog_inputs.h"
#include "hardware/sensor_mailbox.h"
#include "instrument/core/air_data.h"
#include "instrument/core/firmware.h"
#include "instrument/core/settings.h"
#include "instrument/menus/flight_functions.h"
#include "flight/flight_player.h"
#include "flight/flight_track.h"
#include "shell/forms/sensor_forms.h"
#include "test_host.h"

namespace kelva {
namespace {

class FlightReplay : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    Cfg = kFactorySettings;
    Core.Qnh = kQnhStandard;
    Core.EngineDataTimeout = 6;
    UpdatePulseFactors();
  }
  // Enough half-second updates for the smoothing to settle.
  static void Settle() {
    for (int i = 0; i < 40; ++i) HalfSecondStep();
  }

  testing::TestHost host;
};

int32_t ShownAt(int32_t position, uint16_t qnh, int32_t cal, uint16_t* slope) {
  int32_t r = 4095 - position + cal;
  if (r < 0) r = 0;
  return AltitudePlus700(r, qnh, slope) - 700;
}

TEST_F(FlightReplay, AltitudeRoundTripOverAltitudesQnhAndCalibration) {
  const double altitudes[] = {-600, -100, 0, 120, 998, 1500, 4321, 10000, 18500, 29000, 39000, 45000};
  const uint16_t qnhs[] = {7688, 8000, kQnhStandard, 8112, 8472};
  const int32_t cals[] = {0, -40, 25};
  for (uint16_t qnh : qnhs) {
    for (int32_t cal : cals) {
      // The top of the slider beyond the sea-level band shows 0 again.
      const int32_t lowest = ShownAt(649 + cal, qnh, cal, nullptr);
      const int32_t highest = ShownAt(4095, qnh, cal, nullptr);
      for (double feet : altitudes) {
        SCOPED_TRACE(::testing::Message() << feet << " ft, QNH " << qnh << ", cal " << cal);
        const int32_t p = StaticSliderForAltitude(feet, qnh, cal);
        ASSERT_GE(p, 0);
        ASSERT_LE(p, 4095);
        uint16_t slope = 0;
        const int32_t shown = ShownAt(p, qnh, cal, &slope);
        if (feet < lowest) {
          EXPECT_EQ(p, 649 + cal) << "saturates at the top of the sea-level band";
        } else if (feet > highest) {
          EXPECT_EQ(p, 4095) << "saturates at the bottom of the slider";
        } else {
          // Within half a count of the static reading (the slope is in feet
          // per 100 counts; the sea-level band has 7 feet per count).
          const double halfCount = (slope > 700 ? slope : 700) / 200.0 + 1;
          EXPECT_LE(std::fabs(shown - feet), halfCount) << "shown " << shown;
        }
      }
    }
  }
}

TEST_F(FlightReplay, AltitudeInverseIsExactWhereTheConversionIs) {
  // Every altitude the instrument shows comes back from its own inverse.
  for (uint16_t qnh : {uint16_t{7700}, kQnhStandard, uint16_t{8400}}) {
    // From the top of the sea-level band (above it the reading shows 0 again).
    for (int32_t p = 649; p <= 4095; p += 3) {
      const int32_t shown = ShownAt(p, qnh, 0, nullptr);
      const int32_t back = StaticSliderForAltitude(shown, qnh, 0);
      EXPECT_EQ(ShownAt(back, qnh, 0, nullptr), shown) << "position " << p << " QNH " << qnh;
    }
  }
}

TEST_F(FlightReplay, AltitudeRoundTripThroughTheInstrument) {
  const double altitudes[] = {0, 350, 1500, 7200, 12500};
  for (uint16_t qnh : {uint16_t{7900}, kQnhStandard, uint16_t{8300}}) {
    Core.Qnh = qnh;
    for (double feet : altitudes) {
      Adc.PressureSlider[0] = StaticSliderForAltitude(feet, qnh, Cfg.E2AltimeterCal);
      Settle();
      const double halfCount = Air.AltitudeSlope / 200.0 + 2;  // and the smoothing's last foot
      EXPECT_NEAR(Air.Altitude, feet, halfCount) << "QNH " << qnh;
    }
  }
}

TEST_F(FlightReplay, AirspeedRoundTripOverSpeedsAndCalibration) {
  struct Setup {
    uint16_t zero;
    uint8_t cal;
  };
  const Setup setups[] = {{0, 100}, {200, 100}, {500, 90}, {1000, 130}};
  const double speeds[] = {16, 30, 45, 60, 99, 150, 250, 400};
  for (const Setup& s : setups) {
    const int32_t fastest = AirspeedFromPitot(4095, s.zero, s.cal);
    for (double mph : speeds) {
      SCOPED_TRACE(::testing::Message() << mph << " mph, zero " << s.zero << ", cal " << s.cal);
      const int32_t p = PitotSliderForAirspeed(mph, s.zero, s.cal);
      const uint32_t reading = static_cast<uint32_t>(4095 - p);
      const int32_t shown = AirspeedFromPitot(reading, s.zero, s.cal);
      if (mph > fastest) {
        EXPECT_EQ(p, 0) << "saturates at the end of the pitot channel";
        continue;
      }
      // The next count up must not come closer.
      const int32_t next = AirspeedFromPitot(reading + 1, s.zero, s.cal);
      EXPECT_LE(std::fabs(shown - mph), std::fabs(next - mph) + 0.5) << "shown " << shown;
      EXPECT_LE(std::fabs(shown - mph), 1 + mph / 50) << "shown " << shown;
    }
    // Standing still is the airspeed zero itself.
    EXPECT_EQ(PitotSliderForAirspeed(0, s.zero, s.cal), 4095 - s.zero);
    EXPECT_EQ(PitotSliderForAirspeed(-20, s.zero, s.cal), 4095 - s.zero);
  }
}

TEST_F(FlightReplay, AirspeedRoundTripThroughTheInstrument) {
  Adc.PressureSlider[0] = 4095 - 3346;
  for (double mph : {0.0, 25.0, 60.0, 88.0, 140.0}) {
    Adc.PressureSlider[1] = PitotSliderForAirspeed(mph, Cfg.E2AsiZero, Cfg.E2AirspeedCal);
    Settle();
    EXPECT_NEAR(Air.IndicatedAirspeed, mph, 1 + mph / 50);
  }
}

// A B record: time, position, validity, pressure and GNSS altitude (metres).
std::string Fix(const char* hhmmss, const char* lat, const char* lon, const char* pressure, const char* gnss) {
  return std::string("B") + hhmmss + lat + lon + "A" + pressure + gnss + "\n";
}

TEST(FlightTrackIgc, FixesAreReadAndDamagedLinesCounted) {
  std::string text = "AXXXABC flight recorder\nHFDTE140626\nI013638FXA\n";
  text += Fix("100000", "4700000N", "00800000E", "00100", "00120");
  text += Fix("100004", "4700000N", "00800100E", "00110", "00130");  // 1/1000 degree-minute steps east
  text += Fix("100008", "4700000N", "00800200E", "-0010", "00140");
  text += "LXXX a comment record\n";
  // Each of these is damaged and left out.
  const char* damaged[] = {
      "B1000",                                          // too short
      "B1000X04700000N00800300EA0010000120",            // time not digits
      "B1000124700000X00800300EA0010000120",            // no hemisphere
      "B1000124700000N00800300EQ0010000120",            // bad validity
      "B1000124700000N00800300EA00x0000120",            // altitude not digits
      "B2560004700000N00800300EA0010000120",            // hour 25
      "B1000124799000N00800300EA0010000120",            // 99 minutes of latitude
      "\x01\x02garbage",                                // not a record
      "B1000044700000N00800300EA0010000120",            // time does not advance
  };
  for (const char* line : damaged) text += std::string(line) + "\r\n";
  text += Fix("100012", "4700000N", "00800300E", "00120", "00150");
  FlightTrack track;
  ASSERT_TRUE(ReadFlight(text, track));
  EXPECT_EQ(track.skippedLines, sizeof damaged / sizeof damaged[0]);
  ASSERT_EQ(track.Count(), 4u);
  EXPECT_DOUBLE_EQ(track.Seconds(1), 4);
  EXPECT_NEAR(track.Value(1, kFieldAltitude), 110 * 3.28084, 1e-6);
  EXPECT_NEAR(track.Value(2, kFieldAltitude), -10 * 3.28084, 1e-6);
  EXPECT_NEAR(track.Value(1, kFieldLongitude), 8 + 0.1 / 60, 1e-9);
  EXPECT_NEAR(track.Value(3, kFieldLongitude), 8 + 0.3 / 60, 1e-9);
}

TEST(FlightTrackIgc, SouthAndWestAreNegative) {
  std::string text;
  text += Fix("100000", "4659000S", "00800300W", "00120", "00150");
  text += Fix("100004", "4659000S", "00800400W", "00120", "00150");
  FlightTrack track;
  ASSERT_TRUE(ReadFlight(text, track));
  ASSERT_EQ(track.Count(), 2u);
  EXPECT_NEAR(track.Value(0, kFieldLatitude), -(46 + 59.0 / 60), 1e-9);
  EXPECT_NEAR(track.Value(0, kFieldLongitude), -(8 + 0.3 / 60), 1e-9);
}

std::string ReadTestFile(const std::string& name) {
  std::ifstream in(std::string(KELVA_TEST_DATA_DIR) + "/flights/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(FlightTrackIgc, RecorderFilesWithExtensionsAndFaults) {
  // Files as recorders write them: extension (I, J), event (E), satellite
  // (F), extension data (K), comment (L) and security (G) records, both
  // date records, CRLF and LF. The faults: a time going backwards, a fix
  // six hours ahead of the flight, a fix 333 km away for one second.
  struct Case {
    const char* file;
    std::size_t samples;
    std::size_t leftOut;
    double duration;
    double firstFeet;  // pressure altitude, or GNSS without a pressure sensor
  };
  const Case cases[] = {
      {"recorder-faults.igc", 10, 3, 10, 300 * 3.28084},
      {"gnss-only.igc", 6, 0, 5, 400 * 3.28084},
      {"circuit.igc", 121, 0, 480, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string text = ReadTestFile(c.file);
    ASSERT_FALSE(text.empty());
    FlightTrack track;
    ASSERT_TRUE(ReadFlight(text, track));
    EXPECT_EQ(track.Count(), c.samples);
    EXPECT_EQ(track.skippedLines, c.leftOut);
    EXPECT_DOUBLE_EQ(track.Duration(), c.duration);
    EXPECT_NEAR(track.Value(0, kFieldAltitude), c.firstFeet, 1e-6);
    // No leg faster than the fixes' own pace (about 25 m/s).
    for (std::size_t i = 0; i < track.Count(); ++i) {
      const FlightSample x = track.Sample(i);
      if (x.Has(kFieldAirspeed)) {
        EXPECT_LT(x.value[kFieldAirspeed], 100) << "at " << x.seconds << " s";
      }
    }
  }
}

TEST(FlightTrackIgc, FaultyFixesAnywhereInTheFlight) {
  // 1 s fixes going east at about 25 m/s; one faulty fix at the start, in
  // the middle or at the end.
  auto fix = [](const char* time, const char* lat, int lonThousandths) {
    char lon[10];
    std::snprintf(lon, sizeof lon, "00800%03dE", lonThousandths);
    return Fix(time, lat, lon, "00300", "00330");
  };
  const char* times[] = {"100000", "100001", "100002", "100003", "100004", "100005", "100006", "100007", "100008"};
  struct Case {
    const char* what;
    int at;            // the faulty fix's place
    const char* time;  // its time
    const char* lat;   // its latitude
  };
  const Case cases[] = {
      {"first fix far away", 0, "100000", "5000000N"},
      {"first fix an hour late", 0, "110000", "4700000N"},
      {"middle fix far away", 4, "100004", "4400000N"},
      {"middle fix back in time", 4, "100001", "4700000N"},
      {"middle fix hours ahead", 4, "160004", "4700000N"},
      {"last fix far away", 8, "100008", "4700000S"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text;
    for (int i = 0; i < 9; ++i) text += i == c.at ? fix(c.time, c.lat, i * 20) : fix(times[i], "4700000N", i * 20);
    FlightTrack track;
    ASSERT_TRUE(ReadFlight(text, track));
    EXPECT_EQ(track.skippedLines, 1u);
    ASSERT_EQ(track.Count(), 8u);
    for (std::size_t i = 0; i < track.Count(); ++i) EXPECT_NEAR(track.Value(i, kFieldLatitude), 47, 1e-9);
    EXPECT_LE(track.Duration(), 8);
  }
}

TEST(FlightTrackCsv, ValuesThatWouldOverflowAreLeftOut) {
  // 1e308 metres is a finite number, but not in feet; a sample a tenth of a
  // microsecond after the last would make any rate of change overflow.
  const char* text =
      "time;altitude_m;ias_kt\r\n"
      "0;100;50\r\n"
      "1;1e308;50\r\n"
      "1;105;50\r\n"
      "1.0000001;110;50\r\n"
      "2;120;1e308\r\n"
      "3;130;52\r\n";
  FlightTrack track;
  ASSERT_TRUE(ReadFlight(text, track));
  EXPECT_EQ(track.skippedLines, 3u);
  EXPECT_EQ(track.Count(), 3u) << "the line 0.1 microseconds on does not advance the flight";
  for (std::size_t i = 0; i < track.Count(); ++i)
    for (int k = 0; k < kFlightFieldCount; ++k) {
      const FlightSample x = track.Sample(i);
      if (x.Has(k)) {
        EXPECT_TRUE(std::isfinite(x.value[k])) << "field " << k << " at " << x.seconds;
      }
    }
}

TEST(FlightTrackCsv, PositionsOffTheGlobeAreDamagedLines) {
  const char* text =
      "time,lat,lon\n"
      "0,47.0000,8.0000\n"
      "1,47.0002,8.0001\n"
      "2,400,8.0002\n"        // no such latitude
      "3,47.0004,-1e6\n"      // nor longitude
      "4,47.0006,8.0003\n";
  FlightTrack track;
  ASSERT_TRUE(ReadFlight(text, track));
  EXPECT_EQ(track.skippedLines, 2u);
  ASSERT_EQ(track.Count(), 3u);
  EXPECT_NEAR(track.Value(2, kFieldLatitude), 47.0006, 1e-7);
  EXPECT_NEAR(track.Value(2, kFieldLongitude), 8.0003, 1e-7);
  EXPECT_LT(track.Value(2, kFieldAirspeed), 50) << "about 12 m/s from the fixes";
}

TEST(FlightTrackCsv, TimesThatCannotBeAreLeftOut) {
  const char* text =
      "time,altitude\n"
      "0,100\n"
      "1e300,200\n"      // finite, but no flight lasts that long
      "inf,200\n"
      "1e999,200\n"      // overflows
      "99999999999:00:00,200\n"
      "-1,200\n"
      "2,300\n"
      "700000,400\n"     // eight days after the first sample
      "3,400\n";
  FlightTrack track;
  ASSERT_TRUE(ReadFlight(text, track));
  EXPECT_EQ(track.skippedLines, 6u);
  ASSERT_EQ(track.Count(), 3u);
  EXPECT_DOUBLE_EQ(track.Duration(), 3);
}

TEST(FlightTrackIgc, WithoutPressureAltitudesTheGnssAltitudeServesAndMidnightIsCrossed) {
  std::string text;
  text += Fix("235958", "4700000N", "00800000E", "00000", "00300");
  text += Fix("000002", "4700000N", "00800100E", "00000", "00310");
  FlightTrack track;
  ASSERT_TRUE(ReadFlight(text, track));
  ASSERT_EQ(track.Count(), 2u);
  EXPECT_DOUBLE_EQ(track.Seconds(1), 4);
  EXPECT_NEAR(track.Value(0, kFieldAltitude), 300 * 3.28084, 1e-6);
}

TEST(FlightTrackIgc, GroundSpeedTrackTurnRateAndBankFromTheFixes) {
  // Due east, 0.1 minute of longitude (126.4 m at 47 degrees) every 4 s
  // (70.7 mph), at 0 feet; then a turn to the right.
  std::string text;
  text += Fix("100000", "4700000N", "00800000E", "00000", "00000");
  text += Fix("100004", "4700000N", "00800100E", "00000", "00000");
  text += Fix("100008", "4700000N", "00800200E", "00000", "00000");
  text += Fix("100012", "4659930N", "00800200E", "00000", "00000");  // 130 m south: a right turn
  FlightTrack track;
  ASSERT_TRUE(ReadFlight(text, track));
  const FlightSample s = track.Sample(1);
  ASSERT_TRUE(s.Has(kFieldAirspeed) && s.Has(kFieldHeading) && s.Has(kFieldTurnRate) && s.Has(kFieldBank));
  const double metres = 0.1 / 60 * 3.14159265358979 / 180 * 6371000 * std::cos(47 * 3.14159265358979 / 180);
  EXPECT_NEAR(s.value[kFieldAirspeed], metres / 4 * 2.23694, 0.5);
  EXPECT_NEAR(s.value[kFieldHeading], 90, 0.5);
  EXPECT_NEAR(track.Value(1, kFieldTurnRate), 0, 0.5);
  EXPECT_NEAR(track.Value(1, kFieldBank), 0, 0.5);
  // Turning right (east to south): positive rate of turn and bank.
  EXPECT_GT(track.Value(2, kFieldTurnRate), 0);
  EXPECT_GT(track.Value(2, kFieldBank), 0);
}

TEST(FlightTrackCsv, ColumnsByNameWithUnitsAndDamagedLinesCounted) {
  const char* text =
      "Time;ALTITUDE_M;ias_kt;heading;bank;rpm;comment;turn_rate\n"
      "10:00:00;100;50;350;0;5000;x;0\n"
      "10:00:02;110;60;10;15;5100;y;3\n"
      "10:00:04;;60;20;15;5100;z;3\n"     // no altitude here
      "10:00:0x;120;60;20;15;5100;z;3\n"  // damaged time
      "10:00:06;120;sixty;20;15;5100;z;3\n"
      "10:00:08;120;60\n"                 // too few columns
      "10:00:04;120;60;20;15;5100;z;3\n"  // time does not advance
      "10:00:10;nan;60;20;15;5100;z;3\n"
      "10:00:12;130;61;25;15;5200;z;3\n";
  FlightTrack track;
  ASSERT_TRUE(ReadFlight(text, track));
  EXPECT_EQ(track.skippedLines, 5u);
  ASSERT_EQ(track.Count(), 4u);
  EXPECT_NEAR(track.Value(0, kFieldAltitude), 328.084, 1e-6);
  EXPECT_NEAR(track.Value(1, kFieldAirspeed), 60 * 1.150779, 1e-6);
  EXPECT_NEAR(track.Value(1, kFieldTurnRate), 30, 1e-9) << "degrees per second to tenths";
  EXPECT_FALSE(track.HasValue(2, kFieldAltitude));
  EXPECT_DOUBLE_EQ(track.Seconds(3), 12);
  EXPECT_DOUBLE_EQ(track.Value(3, kFieldRpm), 5200);

  FlightTrack none;
  EXPECT_FALSE(ReadCsv("altitude,ias\n100,50\n", none)) << "no time column";
}

TEST(FlightTrackCsv, InterpolationTakesHeadingsTheShortWayRound) {
  FlightTrack track;
  ASSERT_TRUE(ReadCsv("time,heading,altitude\n0,350,1000\n10,10,2000\n", track));
  std::size_t cursor = 0;
  FlightSample mid = SampleAt(track, 5, cursor);
  EXPECT_NEAR(mid.value[kFieldHeading], 0, 1e-9);
  EXPECT_NEAR(mid.value[kFieldAltitude], 1500, 1e-9);
  FlightSample quarter = SampleAt(track, 2.5, cursor);
  EXPECT_NEAR(quarter.value[kFieldHeading], 355, 1e-9);
  FlightSample after = SampleAt(track, 99, cursor);
  EXPECT_NEAR(after.value[kFieldAltitude], 2000, 1e-9) << "the last values hold after the end";
}

TEST(FlightTrack, LongFilesAreHeldInAtMost64BytesASample) {
  // Hours at ten samples a second, as an engine monitor exports them (CRLF)
  // and as a flight recorder writes them: the kept track stays within 64
  // bytes a sample and holds the file's numbers exactly.
  constexpr std::size_t kSamples = 100000;
  std::string csv =
      "time,altitude,ias_kt,vs,heading,bank,pitch,slip,turn_rate,rpm,tc1,tc2,tc3,tc4,oil_temp,oil_pressure,"
      "fuel_flow,fuel1,fuel2\r\n";
  std::string igc = "AXXX001\r\nHFDTEDATE:140626,01\r\nI013638FXA\r\n";
  char line[200];
  for (std::size_t i = 0; i < kSamples; ++i) {
    std::snprintf(line, sizeof line, "%zu.%zu,%.1f,%.1f,%d,%.1f,%.1f,%.1f,%d,%.1f,%zu,%.1f,%.1f,%.1f,%.1f,%d,%zu,%.1f,%.1f,%.1f\r\n",
                  i / 10, i % 10, 3000 + (i % 600) * 0.5, 95.5 + (i % 7), static_cast<int>(i % 900) - 450,
                  (i % 3600) / 10.0, (i % 41) - 20.0, (i % 21) - 10.0, static_cast<int>(i % 113) - 56, 3.2,
                  2300 + i % 200, 650 + (i % 10) * 0.1, 655.5, 180.1, 181.9, 90 + static_cast<int>(i % 5), 2000 + i % 50,
                  32.4, 80 - i * 1e-4, 79.9);
    csv += line;
  }
  for (std::size_t i = 0; i < kSamples / 10; ++i) {
    const std::size_t t = 36000 + i;
    std::snprintf(line, sizeof line, "B%02zu%02zu%02zu47%05zuN008%05zuEA%05zu%05zu010\r\n", t / 3600, t / 60 % 60,
                  t % 60, i % 60000, (i * 7) % 60000, 300 + i % 1000, 350 + i % 1000);
    igc += line;
  }
  struct Case {
    const char* what;
    const std::string& text;
    std::size_t samples;
    std::size_t bytesPerSample;
  };
  // Every column there is: flight values in 16 bits, within their steps.
  std::string wide =
      "time,altitude,ias_kt,vs,heading,bank,pitch,slip,turn_rate,rpm,tc1,tc2,tc3,tc4,tc5,tc6,tc7,tc8,tc9,tc10,"
      "tc11,tc12,oil_temp,oil_pressure,fuel_flow,fuel1,fuel2,lat,lon\r\n";
  for (std::size_t i = 0; i < kSamples / 10; ++i) {
    std::snprintf(line, sizeof line,
                  "%zu,%.1f,95.5,-450,359.9,%.1f,-12.3,-56,3.2,2350,650.5,651,652,653,654,655,656,657,658,659,"
                  "660,661,90,2000,32.4,80,79.9,47.%05zu,8.%05zu\r\n",
                  i, 3000 + (i % 600) * 0.5, (i % 61) - 30.0, i, i);
    wide += line;
  }
  const Case cases[] = {{"engine monitor CSV", csv, kSamples, 56},
                        {"flight recorder IGC", igc, kSamples / 10, 40},
                        {"every column", wide, kSamples / 10, 64}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FlightTrack track;
    ASSERT_TRUE(ReadFlight(c.text, track));
    EXPECT_EQ(track.skippedLines, 0u);
    ASSERT_EQ(track.Count(), c.samples);
    EXPECT_EQ(track.BytesPerSample(), c.bytesPerSample);
    EXPECT_LE(track.HeldBytes(), 64 * c.samples);
  }
  FlightTrack track;
  ASSERT_TRUE(ReadFlight(csv, track));
  const std::size_t i = 12345;
  EXPECT_DOUBLE_EQ(track.Seconds(i), 1234.5);
  EXPECT_DOUBLE_EQ(track.Value(i, kFieldAltitude), 3000 + (i % 600) * 0.5);
  EXPECT_DOUBLE_EQ(track.Value(i, kFieldAirspeed), (95.5 + i % 7) * 1.150779);
  EXPECT_DOUBLE_EQ(track.Value(i, kFieldVertical), static_cast<int>(i % 900) - 450);
  EXPECT_DOUBLE_EQ(track.Value(i, kFieldTc1), 650.5);
  EXPECT_DOUBLE_EQ(track.Value(i, kFieldRpm), 2300 + i % 200);
  EXPECT_DOUBLE_EQ(track.Value(i, kFieldOilPressure), 2000 + i % 50);
  EXPECT_DOUBLE_EQ(track.Value(i, kFieldFuel1), 78.8);
  EXPECT_DOUBLE_EQ(track.Value(i, kFieldFuelFlow), 32.4);

  FlightTrack wideTrack;
  ASSERT_TRUE(ReadFlight(wide, wideTrack));
  const std::size_t w = 4321;
  EXPECT_NEAR(wideTrack.Value(w, kFieldAltitude), 3000 + (w % 600) * 0.5, 1.0);
  EXPECT_NEAR(wideTrack.Value(w, kFieldAirspeed), 95.5 * 1.150779, 0.05);
  EXPECT_DOUBLE_EQ(wideTrack.Value(w, kFieldVertical), -450);
  EXPECT_NEAR(wideTrack.Value(w, kFieldHeading), 359.9, 0.01);
  EXPECT_NEAR(wideTrack.Value(w, kFieldBank), (w % 61) - 30.0, 0.005);
  EXPECT_NEAR(wideTrack.Value(w, kFieldPitch), -12.3, 0.005);
  EXPECT_DOUBLE_EQ(wideTrack.Value(w, kFieldSlip), -56);
  EXPECT_NEAR(wideTrack.Value(w, kFieldTurnRate), 32, 0.05);
  EXPECT_DOUBLE_EQ(wideTrack.Value(w, kFieldTc1 + 11), 661);
  EXPECT_NEAR(wideTrack.Value(w, kFieldLatitude), 47.04321, 1e-7);

  // One sample more than a track takes: the file is refused as a whole.
  std::string tooLong = "time,altitude\n";
  for (std::size_t k = 0; k <= kMostFlightSamples; ++k) tooLong += std::to_string(k) + ",1000\n";
  FlightTrack refused;
  ReadFlight(tooLong, refused);
  EXPECT_TRUE(refused.tooLong);
}

TEST_F(FlightReplay, QnhMovesTheReplayedAltitudeAsAnAltimeterSetting) {
  // The file's pressure altitude refers to 1013.25 hPa; the instrument's QNH
  // moves the readout by about 28 ft per hPa, as an altimeter's setting.
  struct Case {
    int hpa;         // QNH above the standard
    double feet;     // the readout for a 3000 ft pressure altitude
  };
  const Case cases[] = {{0, 3000}, {5, 3140}, {-5, 2860}, {-20, 2440}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "QNH " << c.hpa << " hPa from the standard");
    Core.Qnh = static_cast<uint16_t>(kQnhStandard + 8 * c.hpa);
    FlightSample v;
    v.Set(kFieldAltitude, 3000);
    ApplyFlightValues(v, false);
    EXPECT_EQ(Adc.PressureSlider[0], StaticSliderForAltitude(3000, kQnhStandard, Cfg.E2AltimeterCal))
        << "the static pressure does not depend on the QNH";
    Settle();
    EXPECT_NEAR(Air.Altitude, c.feet, 20);
  }
}

TEST_F(FlightReplay, ClimbSignalGivesTheClimbRateExactly) {
  // Over climb rates, altitudes (slopes), VSI calibrations and drift
  // corrections: the climb rate the instrument settles at is the one asked
  // for within half a step of its resolution.
  const double rates[] = {-3000, -1000, -250, -10, 0, 10, 120, 500, 1000, 2500, 12000};
  const uint16_t slopes[] = {751, 1204, 2941};
  const uint16_t cals[] = {100, 70, 135};
  const int8_t drifts[] = {0, 47, -63};
  for (double fpm : rates)
    for (uint16_t slope : slopes)
      for (uint16_t cal : cals)
        for (int8_t drift : drifts) {
          SCOPED_TRACE(::testing::Message() << fpm << " fpm, slope " << slope << ", cal " << cal << ", drift " << int{drift});
          const int32_t signal = ClimbSignalForRate(fpm, slope, Cfg.E2VsiZero, cal, drift);
          ASSERT_GE(signal, 0);
          ASSERT_LE(signal, 4095);
          bool climbing = false;
          const uint32_t rate = SettledClimbRate(signal, slope, Cfg.E2VsiZero, cal, drift, climbing);
          // One count of the climb signal after the calibration moves the
          // rate by slope / 66; a calibration above 100 skips counts.
          const double step = std::ceil(std::ceil(cal / 100.0) * slope / 66.0) + 1;
          const double wanted = std::min(std::fabs(fpm), 9999.0);
          EXPECT_LE(std::fabs(rate - wanted), step / 2 + 1) << "shown " << rate;
          if (rate > 0) {
            EXPECT_EQ(climbing, fpm > 0);
          }
        }
}

TEST_F(FlightReplay, ClimbOfTheFileThroughTheInstrument) {
  // A steady 1000 fpm climb and descent: the VSI shows them within one step
  // of its resolution (the leaky climb channel alone showed about 20 fpm).
  struct Case {
    double fpm;
    uint8_t climbing;
  };
  for (const Case c : {Case{1000, 1}, Case{-1000, 0}, Case{0, 0}}) {
    SCOPED_TRACE(::testing::Message() << c.fpm << " fpm");
    for (int i = 0; i < 40; ++i) {
      FlightSample v;
      v.Set(kFieldAltitude, 3000 + c.fpm * i / 120);  // half-second steps
      v.Set(kFieldVertical, c.fpm);
      ApplyFlightValues(v, false);
      HalfSecondStep();
    }
    const double step = std::ceil(std::ceil(Cfg.E2VsiCal / 100.0) * Air.AltitudeSlope / 66.0) + 1;
    EXPECT_NEAR(Air.ClimbRate, std::fabs(c.fpm), step);
    if (c.fpm != 0) {
      EXPECT_EQ(Air.Climbing, c.climbing);
    }
  }
  // Without a vertical speed the signal follows the static pressure again.
  FlightSample v;
  v.Set(kFieldAltitude, 3000);
  ApplyFlightValues(v, false);
  EXPECT_EQ(Adc.ClimbSignal, -1);
}

TEST_F(FlightReplay, ClimbSignalIsDrivenOnlyWhileTheFlightMoves) {
  FlightTrack track;
  ASSERT_TRUE(ReadCsv("time,altitude,vs\n0,1000,600\n60,1600,600\n", track));
  Player.Track = track;
  Player.Loaded = true;
  struct Step {
    const char* what;
    void (*act)();
    bool driven;
  };
  const Step steps[] = {
      {"play", [] { PlayFlight(1); }, true},
      {"pause", [] { PauseFlight(true); }, false},
      {"seek while paused", [] { SeekFlight(30); }, false},
      {"resume", [] { PauseFlight(false); FlightPlayerTick(); }, true},
      {"stop", [] { StopFlight(); }, false},
      {"play to the end", [] { PlayFlight(1); SeekFlight(59.99); FlightPlayerTick(); }, false},
  };
  for (const Step& step : steps) {
    step.act();
    EXPECT_EQ(Adc.ClimbSignal >= 0, step.driven) << step.what;
  }
}

TEST_F(FlightReplay, ValuesGoThroughTheSensorWindows) {
  FlightSample v;
  v.Set(kFieldAltitude, 2000);
  v.Set(kFieldAirspeed, 80);
  v.Set(kFieldHeading, 365.4);
  v.Set(kFieldBank, -250);   // beyond the slider: its end
  v.Set(kFieldPitch, 4.6);
  v.Set(kFieldTurnRate, 31);
  v.Set(kFieldSlip, 12);
  v.Set(kFieldRpm, 5000);
  v.Set(kFieldTc1 + 5, 700);
  v.Set(kFieldFuelFlow, 20);
  ApplyFlightValues(v, true);
  EXPECT_EQ(Adc.PressureSlider[0], StaticSliderForAltitude(2000, kQnhStandard, Cfg.E2AltimeterCal));
  EXPECT_EQ(Adc.PressureSlider[1], PitotSliderForAirspeed(80, Cfg.E2AsiZero, Cfg.E2AirspeedCal));
  EXPECT_EQ(Sensors.Form5ScrollBar[5], 5);
  EXPECT_EQ(Sensors.Form5ScrollBar[2], -180);
  EXPECT_EQ(Sensors.Form5ScrollBar[4], 5);
  EXPECT_EQ(Mailbox.AttitudeHeading, 5);
  EXPECT_EQ(Mailbox.AttitudeBank, -180);
  EXPECT_EQ(Mailbox.AttitudeTurnRate, 31);
  EXPECT_EQ(Mailbox.AttitudeSlip, 12);
  EXPECT_EQ(Sensors.Form3ScrollBar[5], 700) << "thermocouple 6";
  // The engine unit is off, so the player hands the records over itself;
  // the instrument shows the rpm the file asked for.
  ASSERT_EQ(Mailbox.EngineRecord3[0], 3);
  ProcessEngineData();
  HalfSecondStep();
  EXPECT_NEAR(Air.EngineRpm, 5000, 5000 * 0.01);
}

}  // namespace
}  // namespace kelva
