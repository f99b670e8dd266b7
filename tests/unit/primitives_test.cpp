// Formatters, unit symbols, big digits, text bars, gauge outlines and marks,
// sine/cosine and alarm bits of the application's drawing primitives.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "hardware/display.h"
#include "instrument/core/air_data.h"
#include "instrument/core/firmware.h"
#include "instrument/core/flight_log.h"
#include "instrument/core/settings.h"
#include "instrument/display/primitives.h"
#include "display_trace.h"
#include "test_host.h"

namespace kelva {
namespace {

using kelva::testing::TestHost;

// Option bits as the tests set them.
constexpr uint32_t kFeet = 1u << 0;
constexpr uint32_t kMillibar = 1u << 1;
constexpr uint32_t kMiles = 1u << 2;
constexpr uint32_t kKm = 1u << 3;
constexpr uint32_t kTurbine = 1u << 4;
constexpr uint32_t kCelsius = 1u << 5;
constexpr uint32_t kDecimalHours = 1u << 8;
constexpr uint32_t kPsi = 1u << 10;
constexpr uint32_t kTrueHeading = 1u << 12;
constexpr uint32_t kLongFuelFlow = 1u << 13;

// Builds a Text40 from a std::string for the formatters that take text.
Text40 T(const std::string& s) {
  Text40 t;
  t.assign(s);
  return t;
}

std::string S(const Text40& t) { return t.str(); }

// True once the display emulation paints pixels; the pixel checks below
// skip themselves while it does not.
bool DisplayPaints() {
  // Draws one pixel at (319, 239) with a one-pixel pen and reads it back from the graph layer. The
  // screen is cleared again so the probe leaves nothing behind for the test.
  Lcd.PenOn = 1;
  Lcd.LineWidth = 1;
  SetGraphCursor(319, 239);
  LineTo(319, 239);
  bool paints = GraphPixel(319, 239) == kBlack;
  ClearScreen();
  return paints;
}

// GTEST_SKIP returns from the function it is written in, so this macro must stand in the test body
// itself, not inside a helper.
#define REQUIRE_PAINTING_DISPLAY() \
  if (!DisplayPaints()) GTEST_SKIP() << "display emulation does not paint pixels yet"

// ---------------------------------------------------------------------------
// Formatters

struct FormatCase {
  // The label printed when a case fails.
  const char* what;
  // Written to Cfg.E2OptionBits before setup runs, so setup can still change single settings.
  uint32_t options;
  std::function<void()> setup;
  std::function<Text40()> format;
  std::string expected;
};

TEST(FormatTest, FixedWidthTextsWithUnitsAndInvalidValues) {
  auto none = [] {};
  // Fuel levels go in as litres: under units 3 and 4, 139 l shows as 100 kg and 63 l as 100 lbs.
  auto fuelUnits = [](uint8_t u) { return [u] { Cfg.E2FuelUnits = u; }; };
  // Manifold pressure goes in as millibar: 1013 shows as 1.01 bar, 14.6 PSI or 29.8 inHg. Texts
  // shorter than four characters are centred, so 5 becomes " 5  ".
  auto mapUnits = [](uint8_t u) { return [u] { Cfg.E2MapUnits = u; }; };
  // Makes FormatFuelFlow show a number: the gauge is on page 1 and EngineDataTimeout is nonzero,
  // and each of the two dashed cases leaves one of these out. Flows are in hundredths, so 123
  // shows as 1.23. A fifth digit pushes out the decimals: 12345 shows as "123." in four
  // characters, or as 123 in five with kLongFuelFlow.
  auto flow = [](uint16_t f) {
    return [f] {
      Cfg.E2ItemOptions[6] = 0x01;  // fuel flow gauge on page 1
      Core.EngineDataTimeout = 6;
      Air.FuelFlow = f;
    };
  };
  // In the m/s cases the text is ClimbRate / 200: 2469 gives 12.345, shown as 12.3, and 32000
  // gives 160. In feet the value is rounded down to tens, so 1234 shows as 1230.
  auto climb = [](uint32_t r) { return [r] { Air.ClimbRate = r; }; };
  // Sets the signed altitude and its clamped copy, which is 0 for any negative altitude;
  // FormatAltitude(1) reads the clamped copy.
  auto altitude = [](int32_t feet) {
    return [feet] {
      Air.Altitude = feet;
      Air.AltitudeClamped = static_cast<uint16_t>(feet < 0 ? 0 : feet);
    };
  };
  // For formatters that write Lcd.TextBuffer instead of returning text. The buffer is seeded with
  // "untouched" so a call that writes nothing shows. FormatPressure works this way: 45 shows as
  // 4.5b and 150 as 015b.
  auto buffer = [](std::function<void()> draw) {
    return [draw] {
      Lcd.TextBuffer.assign("untouched");
      draw();
      return Lcd.TextBuffer;
    };
  };
  // Passed as the prefix code; it appears as byte 0xAE in the expected ratio texts.
  const uint8_t kPrefixUp = 174;

  // Worked values: TwoDigits(300) keeps the low byte, 300 - 256 = 44. FormatInt keeps five
  // characters, so 1234567 becomes 12345 padded to width 6. Speeds go in as mph and are cut down,
  // so 100 shows as 160 km/h or 86 kn. Ambient readings are degrees Celsius plus 123, so 100 gives
  // -23 C, which is -9.4 F and shows as -9.
  const std::vector<FormatCase> cases = {
      {"PadLeft cuts a longer text", 0, none, [] { return PadLeft(T("12345"), 3); }, "123"},
      {"PadLeft pads a shorter text", 0, none, [] { return PadLeft(T("7"), 3); }, "  7"},
      {"FormatInt negative", 0, none, [] { return FormatInt(-12, 4); }, " -12"},
      {"FormatInt keeps 5 characters", 0, none, [] { return FormatInt(1234567, 6); }, " 12345"},
      {"FormatInt6 keeps 6 characters", 0, none, [] { return FormatInt6(1234567, 6); }, "123456"},
      {"TwoDigits zero in front", 0, none, [] { return TwoDigits(5); }, "05"},
      {"TwoDigits low byte, cut to 2", 0, none, [] { return TwoDigits(300); }, "44"},
      {"TwoDigits three digits cut", 0, none, [] { return TwoDigits(123); }, "12"},
      {"FormatMinutes 59 decimal", kDecimalHours, none, [] { return FormatMinutes(59); }, "99"},
      {"FormatMinutes 5 minutes", 0, none, [] { return FormatMinutes(5); }, "05"},
      {"FormatMinutes 5 decimal", kDecimalHours, none, [] { return FormatMinutes(5); }, "08"},
      {"TimeSeparator minutes", 0, none, [] { return TimeSeparator(); }, ":"},
      {"TimeSeparator decimal", kDecimalHours, none, [] { return TimeSeparator(); }, "."},
      {"FormatFixed 1 + 128/256", 0, none, [] { return FormatFixed(0x00018000); }, "1.49"},
      {"FormatFixed 1 + 5/256", 0, none, [] { return FormatFixed(0x00010500); }, "1.01"},
      {"FormatFixed 1 + 0", 0, none, [] { return FormatFixed(0x00010000); }, "1.00"},
      {"FormatFixed cut at 5", 0, none, [] { return FormatFixed(0x007BFF00); }, "123.9"},
      {"FormatRatio single digit", 0, none, [&] { return FormatRatio(7, kPrefixUp, 5); }, " \xAE 07"},
      {"FormatRatio three digits", 0, none, [&] { return FormatRatio(123, kPrefixUp, 5); }, "\xAE 123"},
      {"FormatVoltage out of range", 0, none, [] { return FormatVoltage(255); }, "OVERV"},
      {"FormatVoltage 9.5", 0, none, [] { return FormatVoltage(95); }, " 9.5V"},
      {"FormatVoltage 13.8", 0, none, [] { return FormatVoltage(138); }, "13.8V"},
      {"FormatAmbientTemp no sensor", kCelsius, none, [] { return FormatAmbientTemp(0, 4); }, "  ??"},
      {"FormatAmbientTemp no sensor, no width", kCelsius, none, [] { return FormatAmbientTemp(0, 0); }, "??"},
      {"FormatAmbientTemp 0 C", kCelsius, none, [] { return FormatAmbientTemp(123, 4); }, "  +0"},
      {"FormatAmbientTemp -23 C", kCelsius, none, [] { return FormatAmbientTemp(100, 4); }, " -23"},
      {"FormatAmbientTemp +27 C no width", kCelsius, none, [] { return FormatAmbientTemp(150, 0); }, "+27"},
      {"FormatAmbientTemp 32 F", 0, none, [] { return FormatAmbientTemp(123, 4); }, " +32"},
      {"FormatAmbientTemp -9 F truncates", 0, none, [] { return FormatAmbientTemp(100, 4); }, "  -9"},
      {"FormatAmbientTemp F without width", 0, none, [] { return FormatAmbientTemp(123, 0); }, "32"},
      {"FormatEngineTemp C", kCelsius, none, [] { return FormatEngineTemp(100); }, " 100"},
      {"FormatEngineTemp F", 0, none, [] { return FormatEngineTemp(100); }, " 212"},
      {"FormatAltitude signed feet", kFeet, altitude(-350), [] { return FormatAltitude(0); }, " -350"},
      {"FormatAltitude metres", 0, altitude(1000), [] { return FormatAltitude(0); }, "  304"},
      {"FormatAltitude clamped below 0", kFeet, altitude(-350), [] { return FormatAltitude(1); }, "    0"},
      {"FormatAltitude clamped feet", kFeet, altitude(12500), [] { return FormatAltitude(1); }, "12500"},
      {"FormatAltitudeFeet metres", 0, none, [] { return FormatAltitudeFeet(3281); }, " 1000"},
      {"FormatAirspeed mph", kMiles, none, [] { return FormatAirspeed(100); }, "100"},
      {"FormatAirspeed km/h", kKm, none, [] { return FormatAirspeed(100); }, "160"},
      {"FormatAirspeed knots", 0, none, [] { return FormatAirspeed(100); }, " 86"},
      {"FormatDistance unknown", kMiles, none, [] { return FormatDistance(65535, true); }, "  ??"},
      {"FormatDistance unknown, whole", kKm, none, [] { return FormatDistance(65535, false); }, "  ??"},
      {"FormatDistance tenths", kMiles, none, [] { return FormatDistance(12, true); }, " 1.2"},
      {"FormatDistance whole km", kKm, none, [] { return FormatDistance(100, false); }, " 160"},
      {"FormatDistance whole nm", 0, none, [] { return FormatDistance(100, false); }, "  86"},
      {"FormatDistance 5 digits in tenths", kKm, none, [] { return FormatDistance(40000, true); }, "6436"},
      {"FormatTenths one digit", 0, none, [] { return FormatTenths(T("5")); }, " 0.5"},
      {"FormatTenths two digits", 0, none, [] { return FormatTenths(T("12")); }, " 1.2"},
      {"FormatTenths three digits", 0, none, [] { return FormatTenths(T("123")); }, "12.3"},
      {"FormatTenths four digits", 0, none, [] { return FormatTenths(T("1234")); }, " 123"},
      {"FormatFuelLevel liters", 0, none, [] { return FormatFuelLevel(50, 0); }, "  50"},
      {"FormatFuelLevel US gallons", 0, fuelUnits(1), [] { return FormatFuelLevel(50, 0); }, "13.1"},
      {"FormatFuelLevel IMP leading point", 0, fuelUnits(2), [] { return FormatFuelLevel(1, 0); }, " 0.2"},
      {"FormatFuelLevel kg", 0, fuelUnits(3), [] { return FormatFuelLevel(139, 0); }, " 100"},
      {"FormatFuelLevel lbs", 0, fuelUnits(4), [] { return FormatFuelLevel(63, 0); }, " 100"},
      {"FormatFuelFlow gauge not shown", 0, [] { Core.EngineDataTimeout = 6; },
       [] { return FormatFuelFlow(); }, "  --"},
      {"FormatFuelFlow engine data lost", 0,
       [&] {
         // The same visible gauge as flow(500), but with EngineDataTimeout back at 0, so the text
         // is dashes.
         flow(500)();
         Core.EngineDataTimeout = 0;
       },
       [] { return FormatFuelFlow(); }, "  --"},
      {"FormatFuelFlow short 3 digits", 0, flow(123), [] { return FormatFuelFlow(); }, "1.23"},
      {"FormatFuelFlow short 1 digit", 0, flow(5), [] { return FormatFuelFlow(); }, "0.05"},
      {"FormatFuelFlow short 4 digits", 0, flow(1234), [] { return FormatFuelFlow(); }, "12.3"},
      {"FormatFuelFlow short 5 digits", 0, flow(12345), [] { return FormatFuelFlow(); }, "123."},
      {"FormatFuelFlow long 1 digit", kLongFuelFlow, flow(5), [] { return FormatFuelFlow(); }, " 0.05"},
      {"FormatFuelFlow long 3 digits", kLongFuelFlow, flow(123), [] { return FormatFuelFlow(); }, " 1.23"},
      {"FormatFuelFlow long 4 digits", kLongFuelFlow, flow(1234), [] { return FormatFuelFlow(); }, " 12.3"},
      {"FormatFuelFlow long 5 digits", kLongFuelFlow, flow(12345), [] { return FormatFuelFlow(); }, "  123"},
      {"FormatFuelFlow US gallons", 0,
       [&] {
         // 3786 hundredths of a litre per hour, 37.86 l/h, is 10.0 US gallons per hour.
         flow(3786)();
         Cfg.E2FuelUnits = 1;
       },
       [] { return FormatFuelFlow(); }, "10.0"},
      {"FormatFuelUsed turbine liters", kTurbine,
       [] {
         Cfg.E2FuelKFactor = 7000;
         Flight.FuelUsed = 70000;
       },
       [] { return FormatFuelUsed(); }, "10.0"},
      {"FormatFuelUsed injector liters", 0,
       [] {
         Cfg.E2FuelKFactor = 7000;
         Air.InjectorDivisor = 70000;
         Flight.FuelUsed = 70000;
       },
       [] { return FormatFuelUsed(); }, " 1.0"},
      {"FormatFuelUsed turbine US gallons", kTurbine,
       [] {
         // 10.0 litres is 2.64 US gallons, shown as 2.6.
         Cfg.E2FuelKFactor = 7000;
         Cfg.E2FuelUnits = 1;
         Flight.FuelUsed = 70000;
       },
       [] { return FormatFuelUsed(); }, " 2.6"},
      {"FormatFuelUsed without divisor", 0, [] { Flight.FuelUsed = 70000; }, [] { return FormatFuelUsed(); },
       "  ??"},
      {"FormatBaro hPa", kMillibar, none, [] { return FormatBaro(8104); }, "1013 "},
      {"FormatBaro inches Hg", 0, none, [] { return FormatBaro(8104); }, "29.91"},
      {"FormatVerticalSpeed feet", kFeet, climb(1234), [] { return FormatVerticalSpeed(); }, "1230"},
      {"FormatVerticalSpeed feet small", kFeet, climb(5), [] { return FormatVerticalSpeed(); }, "   0"},
      {"FormatVerticalSpeed m/s 4 digits", 0, climb(2469), [] { return FormatVerticalSpeed(); }, "12.3"},
      {"FormatVerticalSpeed m/s 3 digits", 0, climb(246), [] { return FormatVerticalSpeed(); }, "1.23"},
      {"FormatVerticalSpeed m/s small", 0, climb(10), [] { return FormatVerticalSpeed(); }, "0.05"},
      {"FormatVerticalSpeed m/s 5 digits", 0, climb(32000), [] { return FormatVerticalSpeed(); }, " 160"},
      {"FormatManifoldPressure millibar", 0, mapUnits(0), [] { return FormatManifoldPressure(1013); }, "1013"},
      {"FormatManifoldPressure bar", 0, mapUnits(1), [] { return FormatManifoldPressure(1013); }, "1.01"},
      {"FormatManifoldPressure PSI", 0, mapUnits(2), [] { return FormatManifoldPressure(1013); }, "14.6"},
      {"FormatManifoldPressure inches Hg", 0, mapUnits(3), [] { return FormatManifoldPressure(1013); }, "29.8"},
      {"FormatManifoldPressure short text centred", 0, mapUnits(0), [] { return FormatManifoldPressure(5); },
       " 5  "},
      {"FormatManifoldPressure two digits centred", 0, mapUnits(0), [] { return FormatManifoldPressure(50); },
       " 50 "},
      {"FormatPressure bar tenths", 0, none, buffer([] { FormatPressure(45); }), "4.5b"},
      {"FormatPressure bar whole", 0, none, buffer([] { FormatPressure(150); }), "015b"},
      {"FormatPressure bar 100", 0, none, buffer([] { FormatPressure(100); }), "10.0b"},
      {"FormatPressure bar small", 0, none, buffer([] { FormatPressure(5); }), "0.5b"},
      {"FormatPressure PSI", kPsi, none, buffer([] { FormatPressure(45); }), " 65\xB0"},
      {"EngineUnitFailText blink on", 0,
       [] {
         // With engine data lost and BlinkPhase 1 the buffer gets a four-character text. With
         // BlinkPhase left unset it gets Fail padded to width 6, and with data present it is not
         // written at all.
         Air.EngineDataLost = 1;
         Core.BlinkPhase = 1;
       },
       buffer([] { EngineUnitFailText(4); }), "KORU"},
      {"EngineUnitFailText blink off", 0, [] { Air.EngineDataLost = 1; }, buffer([] { EngineUnitFailText(6); }),
       "Fail  "},
      {"EngineUnitFailText data present", 0, none, buffer([] { EngineUnitFailText(4); }), "untouched"},
  };

  // Options go in before setup, which may then change single settings. Only after that is the
  // formatter called.
  for (const FormatCase& c : cases) {
    TestHost host;
    Cfg.E2OptionBits = c.options;
    c.setup();
    EXPECT_EQ(S(c.format()), c.expected) << c.what;
  }
}

// A reading of 130 sets the flag, and 0, which means no sensor, clears it.
TEST(FormatTest, AmbientTempMaintainsValidFlag) {
  TestHost host;
  Cfg.E2OptionBits = kCelsius;
  FormatAmbientTemp(130, 4);
  EXPECT_EQ(Prim.AmbientTempValid, 1);
  FormatAmbientTemp(0, 4);
  EXPECT_EQ(Prim.AmbientTempValid, 0);
}

// ShownAltitude holds the number in display units: 3281 ft is 1000 m, -500 ft is -152 m, and
// FormatAltitude(1) shows the clamped 0.
TEST(FormatTest, AltitudeAndAirspeedRememberTheShownValue) {
  TestHost host;
  Cfg.E2OptionBits = 0;  // metres, knots
  Air.Altitude = 3281;
  Air.AltitudeClamped = 3281;
  FormatAltitude(0);
  EXPECT_EQ(Prim.ShownAltitude, 1000);
  Air.Altitude = -500;
  Air.AltitudeClamped = 0;
  FormatAltitude(0);
  EXPECT_EQ(Prim.ShownAltitude, -152);
  FormatAltitude(1);
  EXPECT_EQ(Prim.ShownAltitude, 0);
  FormatAltitudeFeet(10000);  // the density altimeter's value leaves the tape alone
  EXPECT_EQ(Prim.ShownAltitude, 0);

  // 200 mph is 173.8 kn, kept as 173.
  FormatAirspeed(200);
  EXPECT_EQ(Prim.ShownAirspeed, 173);
}

TEST(FormatTest, FuelLevelOfAFailedSenderIsUnknownOnTheFlightScreen) {
  struct Case {
    uint8_t flightScreen, tankMode, fault1, fault2;
    int tank;
    const char* expected;
  };
  const Case cases[] = {
      {1, 0x00, 1, 0, 1, "  ??"},  // tank 1 from its failed sender
      {1, 0x00, 0, 1, 2, "  ??"},  // tank 2 from its failed sender
      {1, 0x01, 1, 0, 1, "  40"},  // tank 1 computed: sender not used
      {1, 0x02, 0, 1, 2, "  40"},  // tank 2 computed
      {1, 0x00, 0, 1, 1, "  40"},  // the other tank's sender failed
      {1, 0x00, 1, 1, 0, "  40"},  // no tank: no sender check
      {0, 0x00, 1, 1, 1, "  40"},  // menus show the number
  };
  for (const Case& c : cases) {
    TestHost host;
    Core.FlightScreenActive = c.flightScreen;
    Cfg.E2TankMode = c.tankMode;
    Air.FuelSender1Fault = c.fault1;
    Air.FuelSender2Fault = c.fault2;
    EXPECT_EQ(S(FormatFuelLevel(40, c.tank)), c.expected)
        << "screen " << int(c.flightScreen) << " mode " << int(c.tankMode) << " tank " << c.tank;
  }
}

TEST(FormatTest, ConvertersUseTheChosenUnits) {
  TestHost host;
  // What 100 litres and a flow of 10000 turn into for each fuel unit from 0 to 4.
  const uint32_t volume[5] = {100, 263, 219, 71, 158};
  const uint32_t flowRate[5] = {10000, 2641, 2199, 7194, 15873};
  for (uint8_t u = 0; u < 5; ++u) {
    Cfg.E2FuelUnits = u;
    EXPECT_EQ(ConvertFuelVolume(100), volume[u]) << int(u);
    EXPECT_EQ(ConvertFuelFlow(10000), flowRate[u]) << int(u);
  }
  // With both speed bits set the value stays as it is.
  Cfg.E2OptionBits = kMiles | kKm;
  EXPECT_EQ(ConvertSpeed(100), 100);
  Cfg.E2OptionBits = kKm;
  EXPECT_EQ(ConvertSpeed(100), 160);
  EXPECT_EQ(ConvertSpeed(65535), 65535);  // held at the top instead of wrapping
  Cfg.E2OptionBits = 0;
  EXPECT_EQ(ConvertSpeed(100), 86);
}

TEST(FormatTest, UnitSymbolsFollowTheOptions) {
  struct Case {
    uint32_t options;
    uint8_t fuelUnits;
    uint8_t alt, speed, climb, temp, distance, fuel, pressure;
  };
  // Apart from 'm' and 'B', the expected symbols are character codes above 127.
  const Case cases[] = {
      {kFeet | kMiles | kKm | kCelsius | kPsi, 0, 158, 159, 171, 160, 172, 162, 176},
      {kKm, 1, 'm', 169, 170, 161, 167, 163, 'B'},
      {0, 2, 'm', 166, 170, 161, 168, 163, 'B'},
      {kFeet | kTrueHeading, 3, 158, 166, 171, 161, 168, 164, 'B'},
      {0, 4, 'm', 166, 170, 161, 168, 165, 'B'},
  };
  for (const Case& c : cases) {
    TestHost host;
    Cfg.E2OptionBits = c.options;
    Cfg.E2FuelUnits = c.fuelUnits;
    SCOPED_TRACE(::testing::Message() << "options " << c.options << " fuel units " << int(c.fuelUnits));
    EXPECT_EQ(AltitudeUnitSymbol(), c.alt);
    EXPECT_EQ(SpeedUnitSymbol(), c.speed);
    EXPECT_EQ(ClimbUnitSymbol(), c.climb);
    EXPECT_EQ(TempUnitSymbol(), c.temp);
    EXPECT_EQ(DistanceUnitSymbol(), c.distance);
    EXPECT_EQ(FuelUnitSymbol(), c.fuel);
    EXPECT_EQ(PressureUnitSymbol(), c.pressure);
  }
}

// ---------------------------------------------------------------------------
// Airspeed alarms and alarm bits

TEST(PrimitivesAlarmTest, SetAlarmRequestsTheLampOnlyForNewAlarms) {
  // SetAlarm raises the lamp request only when none of the mask's bits was already set in
  // AlarmFlags. ClearAlarm drops the cleared bits from the lamp request as well as from the flags.
  TestHost host;
  SetAlarm(kAlarmEgt);
  EXPECT_EQ(Core.AlarmFlags, kAlarmEgt);
  EXPECT_EQ(Core.AlarmLampRequest, kAlarmEgt);

  Core.AlarmLampRequest = 0;  // a key acknowledged the lamp
  SetAlarm(kAlarmEgt);
  EXPECT_EQ(Core.AlarmLampRequest, 0) << "an active alarm does not flash the lamp again";
  SetAlarm(kAlarmEgt | kAlarmCht);
  EXPECT_EQ(Core.AlarmFlags, kAlarmEgt | kAlarmCht);
  EXPECT_EQ(Core.AlarmLampRequest, 0) << "one bit of the mask was already active";

  SetAlarm(kAlarmIce);
  EXPECT_EQ(Core.AlarmLampRequest, kAlarmIce) << "the high alarm bits reach the lamp too";
  EXPECT_EQ(Core.AlarmFlags, kAlarmEgt | kAlarmCht | kAlarmIce);

  ClearAlarm(kAlarmIce | kAlarmEgt);
  EXPECT_EQ(Core.AlarmFlags, kAlarmCht);
  EXPECT_EQ(Core.AlarmLampRequest, 0);
  SetAlarm(kAlarmIce);
  EXPECT_EQ(Core.AlarmLampRequest, kAlarmIce) << "a cleared alarm that returns flashes again";
}

TEST(PrimitivesAlarmTest, AirspeedAlarmsOnTheFlightScreen) {
  struct Case {
    const char* what;
    uint8_t flightScreen, inFlight;
    uint16_t enables, speed, vne;
    uint16_t startFlags, expectedFlags;
  };
  // Enable bit 0x0400 turns on the below-Vs alarm and 0x0800 the above-Vne alarm, as the two
  // disabled cases show. On the flight screen each call sets at most one of the two bits and
  // clears the other. Off the flight screen the flags are left as they were.
  const uint16_t kBoth = kAlarmBelowVs | kAlarmAboveVne;
  const Case cases[] = {
      {"below VS in flight", 1, 1, 0x0C00, 20, 120, 0, kAlarmBelowVs},
      {"above Vne in flight", 1, 1, 0x0C00, 130, 120, kAlarmBelowVs, kAlarmAboveVne},
      {"between the limits", 1, 1, 0x0C00, 80, 120, kBoth, 0},
      {"at VS exactly", 1, 1, 0x0C00, 30, 120, 0, 0},
      {"low alarm disabled", 1, 1, 0x0800, 20, 120, kAlarmBelowVs, 0},
      {"overspeed disabled", 1, 1, 0x0400, 130, 120, kAlarmAboveVne, 0},
      {"on the ground", 1, 0, 0x0C00, 20, 120, kBoth, 0},
      {"Vne above 255 mph", 1, 1, 0x0C00, 310, 300, 0, kAlarmAboveVne},
      {"not on the flight screen", 0, 1, 0x0C00, 20, 120, kAlarmAboveVne, kAlarmAboveVne},
  };
  for (const Case& c : cases) {
    TestHost host;
    Core.FlightScreenActive = c.flightScreen;
    Core.InFlight = c.inFlight;
    Cfg.E2AlarmEnables = c.enables;
    // Vs is 30, so a speed of exactly 30 is not below it.
    Cfg.E2SpeedVs = 30;
    Cfg.E2SpeedVne = c.vne;
    Air.IndicatedAirspeed = c.speed;
    // The byte copy stops at 255, yet the case of 310 over a Vne of 300 still alarms, so the
    // overspeed check does not rest on this byte alone.
    Air.AirspeedByte = static_cast<uint8_t>(c.speed > 255 ? 255 : c.speed);
    Core.AlarmFlags = c.startFlags;
    FormatAirspeed(c.speed);
    EXPECT_EQ(Core.AlarmFlags, c.expectedFlags) << c.what;
  }
}

// ---------------------------------------------------------------------------
// Sine and cosine

TEST(PrimitivesTrigTest, TableValuesAndQuadrants) {
  struct Case {
    int angle, sine, cosine;
  };
  // Values are sine and cosine times 255: sin 30 is 127.5, kept as 128. Angles outside 0 to 359
  // wrap, so 360 gives the same as 0 and -90 the same as 270.
  const Case cases[] = {
      {0, 0, 255},    {30, 128, 219},  {48, 189, 167},  {89, 255, 0},     {90, 255, 0},
      {91, 255, -4},  {180, 0, -255},  {181, -4, -255}, {270, -255, 0},   {271, -255, 4},
      {359, 0, 255}, {360, 0, 255},   {-90, -255, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Sin255(c.angle), c.sine) << "sin " << c.angle;
    EXPECT_EQ(Cos255(c.angle), c.cosine) << "cos " << c.angle;
  }
  // Every angle stays within the scale and sine rises through the first
  // quadrant.
  for (int a = 0; a < 360; ++a) {
    // Every angle stays within ±255, and sine never falls from 1 to 89 degrees.
    EXPECT_LE(Sin255(a), 255);
    EXPECT_GE(Sin255(a), -255);
    if (a > 0 && a < 90) {
      EXPECT_GE(Sin255(a), Sin255(a - 1)) << a;
    }
  }
}

// ---------------------------------------------------------------------------
// Text bars

std::string BarText(std::initializer_list<int> codes) {
  std::string s;
  for (int c : codes) s.push_back(static_cast<char>(c));
  return s;
}

TEST(PrimitivesBarTest, EngineBarShowsTheUpperHalfOfTheScale) {
  struct Case {
    uint16_t value;
    std::string expected;
  };
  const std::string dashes7(7, '-');
  // With BarStart 70 and BarFullScale 140, the value 91 gives 21 pixels: two full cells of 0x88
  // and one cell of 5 columns, 0x85. A cell with n columns filled has code 0x80 + n, and empty
  // cells are '-'.
  const Case cases[] = {
      {60, BarText({0x80}) + dashes7},                                  // below the shown half
      {70, BarText({0x80}) + dashes7},                                  // start of the shown half
      {75, BarText({0x85}) + dashes7},                                  // 5 pixels
      {78, BarText({0x88}) + dashes7},                                  // one cell exactly
      {91, BarText({0x88, 0x88, 0x85}) + std::string(5, '-')},          // 21 pixels
      {200, BarText({0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88})},  // clamped at full scale
  };
  for (const Case& c : cases) {
    TestHost host;
    // Collects the text writes made while it exists; each case reads its writes list.
    testing::DisplayTrace sink;
    Lcd.DoubleHeight = 1;
    Prim.BarFullScale = 140;
    Prim.BarStart = 70;
    Prim.BarValue = c.value;
    // The bar is written one column right of 3, in single height even though DoubleHeight is set.
    DrawTextBar(3, 40, kBarEngineChannel0);
    ASSERT_EQ(sink.writes.size(), 1u) << c.value;
    EXPECT_EQ(sink.writes[0].column, 4) << "the bar starts one column right";
    EXPECT_EQ(sink.writes[0].row, 40);
    EXPECT_FALSE(sink.writes[0].doubleHeight);
    EXPECT_EQ(sink.writes[0].text, c.expected) << c.value;
  }
}

TEST(PrimitivesBarTest, BarWithoutStartShowsTheWholeScale) {
  TestHost host;
  testing::DisplayTrace sink;
  Prim.BarFullScale = 50;
  Prim.BarStart = 0;
  Prim.BarValue = 20;
  DrawTextBar(0, 8, kBarOilTemp);
  ASSERT_EQ(sink.writes.size(), 1u);
  // With no start, 20 gives 20 pixels, 8 + 8 + 4, in a bar of six cells.
  EXPECT_EQ(sink.writes[0].text, BarText({0x88, 0x88, 0x84, '-', '-', '-'}));
  // The cache now holds 20 for this bar.
  EXPECT_EQ(Prim.BarCache[kBarOilTemp], 20);
}

TEST(PrimitivesBarTest, UnchangedBarIsNotRedrawnUntilTheCacheIsReset) {
  TestHost host;
  testing::DisplayTrace sink;
  Prim.BarFullScale = 140;
  Prim.BarStart = 70;
  Prim.BarValue = 100;
  DrawTextBar(3, 40, kBarCoolant);
  ASSERT_EQ(sink.writes.size(), 1u);

  // A bar is redrawn only when its cached entry changes. ClearScreen leaves the cache alone, so
  // after clearing, a redraw needs ResetBarCache, which sets every entry to 255.
  DrawTextBar(3, 40, kBarCoolant);
  EXPECT_EQ(sink.writes.size(), 1u) << "same length: nothing drawn";
  Prim.BarValue = 101;
  DrawTextBar(3, 40, kBarCoolant);
  EXPECT_EQ(sink.writes.size(), 2u) << "a new length redraws";

  ClearScreen();
  DrawTextBar(3, 40, kBarCoolant);
  EXPECT_EQ(sink.writes.size(), 2u) << "clearing the screen alone does not reset the cache";
  DrawTextBar(3, 40, kBarOilTemp);
  EXPECT_EQ(sink.writes.size(), 3u) << "each bar has its own entry";

  ResetBarCache();
  for (uint8_t entry : Prim.BarCache) EXPECT_EQ(entry, 255);
  DrawTextBar(3, 40, kBarCoolant);
  EXPECT_EQ(sink.writes.size(), 4u);
}

TEST(PrimitivesBarTest, BarsStartAsNeverDrawn) {
  TestHost host;
  testing::DisplayTrace sink;
  Prim.BarFullScale = 50;
  Prim.BarValue = 0;
  DrawTextBar(0, 0, kBarTank2);
  EXPECT_EQ(sink.writes.size(), 1u) << "an empty bar is drawn on its first call";
}

TEST(PrimitivesBarTest, BarCellsPaintTheTextLayer) {
  TestHost host;
  REQUIRE_PAINTING_DISPLAY();
  Prim.BarFullScale = 50;
  Prim.BarStart = 0;
  Prim.BarValue = 12;  // one full cell, then 4 columns
  DrawTextBar(0, 16, kBarFuelFlow);
  // Cell 1 starts at x = 8; rows 1..6 of the cell are filled.
  EXPECT_EQ(TextPixel(8, 17), kBlack);
  // Row 22 is row 6 of the cell that starts at y 16. Column 15 is the gap after a full cell's
  // columns 8 to 14. The second cell starts at 16, so its 4 columns fill 16 to 19.
  EXPECT_EQ(TextPixel(14, 22), kBlack);
  EXPECT_NE(TextPixel(15, 17), kBlack) << "the gap column of a full cell";
  EXPECT_EQ(TextPixel(19, 17), kBlack);
  EXPECT_NE(TextPixel(20, 17), kBlack) << "4 columns of the second cell";
  EXPECT_NE(TextPixel(8, 16), kBlack) << "row 0 of a cell stays empty";
}

// ---------------------------------------------------------------------------
// Big digits

TEST(PrimitivesBigDigitsTest, CenterDigitsAlternatesFrontAndBack) {
  TestHost host;
  struct Case {
    const char* in;
    const char* out;
    uint16_t significant;
  };
  const Case cases[] = {
      {"  123", " 123 ", 3},
      {"  12", " 12 ", 2},
      {"   12", "  12 ", 2},
      {"12345", "12345", 5},
      {"     ", "     ", 0},
  };
  // SignificantDigits becomes the count of non-space characters. "   12" ends with two spaces in
  // front and one behind.
  for (const Case& c : cases) {
    Prim.NumberText.assign(c.in);
    CenterDigits();
    EXPECT_EQ(S(Prim.NumberText), c.out) << c.in;
    EXPECT_EQ(Prim.SignificantDigits, c.significant) << c.in;
  }
}

TEST(PrimitivesBigDigitsTest, OddCountStartsWithAFullDigitSpaceEvenWithHalf) {
  TestHost host;
  // In the top row, digit d is the code pair 0xC0 + 4d and 0xC1 + 4d, so '1' gives 0xC4 0xC5 and
  // '3' gives 0xCC 0xCD. With an odd count the leading space becomes two blank codes, a full digit
  // width. With an even count it becomes one, and the trailing space is not written.
  Prim.NumberText = FormatInt(123, 5);
  CenterDigits();  // " 123 "
  BuildBigDigits(0);
  EXPECT_EQ(S(Lcd.TextBuffer), BarText({' ', ' ', 0xC4, 0xC5, 0xC8, 0xC9, 0xCC, 0xCD}));

  Prim.NumberText = FormatInt(12, 4);
  CenterDigits();  // " 12 "
  BuildBigDigits(0);
  EXPECT_EQ(S(Lcd.TextBuffer), BarText({' ', 0xC4, 0xC5, 0xC8, 0xC9}));
}

TEST(PrimitivesBigDigitsTest, SymbolsAndBlankNumbers) {
  TestHost host;
  Prim.NumberText.assign("-1.5+");
  Prim.SignificantDigits = 5;
  // Argument 2 selects the lower pair of each symbol, two codes further on: '5' gives 0xC0 + 4 * 5
  // + 2 = 0xD6, then 0xD7. The signs and the point have codes of their own.
  BuildBigDigits(2);
  EXPECT_EQ(S(Lcd.TextBuffer), BarText({0xEA, 0xEB, 0xC6, 0xC7, 0xEE, 0xEF, 0xD6, 0xD7, 0xF2, 0xF3}));

  // A blanked (blinking) readout writes spaces over the whole field.
  Prim.NumberText.assign("     ");
  Prim.SignificantDigits = 1;
  // A blanked readout gives ten spaces with SignificantDigits 1 and nine with 0.
  BuildBigDigits(0);
  EXPECT_EQ(S(Lcd.TextBuffer), std::string(10, ' '));
  Prim.SignificantDigits = 0;
  BuildBigDigits(0);
  EXPECT_EQ(S(Lcd.TextBuffer), std::string(9, ' '));
}

TEST(PrimitivesBigDigitsTest, DrawBigNumberWritesTopAndBottomHalves) {
  TestHost host;
  testing::DisplayTrace sink;
  Lcd.DoubleHeight = 1;
  Prim.NumberText.assign("  80");
  Prim.SignificantDigits = 1;
  // The top half goes to row 60 and the bottom half 8 rows lower, at 68. '8' gives 0xC0 + 4 * 8 =
  // 0xE0 on top and 0xE2 below. Each leading space becomes two blank codes, so "  80" starts with
  // four.
  DrawBigNumber(5, 60);
  ASSERT_EQ(sink.writes.size(), 2u);
  EXPECT_EQ(sink.writes[0].column, 5);
  EXPECT_EQ(sink.writes[0].row, 60);
  EXPECT_FALSE(sink.writes[0].doubleHeight) << "big-digit quarters are single-height codes";
  EXPECT_EQ(sink.writes[0].text, BarText({' ', ' ', ' ', ' ', 0xE0, 0xE1, 0xC0, 0xC1}));
  EXPECT_EQ(sink.writes[1].column, 5);
  EXPECT_EQ(sink.writes[1].row, 68);
  EXPECT_EQ(sink.writes[1].text, BarText({' ', ' ', ' ', ' ', 0xE2, 0xE3, 0xC2, 0xC3}));
  EXPECT_EQ(Lcd.DoubleHeight, 1) << "the caller's text height is kept";
}

TEST(PrimitivesBigDigitsTest, BigDigitsPaintSixteenRows) {
  TestHost host;
  REQUIRE_PAINTING_DISPLAY();
  Prim.NumberText.assign("8");
  Prim.SignificantDigits = 1;
  DrawBigNumber(2, 100);
  int black = 0;
  // Column 2 starts at x 16, and the symbol covers rows 100 to 115.
  for (int y = 100; y < 116; ++y)
    for (int x = 16; x < 32; ++x) black += TextPixel(x, y) == kBlack;
  EXPECT_GT(black, 40) << "a bold 8 fills much of its 16 x 16 cell";
  bool top = false, bottom = false;
  for (int x = 16; x < 32; ++x) {
    top = top || TextPixel(x, 100) == kBlack || TextPixel(x, 101) == kBlack;
    bottom = bottom || TextPixel(x, 114) == kBlack || TextPixel(x, 115) == kBlack;
  }
  EXPECT_TRUE(top && bottom) << "the quarters join into one 16-row symbol";
}

// ---------------------------------------------------------------------------
// Gauge outlines, marks, symbols, rectangles

TEST(PrimitivesGaugeTest, FrameEndsWhereItStartedWithAThickPen) {
  TestHost host;
  Lcd.LineWidth = 1;
  Lcd.PenOn = 0;
  // The frame is at (40, 30), 8 high, with extra 6 and width 63. It ends at (44, 30), four pixels
  // in from the corner, where the chamfer leaves the corner pixel empty.
  DrawGaugeFrame(40, 30, 8, 6, 63);
  EXPECT_EQ(Lcd.LineWidth, 2);
  EXPECT_EQ(Lcd.PenOn, 1);
  EXPECT_EQ(Lcd.GraphX, 44);
  EXPECT_EQ(Lcd.GraphY, 30);
}

TEST(PrimitivesGaugeTest, FramePixels) {
  TestHost host;
  REQUIRE_PAINTING_DISPLAY();
  const int x = 40, y = 30, h = 8, extra = 6, w = 63;
  DrawGaugeFrame(x, y, h, extra, w);
  EXPECT_EQ(GraphPixel(x + 20, y), kBlack) << "top edge";
  EXPECT_NE(GraphPixel(x, y), kBlack) << "chamfered corner";
  EXPECT_EQ(GraphPixel(x + w, y + h), kBlack) << "right edge of the box";
  EXPECT_EQ(GraphPixel(x + w + extra - 40, y + h + 12), kBlack) << "right edge of the tab";
  EXPECT_NE(GraphPixel(x + w, y + h + 12), kBlack) << "the tab ends short of the right edge";
  EXPECT_EQ(GraphPixel(x + 10, y + h + 20), kBlack) << "bottom of the tab";
  EXPECT_EQ(GraphPixel(x, y + 10), kBlack) << "left edge";
}

TEST(PrimitivesGaugeTest, ScaleMarkPositions) {
  struct Case {
    const char* what;
    // A mark is drawn only when enables and mask share a bit and the range, halved for the upper
    // scale, is not zero; a range of 1 halves to 0.
    uint16_t enables, mask;
    bool upper;
    uint16_t range, value;
    bool drawn;
    uint16_t position;
  };
  // Whole scale: 100 of 200 over a 50-pixel span is 25. Upper half: only 500 to 1000 is shown, so
  // 750 lies 250 of 500 along a 70-pixel span, which is 35. A value past the range is held at the
  // end of the span, so 80 of 50 gives 50.
  const Case cases[] = {
      {"whole scale", 0x10, 0x10, false, 200, 100, true, 25},
      {"upper half", 0x01, 0x01, true, 1000, 750, true, 35},
      {"upper half, value below", 0x01, 0x01, true, 1000, 400, false, 0},
      {"disabled", 0x02, 0x01, false, 200, 100, false, 0},
      {"zero range", 0x100, 0x100, false, 0, 10, false, 0},
      {"zero upper range", 0x01, 0x01, true, 1, 10, false, 0},
      {"limit above the scale", 0x4000, 0x4000, false, 50, 80, true, 50},
  };
  for (const Case& c : cases) {
    TestHost host;
    Cfg.E2AlarmEnables = c.enables;
    // Preset so that a mark that is not drawn leaves these values visibly unchanged.
    Prim.BarValue = 999;
    Lcd.LineWidth = 3;
    SetGraphCursor(0, 0);
    uint16_t span = c.upper ? 70 : 50;
    // A drawn mark leaves its position in Prim.BarValue, sets LineWidth to 1, and leaves the pen
    // at x + 3 + position, y + 8 + 2.
    DrawScaleMark(c.mask, 20, 40, c.upper, c.range, c.value, span, 8);
    if (c.drawn) {
      EXPECT_EQ(Prim.BarValue, c.position) << c.what;
      EXPECT_EQ(Lcd.LineWidth, 1) << c.what;
      EXPECT_EQ(Lcd.GraphX, 20 + 3 + c.position) << c.what;
      EXPECT_EQ(Lcd.GraphY, 40 + 8 + 2) << c.what;
    } else {
      EXPECT_EQ(Prim.BarValue, 999) << c.what;
      // Nothing drawn: BarValue and the pen position keep their preset values.
      EXPECT_EQ(Lcd.GraphX, 0) << c.what;
    }
  }
}

TEST(PrimitivesGaugeTest, ScaleMarkPixels) {
  TestHost host;
  REQUIRE_PAINTING_DISPLAY();
  Cfg.E2AlarmEnables = 0x10;
  Lcd.PenOn = 1;
  // Position 25 puts the mark at x = 20 + 3 + 25 = 48, one pixel wide, from row 40 to row 50.
  DrawScaleMark(0x10, 20, 40, false, 200, 100, 50, 8);
  for (int y = 40; y <= 50; ++y) EXPECT_EQ(GraphPixel(48, y), kBlack) << y;
  EXPECT_NE(GraphPixel(48, 51), kBlack);
  EXPECT_NE(GraphPixel(49, 45), kBlack) << "one pixel wide";
}

TEST(PrimitivesGaugeTest, GaugeSymbolIsTwoCodesBelowTheBox) {
  TestHost host;
  testing::DisplayTrace sink;
  // Code 0x96 and the one after it go into the text buffer, and the symbol is placed at (46, 36).
  DrawGaugeSymbol(46, 20, 8, 0x96);
  EXPECT_EQ(S(Lcd.TextBuffer), BarText({0x96, 0x97}));
  EXPECT_EQ(Lcd.GraphY, 36);
  if (!sink.graphs.empty()) {
    EXPECT_EQ(sink.graphs[0].x, 46);
    EXPECT_EQ(sink.graphs[0].y, 36);
  }
}

TEST(PrimitivesGaugeTest, RectangleReturnsToItsCorner) {
  TestHost host;
  // Column 4 is x 32. At 92 wide and 24 high the corners are (32, 50) and (124, 74), and the pen
  // ends back at (32, 50).
  DrawRectangle(4, 50, 92, 24);
  EXPECT_EQ(Lcd.GraphX, 32);
  EXPECT_EQ(Lcd.GraphY, 50);
}

TEST(PrimitivesGaugeTest, RectanglePixels) {
  TestHost host;
  REQUIRE_PAINTING_DISPLAY();
  Lcd.PenOn = 1;
  Lcd.LineWidth = 1;
  DrawRectangle(4, 50, 92, 24);
  EXPECT_EQ(GraphPixel(32, 50), kBlack);
  EXPECT_EQ(GraphPixel(124, 50), kBlack);
  EXPECT_EQ(GraphPixel(124, 74), kBlack);
  EXPECT_EQ(GraphPixel(32, 74), kBlack);
  EXPECT_EQ(GraphPixel(80, 74), kBlack);
  EXPECT_NE(GraphPixel(80, 60), kBlack) << "the inside stays empty";
}

}  // namespace
}  // namespace kelva
