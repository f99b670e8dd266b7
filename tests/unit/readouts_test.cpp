// Readout items: the text of every readout for representative values, the
// blinking flight time, the ICE warning with its alarm, and the unit words.
#include <gtest/gtest.h>

#include <functional>

#include "hardware/display.h"
#include "instrument/core/air_data.h"
#include "instrument/core/firmware.h"
#include "instrument/core/flight_log.h"
#include "instrument/core/settings.h"
#include "instrument/display/primitives.h"
#include "instrument/display/readouts.h"
#include "item_trace.h"
#include "test_host.h"

namespace kelva {
namespace {

using testing::PlaceItem;
using testing::Sym;

// Exercises the readout routines by placing an item at a known grid spot, setting the shared Air,
// Flight, Core and Cfg state, calling the item's update routine and comparing the text the display
// trace recorded at that spot. SetUp selects feet, millibar, miles and Celsius, enables every
// alarm and gives the engine data a nonzero timeout, so each test starts from those conditions
// unless it changes them. The ice tests also check the alarm flags and lamp request, and the
// unit-word test checks graphic text writes instead of character writes.
constexpr uint32_t kFeet = 1u << 0;
constexpr uint32_t kMillibar = 1u << 1;
constexpr uint32_t kMiles = 1u << 2;
constexpr uint32_t kKilometres = 1u << 3;
constexpr uint32_t kCelsius = 1u << 5;

class ReadoutsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Because kKilometres is clear and kMiles is set, speeds read in mph and altitudes in feet.
    Cfg.E2OptionBits = kFeet | kMillibar | kMiles | kCelsius;
    // IceWarningBand shows that clearing bit 13 (0xDFFF) stops the ice warning, so every bit is
    // set here.
    Cfg.E2AlarmEnables = 0xFFFF;
    // A zero timeout suppresses the ice warning, as IceWarningBand checks.
    Core.EngineDataTimeout = 10;
  }

  testing::TestHost host;
  // At(column, row) returns the text last written at that spot, and WriteAt returns the whole
  // write, including its double-height flag.
  testing::DisplayTrace trace;
};

TEST_F(ReadoutsTest, ReadoutTexts) {
  struct Case {
    const char* what;
    int item;
    // Each lambda sets only the fields its case needs, and state carries over between cases, so
    // "glide ratio blanked" keeps Climbing from the case before it.
    std::function<void()> set;
    void (*update)();
    std::string expected;
  };
  const Case cases[] = {
      {"density altitude", 19,
       [] {
         Air.Altitude = 5000;
         Air.AltitudeClamped = 5000;
         // A raw value minus 123 gives degrees Celsius, so 143 is 20 °C. A raw value of 0 means
         // there is no probe, which shows " Temp?".
         Air.AmbientTempRaw = 143;
       },
       UpdateDensityAlt, " 6779" + Sym(158)},
      {"density altitude without probe", 19, [] { Air.AmbientTempRaw = 0; }, UpdateDensityAlt, " Temp?"},
      {"clock", 21,
       [] {
         Flight.ClockHour = 9;
         Flight.ClockMinute = 5;
       },
       UpdateClock, "09:05"},
      {"glide ratio", 23,
       [] {
         // The ratio is held in tenths, so 85 shows as 8.5.
         Air.GlideRatio = 85;
         Air.Climbing = 0;
       },
       UpdateGlideRatio, " " + Sym(175) + " 8.5"},
      {"climb ratio", 23,
       [] {
         Air.GlideRatio = 85;
         Air.Climbing = 1;
       },
       UpdateGlideRatio, " " + Sym(174) + " 8.5"},
      {"largest glide ratio", 23,
       [] {
         // 900 is the largest ratio shown and fills the width as "90.0", losing the leading space.
         // 901 blanks all six characters.
         Air.GlideRatio = 900;
         Air.Climbing = 0;
       },
       UpdateGlideRatio, Sym(175) + " 90.0"},
      {"glide ratio blanked", 23, [] { Air.GlideRatio = 901; }, UpdateGlideRatio, "      "},
      {"ambient temperature", 24, [] { Air.AmbientTempRaw = 143; }, UpdateAmbientTemp, " +20" + Sym(160)},
      {"air distance", 25, [] { Flight.AirDistanceSum = 720 * 123; }, UpdateAirDistance, "12.3" + Sym(172)},
      {"voltage", 26, [] { Air.SupplyVoltage = 138; }, UpdateVoltage, "13.8V"},
      {"maintenance", 27, [] { Flight.MaintHours = 25; }, UpdateMaintenance, " 25h"},
      {"hobbs", 28,
       [] {
         // The hundreds and the hours are joined into four digits, so 1 and 23 give "0123".
         Flight.HobbsHundreds = 1;
         Flight.HobbsHours = 23;
         Flight.HobbsMinutes = 45;
       },
       UpdateHobbs, "0123:45"},
      {"fuel range not available", 29, [] { Air.FuelRange = 65535; }, UpdateFuelRange, "  ??" + Sym(172)},
      {"endurance", 30, [] { Air.FuelEndurance = 125; }, UpdateEndurance, " 2:05"},
      {"endurance not available", 30, [] { Air.FuelEndurance = 65535; }, UpdateEndurance, "   ??"},
      {"qnh", 31, [] { Core.Qnh = 8104; }, DrawQnh, "1013 "},
      {"true airspeed", 32, [] { Air.TrueAirspeed = 100; }, UpdateTas, "100"},
      {"stopwatch below an hour", 33,
       [] {
         Flight.StopwatchHours = 0;
         Flight.StopwatchMinutes = 3;
         Flight.StopwatchSeconds = 7;
       },
       UpdateStopwatch, "03:07"},
      {"stopwatch past an hour", 33,
       [] {
         // From one hour on, the readout shows hours and minutes and drops the seconds: 1:03:07
         // gives "01:03".
         Flight.StopwatchHours = 1;
         Flight.StopwatchMinutes = 3;
         Flight.StopwatchSeconds = 7;
       },
       UpdateStopwatch, "01:03"},
      {"g-force", 37, [] { Air.GForce = 0x0180; }, UpdateGForce, "1.49"},
  };
  for (const Case& c : cases) {
    // Every case uses column 4, row 100, so the expectation always reads the same spot.
    PlaceItem(c.item, 4, 100);
    c.set();
    // Clearing after set() leaves only the update's own writes in the trace.
    trace.Clear();
    c.update();
    EXPECT_EQ(trace.At(4, 100), c.expected) << c.what;
  }
}

TEST_F(ReadoutsTest, AmbientPressureShowsTheStaticChannelInEitherUnit) {
  // Readings of the 12-bit static channel: sea level, the channel's ends.
  struct Case {
    // The channel is 12 bits wide, so readings run from 0 to 4095.
    uint16_t reading;
    const char* hectopascal;
    const char* inches;
  };
  const Case cases[] = {
      {3346, "1012 ", "29.88"},
      {0, " 105 ", " 3.10"},
      {4095, "1215 ", "35.88"},
  };
  PlaceItem(20, 4, 100);
  for (const Case& c : cases) {
    Air.StaticReading = c.reading;
    // Each reading is drawn twice, once with the millibar bit set and once with it clear, to cover
    // both units.
    Cfg.E2OptionBits |= kMillibar;
    trace.Clear();
    UpdateAirPressure();
    EXPECT_EQ(trace.At(4, 100), c.hectopascal) << c.reading;
    Cfg.E2OptionBits &= ~kMillibar;
    trace.Clear();
    UpdateAirPressure();
    EXPECT_EQ(trace.At(4, 100), c.inches) << c.reading;
  }
}

TEST_F(ReadoutsTest, VariantBitZeroWritesDoubleHeightAndHiddenReadoutsDrawNothing) {
  // Variant 1 sets bit zero, which makes the endurance text a single double-height write.
  PlaceItem(30, 4, 100, 1);
  Air.FuelEndurance = 125;
  UpdateEndurance();
  ASSERT_EQ(trace.writes.size(), 1u);
  EXPECT_TRUE(trace.writes[0].doubleHeight);

  // Item option 0x10 keeps density altitude from drawing anything.
  Cfg.E2ItemOptions[19] = 0x10;  // page 2 only
  trace.Clear();
  UpdateDensityAlt();
  EXPECT_TRUE(trace.writes.empty());
}

TEST_F(ReadoutsTest, FlightTimeBlinksOnlyDuringAFlight) {
  PlaceItem(22, 4, 125);
  Flight.FlightHours = 1;
  Flight.FlightMinutes = 5;
  struct Case {
    uint8_t inFlight, phase;
    const char* expected;
  };
  // Only the combination of being in flight and blink phase 1 blanks the time.
  const Case cases[] = {{0, 0, " 1:05"}, {0, 1, " 1:05"}, {1, 0, " 1:05"}, {1, 1, "     "}};
  for (const Case& c : cases) {
    Core.InFlight = c.inFlight;
    Core.BlinkPhase = c.phase;
    UpdateFlightTime();
    EXPECT_EQ(trace.At(4, 125), c.expected) << int(c.inFlight) << int(c.phase);
  }
}

TEST_F(ReadoutsTest, IceWarningAlternatesWithTheTemperatureAndLightsTheLamp) {
  PlaceItem(38, 10, 200);
  // This is 2 °C, inside the warning band.
  Air.AmbientTempRaw = 123 + 2;
  Core.BlinkPhase = 0;
  UpdateIce();
  const testing::DisplayTrace::Write* w = trace.WriteAt(10, 200);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->text, "ICE WARN");
  EXPECT_TRUE(w->doubleHeight);
  EXPECT_EQ(Core.AlarmFlags & kAlarmIce, kAlarmIce);
  EXPECT_EQ(Core.AlarmLampRequest & kAlarmIce, kAlarmIce);
  // The double-height mode is reset after the warning so later writes are normal height.
  EXPECT_EQ(Lcd.DoubleHeight, 0);

  Core.BlinkPhase = 1;
  UpdateIce();
  w = trace.WriteAt(10, 200);
  EXPECT_EQ(w->text, "    2" + Sym(160) + "  ");
  EXPECT_FALSE(w->doubleHeight);
  EXPECT_EQ(Core.AlarmFlags & kAlarmIce, kAlarmIce) << "the alarm stays on between the warnings";

  // At 10 °C, outside the band, the alarm clears and the temperature shows on its own.
  Air.AmbientTempRaw = 123 + 10;
  UpdateIce();
  EXPECT_EQ(trace.At(10, 200), "   10" + Sym(160) + "  ");
  EXPECT_EQ(Core.AlarmFlags & kAlarmIce, 0);
}

TEST_F(ReadoutsTest, IceWarningBand) {
  PlaceItem(38, 10, 200);
  struct Case {
    int celsius;
    uint8_t dataTimeout;
    uint16_t enables;
    bool warns;
  };
  // The warning band runs from -3 °C to 5 °C inclusive. A zero data timeout or a cleared alarm bit
  // 13 prevents the warning even at 2 °C.
  const Case cases[] = {{-4, 10, 0xFFFF, false}, {-3, 10, 0xFFFF, true},  {5, 10, 0xFFFF, true},
                        {6, 10, 0xFFFF, false},  {2, 0, 0xFFFF, false},   {2, 10, 0xDFFF, false}};
  for (const Case& c : cases) {
    Air.AmbientTempRaw = static_cast<uint8_t>(123 + c.celsius);
    Core.EngineDataTimeout = c.dataTimeout;
    Cfg.E2AlarmEnables = c.enables;
    Core.AlarmFlags = kAlarmIce;  // a warning from before is cleared when it no longer applies
    Core.BlinkPhase = 0;
    UpdateIce();
    EXPECT_EQ(trace.At(10, 200) == "ICE WARN", c.warns) << c.celsius;
    EXPECT_EQ((Core.AlarmFlags & kAlarmIce) != 0, c.warns) << c.celsius;
  }
}

TEST_F(ReadoutsTest, IceReadoutWithoutProbeAndInFahrenheit) {
  PlaceItem(38, 10, 200);
  Air.AmbientTempRaw = 0;
  UpdateIce();
  EXPECT_EQ(trace.At(10, 200), "   ??" + Sym(160) + "  ");
  EXPECT_EQ(Core.AlarmFlags & kAlarmIce, 0);

  // In Fahrenheit, 2 °C is shown as 35, while OutsideAirTemp keeps the Celsius value.
  Cfg.E2OptionBits &= ~kCelsius;
  Air.AmbientTempRaw = 123 + 2;
  Core.BlinkPhase = 1;
  UpdateIce();
  EXPECT_EQ(trace.At(10, 200), "   35" + Sym(161) + "  ");
  EXPECT_EQ(Readouts.OutsideAirTemp, 2);
  EXPECT_EQ(Readouts.OutsideAirTempShown, 35);
}

TEST_F(ReadoutsTest, UnitWordsFollowTheUnitOptions) {
  PlaceItem(34, 24, 80);
  PlaceItem(35, 13, 80);
  PlaceItem(36, 37, 80);
  struct Case {
    uint32_t options;
    std::vector<std::string> words;
  };
  // Kilometres alone gives metric words. Feet without miles gives knots for the airspeed.
  const Case cases[] = {{kFeet | kMiles, {" feet ", "mph", "fpm"}},
                        {kKilometres, {"meters", "km/h", "mps"}},
                        {kFeet, {" feet ", "knots", "fpm"}}};
  for (const Case& c : cases) {
    Cfg.E2OptionBits = c.options;
    trace.Clear();
    DrawAltUnitWord();
    DrawAsiUnitWord();
    DrawVsiUnitWord();
    EXPECT_EQ(trace.GraphTexts(), c.words);
  }
  // After the loop, the trace holds only the last case's three writes.
  ASSERT_EQ(trace.graphs.size(), 3u);
  // The graphic x is the item's column times 8, while y is the row unchanged.
  EXPECT_EQ(trace.graphs[0].x, 24 * 8);
  EXPECT_EQ(trace.graphs[0].y, 80);

  // Item option 0 hides the airspeed unit word, so nothing is drawn.
  Cfg.E2ItemOptions[35] = 0;
  trace.Clear();
  DrawAsiUnitWord();
  EXPECT_TRUE(trace.graphs.empty());
}

}  // namespace
}  // namespace kelva
