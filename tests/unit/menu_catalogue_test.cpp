// The menus of the instrument: captions, value texts, the adjustments of the
// entries, the sub-menus and the settings stores that follow them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "hardware/display.h"
#include "hardware/e2_store.h"
#include "hardware/key_port.h"
#include "instrument/core/air_data.h"
#include "instrument/core/firmware.h"
#include "instrument/core/flight_log.h"
#include "instrument/core/settings.h"
#include "instrument/display/flight_items.h"
#include "instrument/display/item_names.h"
#include "instrument/menus/flight_functions.h"
#include "instrument/menus/menu_catalogue.h"
#include "instrument/menus/menu_engine.h"
#include "display_trace.h"
#include "instrument_run.h"
#include "shell/forms/main_form.h"

namespace kelva {
namespace {

// Unit symbol codes of the font.
const std::string kFeet = "\x9e", kMph = "\x9f", kDegC = "\xa0", kDegF = "\xa1", kLiters = "\xa2", kMiles = "\xac";

// Option bits.
constexpr uint32_t kFeetBit = 1u << 0, kMilesBit = 1u << 2, kKmBit = 1u << 3, kTurbineBit = 1u << 4,
                   kCelsiusBit = 1u << 5, kAutoDetectBit = 1u << 6, kInjectorHighBit = 1u << 11;

// Fixture whose helpers call an entry's ShowValue, Select, Increase and Decrease directly, without
// running the menu loop, so one entry's value text and key handling can be checked on its own. The
// later tests instead schedule bezel keys with Tap and then run a whole menu.
class Catalogue : public testing::InstrumentTest {
 protected:
  // Key state left over from an earlier test would otherwise reach the menus as a held key.
  void SetUp() override { AllKeysReleased(); }

  // The value text of an entry, as the menu draws it.
  static std::string Value(const MenuTable& menu, int entry) {
    // The buffer is cleared first so the returned text holds only this entry's output.
    // MenuDrawIndex is set because shared value functions read it to learn which line they draw.
    // An entry without ShowValue gives an empty string.
    Lcd.TextBuffer.clear();
    Menu.MenuDrawIndex = static_cast<uint8_t>(entry);
    if (menu.entries[entry].ShowValue) menu.entries[entry].ShowValue();
    return Lcd.TextBuffer.str();
  }
  // A key on an entry, as the menu hands it over (+ and - in edit mode).
  static void Key(const MenuTable& menu, int entry, uint8_t key, uint8_t step = 1) {
    // Handlers take no arguments and read the key, the step and the selected entry from Core and
    // Menu, so all three are set before the call.
    const MenuEntry& e = menu.entries[entry];
    Core.KeyCode = key;
    Core.KeyStep = step;
    Menu.MenuSelectIndex = static_cast<uint8_t>(entry);
    // Only the handler that matches the key is called, and a missing handler is skipped. Any other
    // key code calls nothing.
    if (key == kKeySelect && e.Select) e.Select();
    if (key == kKeyPlus && e.Increase) e.Increase();
    if (key == kKeyMinus && e.Decrease) e.Decrease();
    // Cleared so that a later Value call does not see this key still pressed.
    Core.KeyCode = 0;
  }
  // Pads the caption with spaces to the entry's width, as the menu draws it. A caption already as
  // long as its width or longer is returned unchanged, so a width of 0 keeps the bare text.
  static std::string Caption(const MenuTable& menu, int entry) {
    std::string caption(Text(menu.entries[entry].caption));
    if (caption.size() < menu.entries[entry].width) caption.resize(menu.entries[entry].width, ' ');
    return caption;
  }

  // Reads one byte of the stored settings image at the field's offset. at() throws when the image
  // is shorter, including the empty image returned while nothing is stored, so such a check fails
  // instead of reading past the end.
  static uint8_t FieldByte(const std::vector<uint8_t>& image, int field, int offset = 0) {
    return image.at(FieldOffset(field) + offset);
  }

  // Records what the display draws. Tap callbacks read lines, columns, text at a position and
  // inverse lines from it while a menu is running.
  testing::DisplayTrace recorder;
};

// Bezel key numbers used with Tap. These are not the key codes kKeySelect, kKeyPlus and kKeyMinus
// that Key hands to the handlers.
constexpr int kMenuKey = 0, kSelectKey = 1, kNextKey = 2, kPrevKey = 3, kPlusKey = 4, kMinusKey = 5;

TEST_F(Catalogue, TablesHaveTheirTitlesSizesAndLayout) {
  struct Case {
    const MenuTable& menu;
    const char* title;
    int count;
    bool centred;
  };
  // One row per table: the title text, the entry count, and whether the lines are centred.
  const Case cases[] = {
      {kMainMenuTable, "Main Menu", 12, true},
      {kSystemSetupTable, "System setup", 14, true},
      {kBasicSetupTable, "Basic Device setup", 16, false},
      {kCalibrationTable, "Calibration Menu", 8, false},
      {kSenderTable, "Sender type selection", 20, false},
      {kModeTable, "Mode setup menu", 12, false},
      {kEngineTable, "Engine monitor setup", 13, false},
      {kPrimaryFlightTable, "Primary flight selection", 3, true},
      {kRotorTable, "Rotor craft setup", 6, false},
      {kCompassTable, "Compass setup", 9, false},
      {kHorizonTable, "Horizon setup", 6, true},
      {kHorizonCompassTable, "Horizon and Compass setup", 2, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Text(c.menu.title), c.title);
    EXPECT_EQ(c.menu.count, c.count) << c.title;
    EXPECT_EQ(c.menu.centred, c.centred) << c.title;
  }
}

TEST_F(Catalogue, CaptionsAreFilledToTheirColumn) {
  struct Case {
    const MenuTable& menu;
    int entry;
    const char* caption;
  };
  // Each expected caption includes its trailing spaces up to the entry's width. "Tank mode: " is
  // an example.
  const Case cases[] = {
      {kBasicSetupTable, 0, "Flight log RPM trigger:  "},
      {kBasicSetupTable, 15, "Altitude alarm\x19"},
      {kCalibrationTable, 4, "Rev counter, "},
      {kCalibrationTable, 3, "Reset ASI and VSI to zero"},
      {kSenderTable, 0, "Flow sender type:        "},
      {kSenderTable, 1, "Tank mode: "},
      {kSenderTable, 2, "Range calculation mode: "},
      {kSenderTable, 11, "912/914 CHT type     "},
      {kSenderTable, 19, "Programmable probe: "},
      {kCompassTable, 0, " Heading mode:           "},
      {kCompassTable, 8, " Set West"},
      {kMainMenuTable, 0, "Flight:"},
      {kMainMenuTable, 1, "Pilot for Flight log: "},
      {kMainMenuTable, 4, "FuelLevel Calc.:"},
      {kMainMenuTable, 5, "Fuel Accu:"},
      {kHorizonTable, 2, "Attitude mode:"},
      {kHorizonTable, 4, "NV-6 Turnrate"},
      {kMainMenuTable, 11, "System setup"},
  };
  for (const Case& c : cases) EXPECT_EQ(Caption(c.menu, c.entry), c.caption) << c.caption;
}

TEST_F(Catalogue, RevCounterScaleRunsFrom3000To9000) {
  // The scale is stored in thousands, so 9 shows as "9000". + at 9 and - at 3 both leave the value
  // where it is, so the range clamps and does not wrap.
  Cfg.E2RevCounterScale = 9;
  EXPECT_EQ(Value(kBasicSetupTable, 2), "9000");
  Key(kBasicSetupTable, 2, kKeyPlus);
  EXPECT_EQ(Cfg.E2RevCounterScale, 9);
  Key(kBasicSetupTable, 2, kKeyMinus);
  EXPECT_EQ(Value(kBasicSetupTable, 2), "8000");
  Cfg.E2RevCounterScale = 3;
  Key(kBasicSetupTable, 2, kKeyMinus);
  EXPECT_EQ(Value(kBasicSetupTable, 2), "3000");
}

TEST_F(Catalogue, RpmTriggersStepByHundredsBetween400And9900) {
  struct Case {
    uint16_t start;
    uint8_t key;
    uint16_t expected;
  };
  // Each row gives a start value, a key and the expected result. 500 - gives 400, 400 - stays at
  // 400, and 9800 + gives 9900, which then stays. The steps are 100 with clamping at 400 and 9900.
  const Case cases[] = {{500, kKeyMinus, 400}, {400, kKeyMinus, 400}, {9900, kKeyPlus, 9900},
                        {9800, kKeyPlus, 9900}, {2500, kKeyPlus, 2600}};
  // Entry 0 is the flight-log trigger and entry 1 the Hobbs trigger. The other one is set to 1234
  // and checked, which shows that each entry writes only its own field.
  for (int entry : {0, 1}) {
    uint16_t& rpm = entry == 0 ? Cfg.E2FlightLogTriggerRpm : Cfg.E2HobbsTriggerRpm;
    uint16_t& other = entry == 0 ? Cfg.E2HobbsTriggerRpm : Cfg.E2FlightLogTriggerRpm;
    for (const Case& c : cases) {
      rpm = c.start;
      other = 1234;
      Key(kBasicSetupTable, entry, c.key);
      EXPECT_EQ(rpm, c.expected) << entry << " from " << c.start;
      EXPECT_EQ(other, 1234);
      EXPECT_EQ(Value(kBasicSetupTable, entry), std::to_string(c.expected));
    }
  }
}

TEST_F(Catalogue, UnsetSpeedsShowDashes) {
  Cfg.E2OptionBits = kMilesBit;
  // Showing a value can rewrite the setting. A Vs of 5 is shown as unset and raised to 19, so the
  // next + gives 20, which is displayed in mph because the miles bit is set.
  Cfg.E2SpeedVs = 5;
  EXPECT_EQ(Value(kBasicSetupTable, 11), "Vs ---");
  EXPECT_EQ(Cfg.E2SpeedVs, 19);
  Key(kBasicSetupTable, 11, kKeyPlus);
  EXPECT_EQ(Value(kBasicSetupTable, 11), "Vs  20" + kMph);

  // VF equal to VS is not set; lowering VS below it shows VF again.
  Cfg.E2SpeedVs = 45;
  Cfg.E2SpeedVf = 45;
  EXPECT_EQ(Value(kBasicSetupTable, 12), "VF ---");
  // Lowering Vs to 44 leaves VF at 45, above Vs, so VF counts as set again.
  Key(kBasicSetupTable, 11, kKeyMinus);
  EXPECT_EQ(Value(kBasicSetupTable, 11), "Vs  44" + kMph);
  EXPECT_EQ(Value(kBasicSetupTable, 12), "VF  45" + kMph);
  Cfg.E2SpeedVf = 30;  // below VS: raised to it
  EXPECT_EQ(Value(kBasicSetupTable, 12), "VF ---");
  EXPECT_EQ(Cfg.E2SpeedVf, 44);

  // Vno at or above Vne is lowered to it.
  Cfg.E2SpeedVne = 150;
  Cfg.E2SpeedVno = 170;
  // Showing Vno is enough to lower it: 170 becomes the Vne of 150. The following - then gives 149.
  EXPECT_EQ(Value(kBasicSetupTable, 13), "Vno ---");
  EXPECT_EQ(Cfg.E2SpeedVno, 150);
  Key(kBasicSetupTable, 13, kKeyMinus);
  EXPECT_EQ(Value(kBasicSetupTable, 13), "Vno 149" + kMph);

  // A Vne of 0 is treated like an unset Vs: it shows dashes and is raised to 19.
  Cfg.E2SpeedVne = 0;
  EXPECT_EQ(Value(kBasicSetupTable, 14), "Vne ---");
  EXPECT_EQ(Cfg.E2SpeedVne, 19);
}

TEST_F(Catalogue, OilPressureLimitsHoldEachOther) {
  // Low 30 and high 32 are two apart, so both a step of 10 and a step of 1 run into the other
  // limit.
  Cfg.E2OilPressLow = 30;
  Cfg.E2OilPressHigh = 32;
  Key(kEngineTable, 6, kKeyPlus, 10);  // low + 10 would pass high
  EXPECT_EQ(Cfg.E2OilPressLow, 32);
  Key(kEngineTable, 5, kKeyMinus);  // high - 1 would fall below low
  EXPECT_EQ(Cfg.E2OilPressHigh, 32);
  Key(kEngineTable, 5, kKeyPlus, 100);  // clamped at 100
  EXPECT_EQ(Cfg.E2OilPressHigh, 100);
  Cfg.E2OilPressLow = 7;
  Key(kEngineTable, 6, kKeyMinus, 10);  // clamped at 5, not truncated to 0
  EXPECT_EQ(Cfg.E2OilPressLow, 5);
  // The low limit is shown in tenths of a bar, so the stored 5 reads "0.5b".
  EXPECT_EQ(Value(kEngineTable, 6), "0.5b");
}

TEST_F(Catalogue, AltitudeAlarmWrapsBetween60000AndOff) {
  // The feet bit makes the alarm show in feet.
  Cfg.E2OptionBits = kFeetBit;
  // The display code writes the altitude fields while it works. Setting them to a known 1234 shows
  // that both are restored afterwards.
  Air.Altitude = 1234;
  Air.AltitudeClamped = 1234;
  Cfg.E2AltitudeAlarm = 60000;
  EXPECT_EQ(Value(kBasicSetupTable, 15), "60000" + kFeet);
  EXPECT_EQ(Air.Altitude, 1234);  // the current altitude is put back
  EXPECT_EQ(Air.AltitudeClamped, 1234);
  // The alarm moves in steps of 500 and wraps: + at 60000 gives 0 ("off"), and - at 0 gives 60000.
  Key(kBasicSetupTable, 15, kKeyPlus);
  EXPECT_EQ(Cfg.E2AltitudeAlarm, 0);
  EXPECT_EQ(Value(kBasicSetupTable, 15), "off");
  Key(kBasicSetupTable, 15, kKeyMinus);
  EXPECT_EQ(Cfg.E2AltitudeAlarm, 60000);
  Key(kBasicSetupTable, 15, kKeyMinus);
  EXPECT_EQ(Value(kBasicSetupTable, 15), "59500" + kFeet);
  Key(kBasicSetupTable, 15, kKeyMinus, 10);  // 119 - 10 steps, truncated to 100
  EXPECT_EQ(Cfg.E2AltitudeAlarm, 50000);
  // A stored value above the top is brought back to 60000 before the step, so - gives 59500 and
  // not 64500.
  Cfg.E2AltitudeAlarm = 65000;  // beyond the range: back to its top
  Key(kBasicSetupTable, 15, kKeyMinus);
  EXPECT_EQ(Cfg.E2AltitudeAlarm, 59500);
}

TEST_F(Catalogue, LocalVariationShowsEastAndWestWithin180) {
  struct Case {
    int16_t start;
    uint8_t key;
    int16_t expected;
    const char* shown;
  };
  // Negative values are east and the others west, with 0 shown as "0W". Each direction is clamped
  // at 180, so 179 + gives 180 and 180 + stays at 180. A key of 0 checks only the text.
  const Case cases[] = {{-5, 0, -5, "5E"},          {0, 0, 0, "0W"},          {12, 0, 12, "12W"},
                        {180, kKeyPlus, 180, "180W"}, {179, kKeyPlus, 180, "180W"}, {-180, kKeyMinus, -180, "180E"},
                        {0, kKeyMinus, -1, "1E"}};
  for (const Case& c : cases) {
    Cfg.E2LocalVariation = c.start;
    if (c.key) Key(kCompassTable, 1, c.key);
    EXPECT_EQ(Cfg.E2LocalVariation, c.expected) << c.start;
    EXPECT_EQ(Value(kCompassTable, 1), c.shown) << c.start;
  }
}

TEST_F(Catalogue, CyclingUnitEntriesVisitTheirTexts) {
  struct Case {
    const MenuTable& menu;
    int entry;
    std::vector<std::string> texts;
  };
  // Each list gives the text before any Select, followed by the text after each Select. The
  // distance and flow sender entries come back through their middle text before returning to the
  // first.
  const Case cases[] = {
      {kModeTable, 2, {"nm", "miles", "km", "miles", "nm"}},
      {kSenderTable, 0, {"Injector L", "Turbine", "Injector H", "Turbine", "Injector L"}},
      {kModeTable, 3, {"liters", "US gallons", "IMP gallons", "Kilograms (KG)", "pounds (lbs)", "liters"}},
      {kSenderTable, 1, {"Tank 1+2=level sender", "Tank 1 calc, 2 sender", "Tank 2 calc, 1 sender",
                         "Tank 1+2=level sender"}},
  };
  for (const Case& c : cases) {
    // Every case starts from the default settings, so the first text is the one shown for a fresh
    // instrument.
    ResetProgramState();
    for (std::size_t i = 0; i < c.texts.size(); ++i) {
      if (i > 0) Key(c.menu, c.entry, kKeySelect);
      EXPECT_EQ(Value(c.menu, c.entry), c.texts[i]) << "entry " << c.entry << " step " << i;
    }
  }
}

TEST_F(Catalogue, DistanceUnitsChangeTheSpeedShownInOtherEntries) {
  // Vs is set once. Only the distance unit changes between the two checks.
  Cfg.E2SpeedVs = 100;
  Key(kModeTable, 2, kKeySelect);  // nm -> miles
  EXPECT_NE(Cfg.E2OptionBits & kMilesBit, 0u);
  EXPECT_EQ(Value(kBasicSetupTable, 11), "Vs 100" + kMph);
  Key(kModeTable, 2, kKeySelect);  // -> km
  EXPECT_EQ(Cfg.E2OptionBits & (kMilesBit | kKmBit), kKmBit);
  // With km selected the same stored 100 shows as "Vs 160". Only the start of the text is
  // compared, since the unit symbol follows it.
  EXPECT_EQ(Value(kBasicSetupTable, 11).substr(0, 6), "Vs 160");
  // Changing the distance unit touches no option bit apart from the miles and km bits.
  EXPECT_EQ(Cfg.E2OptionBits & ~(kMilesBit | kKmBit), 0u);
}

TEST_F(Catalogue, BacklightLevelShowsTwentyFiveStepsFromBrightest) {
  // The shown number is 25 minus level/10. Showing level 15 snaps it down to 10 ("24") and writes
  // it to the backlight register at once. Level 0 shows 25, and 250 shows 0.
  Cfg.E2BacklightMode = 0;
  Cfg.E2BacklightLevel = 15;
  EXPECT_EQ(Value(kBasicSetupTable, 6), "24");
  EXPECT_EQ(Cfg.E2BacklightLevel, 10);
  EXPECT_EQ(Lcd.BacklightRegister, 10);  // shown at once
  Key(kBasicSetupTable, 6, kKeyPlus);
  EXPECT_EQ(Value(kBasicSetupTable, 6), "25");
  // At level 0, the brightest, + stays at 0. At 250, - leaves the display at "0".
  Key(kBasicSetupTable, 6, kKeyPlus);
  EXPECT_EQ(Cfg.E2BacklightLevel, 0);
  Cfg.E2BacklightLevel = 250;
  Key(kBasicSetupTable, 6, kKeyMinus);
  EXPECT_EQ(Value(kBasicSetupTable, 6), "0");

  // Mode "Off" darkens the backlight and the level no longer writes it.
  Cfg.E2BacklightMode = 1;
  // From mode 1, Select gives "Off", which writes 255 to the register. A later Select gives
  // "Auto", which writes the stored level of 250.
  Key(kBasicSetupTable, 5, kKeySelect);
  EXPECT_EQ(Value(kBasicSetupTable, 5), "Off");
  EXPECT_EQ(Lcd.BacklightRegister, 255);
  // Drawing the level while the mode is Off leaves the register at 255.
  Value(kBasicSetupTable, 6);
  EXPECT_EQ(Lcd.BacklightRegister, 255);
  Key(kBasicSetupTable, 5, kKeySelect);
  EXPECT_EQ(Value(kBasicSetupTable, 5), "Auto");
  EXPECT_EQ(Lcd.BacklightRegister, 250);
}

TEST_F(Catalogue, ProgrammableProbePointsFollowTheirLine) {
  // Entries 12 to 19 show the eight probe points in order. Each point's raw value is 1000 plus its
  // index, so every line is easy to tell apart.
  for (int k = 0; k < 8; ++k) Cfg.E2ProgProbeTable[k] = static_cast<uint16_t>(1000 + k);
  // The first point shows 20 degrees, drawn as 68 in Fahrenheit while the Celsius bit is clear.
  // The last point shows 320.
  EXPECT_EQ(Value(kSenderTable, 12), "  68" + kDegF + " - 1000");
  EXPECT_EQ(Value(kSenderTable, 19), " 320" + kDegF + " - 1007");
  Cfg.E2OptionBits = kCelsiusBit;
  EXPECT_EQ(Value(kSenderTable, 12), "  20" + kDegC + " - 1000");
  // + on entry 13 raises only point 1, from 1001 to 1002. Point 0 keeps its value.
  Key(kSenderTable, 13, kKeyPlus);
  EXPECT_EQ(Cfg.E2ProgProbeTable[1], 1002);
  EXPECT_EQ(Cfg.E2ProgProbeTable[0], 1000);
  Cfg.E2ProgProbeTable[7] = 4095;
  // A point runs from 1 to 4095 and wraps at both ends, never reaching 0.
  Key(kSenderTable, 19, kKeyPlus);  // wraps to 1
  EXPECT_EQ(Cfg.E2ProgProbeTable[7], 1);
  Key(kSenderTable, 19, kKeyMinus);
  EXPECT_EQ(Cfg.E2ProgProbeTable[7], 4095);
}

TEST_F(Catalogue, SteppedRangesNeverLeaveTheirBounds) {
  // A held key (step 10) truncates onto multiples of 10; a setting whose
  // range starts at 1 must not become 0.
  Cfg.E2RevCounterPulses = 245;
  // 245 + 10 passes the top of 250 and wraps to the bottom of 1, not to 0. 1 - 10 then wraps to
  // 250.
  Key(kCalibrationTable, 4, kKeyPlus, 10);
  EXPECT_EQ(Cfg.E2RevCounterPulses, 1);
  Key(kCalibrationTable, 4, kKeyMinus, 10);
  EXPECT_EQ(Cfg.E2RevCounterPulses, 250);
  Cfg.E2RotorPulses = 4995;
  // The rotor pulses and the fuel K-factor wrap to their bottoms, 1 and 1000, in the same way once
  // a step of 10 passes their tops.
  Key(kRotorTable, 3, kKeyPlus, 10);
  EXPECT_EQ(Cfg.E2RotorPulses, 1);
  Cfg.E2FuelKFactor = 29995;
  Key(kCalibrationTable, 5, kKeyPlus, 10);
  EXPECT_EQ(Cfg.E2FuelKFactor, 1000);
  Cfg.E2PilotNumber = 5;
  // The pilot number is clamped: 5 - 10 stops at 1 and does not wrap.
  Key(kMainMenuTable, 1, kKeyMinus, 10);
  EXPECT_EQ(Cfg.E2PilotNumber, 1);
  // Step 10 on a clamped range: 95 + 10 passes 100 and stays there.
  Cfg.E2EgtAlarm = 1195;
  Key(kEngineTable, 1, kKeyPlus, 10);
  EXPECT_EQ(Cfg.E2EgtAlarm, 1200);
  // 1200 - 100 gives 1100.
  Key(kEngineTable, 1, kKeyMinus, 100);
  EXPECT_EQ(Cfg.E2EgtAlarm, 1100);
}

TEST_F(Catalogue, HeldKeysReachTheEndsOfClampedRangesAndStayThere) {
  // A held key: ten presses of step 1, twenty of step 10, then steps of 100.
  auto hold = [](const MenuTable& menu, int entry, uint8_t key, const std::function<int()>& value) {
    std::vector<int> seen;
    for (int press = 0; press < 60; ++press) {
      // Presses 0 to 9 use step 1, presses 10 to 29 step 10, and the remaining 30 presses step
      // 100.
      Key(menu, entry, key, press < 10 ? 1 : press < 30 ? 10 : 100);
      seen.push_back(value());
    }
    return seen;
  };
  struct Case {
    const char* what;
    const MenuTable& menu;
    int entry;
    std::function<int()> get;
    std::function<void(int)> set;
    int bottom, top;
  };
  // Each case gives a name, the menu and entry, a getter and a setter, and the bottom and top that
  // a held key must reach and then stay at.
  const Case cases[] = {
      {"pilot", kMainMenuTable, 1, [] { return Cfg.E2PilotNumber; },
       [](int v) { Cfg.E2PilotNumber = static_cast<uint8_t>(v); }, 1, 99},
      {"calculated fuel", kMainMenuTable, 4, [] { return Air.CalculatedFuel; },
       [](int v) { Air.CalculatedFuel = static_cast<uint16_t>(v); }, 0, 999},
      {"EGT alarm", kEngineTable, 1, [] { return Cfg.E2EgtAlarm; },
       [](int v) { Cfg.E2EgtAlarm = static_cast<uint16_t>(v); }, 200, 1200},
      {"CHT alarm", kEngineTable, 3, [] { return Cfg.E2ChtAlarm; },
       [](int v) { Cfg.E2ChtAlarm = static_cast<uint16_t>(v); }, 80, 350},
      {"oil pressure high", kEngineTable, 5, [] { return Cfg.E2OilPressHigh; },
       [](int v) { Cfg.E2OilPressHigh = static_cast<uint8_t>(v); }, 20, 100},
      {"oil pressure low", kEngineTable, 6, [] { return Cfg.E2OilPressLow; },
       [](int v) { Cfg.E2OilPressLow = static_cast<uint8_t>(v); }, 5, 50},
      {"oil temperature high", kEngineTable, 7, [] { return Cfg.E2OilTempHigh; },
       [](int v) { Cfg.E2OilTempHigh = static_cast<uint16_t>(v); }, 80, 250},
      {"oil temperature low", kEngineTable, 8, [] { return Cfg.E2OilTempLow; },
       [](int v) { Cfg.E2OilTempLow = static_cast<uint16_t>(v); }, 30, 100},
      {"coolant high", kEngineTable, 9, [] { return Cfg.E2CoolantHigh; },
       [](int v) { Cfg.E2CoolantHigh = static_cast<uint8_t>(v); }, 70, 120},
      {"coolant low", kEngineTable, 10, [] { return Cfg.E2CoolantLow; },
       [](int v) { Cfg.E2CoolantLow = static_cast<uint8_t>(v); }, 30, 90},
      {"MAP range", kEngineTable, 11, [] { return Cfg.E2MapBarRange; },
       [](int v) { Cfg.E2MapBarRange = static_cast<uint8_t>(v); }, 0, 8},
      {"fuel pressure low", kEngineTable, 12, [] { return Cfg.E2FuelPressLowAlarm; },
       [](int v) { Cfg.E2FuelPressLowAlarm = static_cast<uint8_t>(v); }, 0, 100},
      {"oil pressure max", kSenderTable, 7, [] { return Cfg.E2OilPressMax; },
       [](int v) { Cfg.E2OilPressMax = static_cast<uint8_t>(v); }, 10, 200},
      {"fuel pressure range", kSenderTable, 9, [] { return Cfg.E2FuelPressRange; },
       [](int v) { Cfg.E2FuelPressRange = static_cast<uint8_t>(v); }, 10, 250},
  };
  for (const Case& c : cases) {
    // The two oil pressure limits hold each other; keep them apart.
    Cfg.E2OilPressLow = 5;
    Cfg.E2OilPressHigh = 100;
    for (bool up : {true, false}) {
      // The start lies 3 above the middle, for example 53 for the pilot (1 to 99) or 703 for the
      // EGT alarm (200 to 1200). It is usually off the step-10 grid, so the truncation to
      // multiples of ten is exercised.
      c.set((c.bottom + c.top) / 2 + 3);
      const std::vector<int> seen = hold(c.menu, c.entry, up ? kKeyPlus : kKeyMinus, c.get);
      // Every press must move the value in the key's direction or leave it alone. A wrap would
      // show up here as a jump backwards.
      for (std::size_t i = 1; i < seen.size(); ++i) {
        if (up)
          ASSERT_GE(seen[i], seen[i - 1]) << c.what << ": + lowered the value at press " << i;
        else
          ASSERT_LE(seen[i], seen[i - 1]) << c.what << ": - raised the value at press " << i;
      }
      EXPECT_EQ(seen.back(), up ? c.top : c.bottom) << c.what;
    }
    // At the top, every step size stays there.
    for (uint8_t step : {1, 10, 100}) {
      c.set(c.top);
      Key(c.menu, c.entry, kKeyPlus, step);
      EXPECT_EQ(c.get(), c.top) << c.what << " step " << int{step};
    }
  }
}

TEST_F(Catalogue, FuelLowAlarmRangeEndsAtTheCapacityOrTheByte) {
  // The first byte of the tank table is used as the capacity, 50 here, and the alarm runs from off
  // (0) up to it.
  Cfg.E2Tank1Table[0] = 50;
  Cfg.E2FuelLowAlarm1 = 0;
  EXPECT_EQ(Value(kBasicSetupTable, 3), "off");
  // - from off wraps to the capacity, and + at the capacity wraps back to off.
  Key(kBasicSetupTable, 3, kKeyMinus);
  EXPECT_EQ(Cfg.E2FuelLowAlarm1, 50);
  EXPECT_EQ(Value(kBasicSetupTable, 3), "  50" + kLiters);
  Key(kBasicSetupTable, 3, kKeyPlus);
  EXPECT_EQ(Cfg.E2FuelLowAlarm1, 0);

  // Tank 2's capacity of 400 does not fit the byte-sized alarm, so the top becomes 255.
  Cfg.E2Tank2Table[0] = 400;  // more than a byte holds
  Cfg.E2FuelLowAlarm2 = 0;
  Key(kBasicSetupTable, 4, kKeyMinus);
  EXPECT_EQ(Cfg.E2FuelLowAlarm2, 255);
  Key(kBasicSetupTable, 4, kKeyPlus);
  EXPECT_EQ(Cfg.E2FuelLowAlarm2, 0);
  Cfg.E2FuelLowAlarm2 = 250;
  // 250 + 10 passes 255 and wraps to off. The tank 1 alarm stays untouched.
  Key(kBasicSetupTable, 4, kKeyPlus, 10);
  EXPECT_EQ(Cfg.E2FuelLowAlarm2, 0);
  EXPECT_EQ(Cfg.E2FuelLowAlarm1, 0);
}

TEST_F(Catalogue, RotorAlarmsWrapThroughOff) {
  // The low alarm runs from 60 to 100, with off after 100: + at 100 gives "off", and the next +
  // gives 60. Two presses of - lead back to 100.
  Cfg.E2RotorLowAlarm = 100;
  EXPECT_EQ(Value(kRotorTable, 0), "100%");
  Key(kRotorTable, 0, kKeyPlus);
  EXPECT_EQ(Value(kRotorTable, 0), "off");
  Key(kRotorTable, 0, kKeyPlus);
  EXPECT_EQ(Value(kRotorTable, 0), " 60%");
  Key(kRotorTable, 0, kKeyMinus);
  Key(kRotorTable, 0, kKeyMinus);
  EXPECT_EQ(Cfg.E2RotorLowAlarm, 100);
  Cfg.E2RotorHighAlarm = 140;
  // + at 140 stores 99, which the high alarm entry shows as "off".
  Key(kRotorTable, 1, kKeyPlus);
  EXPECT_EQ(Cfg.E2RotorHighAlarm, 99);
  EXPECT_EQ(Value(kRotorTable, 1), "off");
}

TEST_F(Catalogue, ProbeTypeEntries) {
  // On entry 3 a type of 1 shows "J type". Select gives "K type", and Select at 5 wraps back to 1.
  Cfg.E2ProbeTypes[0] = 1;
  EXPECT_EQ(Value(kSenderTable, 3), "J type");
  Key(kSenderTable, 3, kKeySelect);
  EXPECT_EQ(Value(kSenderTable, 3), "K type");
  Cfg.E2ProbeTypes[0] = 5;
  Key(kSenderTable, 3, kKeySelect);
  EXPECT_EQ(Cfg.E2ProbeTypes[0], 1);

  Cfg.E2ProbeTypes[6] = 6;
  EXPECT_EQ(Value(kSenderTable, 4), "Westach probe");
  Key(kSenderTable, 4, kKeySelect);
  EXPECT_EQ(Value(kSenderTable, 4), "Standard NTC");
  Cfg.E2ProbeTypes[7] = 0xFF;  // erased: unknown until chosen
  EXPECT_EQ(Value(kSenderTable, 5), "??");
  Key(kSenderTable, 5, kKeySelect);
  EXPECT_EQ(Value(kSenderTable, 5), "Standard NTC");

  Cfg.E2ProbeTypes[4] = 4;
  // Select on entry 11 changes type 4 and also sets type 5 to 5.
  Key(kSenderTable, 11, kKeySelect);
  EXPECT_EQ(Value(kSenderTable, 11), "Progammable probe");
  EXPECT_EQ(Cfg.E2ProbeTypes[5], 5);
}

TEST_F(Catalogue, TiltModeCyclesOneToThree) {
  // The first text is taken before any Select. The stored value then enters the 1 to 3 cycle at 1,
  // which shows the same "2D".
  std::vector<std::string> shown{Value(kCompassTable, 2)};
  for (int i = 0; i < 4; ++i) {
    Key(kCompassTable, 2, kKeySelect);
    shown.push_back(Value(kCompassTable, 2));
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"2D", "2D", "3D Accel.", "3D Gyro", "2D"}));
}

TEST_F(Catalogue, SlipZeroTakesThePresentSlip) {
  Air.AttitudeSlip = -7;
  // Without the attitude sensor, Select leaves the offset at 0. Once the sensor is on, Select
  // takes the present slip of -7.
  Key(kHorizonTable, 5, kKeySelect);
  EXPECT_EQ(FlightItems.SlipOffset, 0);  // no sensor
  Air.AttitudeSensorOn = 1;
  Key(kHorizonTable, 5, kKeySelect);
  EXPECT_EQ(FlightItems.SlipOffset, -7);
}

// Main menu entries.

TEST_F(Catalogue, FlightStateLineStartsAndEndsManualFlights) {
  // Without auto-detect, Select toggles InFlight and the line offers the opposite action. With
  // auto-detect, Select changes nothing and the line only reports the present state.
  EXPECT_EQ(Value(kMainMenuTable, 0), "Start Flight, press Select");
  Key(kMainMenuTable, 0, kKeySelect);
  EXPECT_EQ(Core.InFlight, 1);
  EXPECT_EQ(Value(kMainMenuTable, 0), "End flight, press Select");
  Key(kMainMenuTable, 0, kKeySelect);
  EXPECT_EQ(Core.InFlight, 0);

  Cfg.E2OptionBits = kAutoDetectBit;
  EXPECT_EQ(Value(kMainMenuTable, 0), "Autodetect, ground mode");
  Key(kMainMenuTable, 0, kKeySelect);
  EXPECT_EQ(Core.InFlight, 0);
  Core.InFlight = 1;
  EXPECT_EQ(Value(kMainMenuTable, 0), "Autodetect, in Flight");
}

TEST_F(Catalogue, PilotNumberStaysBetween1And99) {
  // The entry's Select handler is DirectAdjust, so + and - act without entering edit mode first.
  // The value is clamped to 1 to 99.
  EXPECT_EQ(kMainMenuTable.entries[1].Select, &DirectAdjust);
  Cfg.E2PilotNumber = 99;
  Key(kMainMenuTable, 1, kKeyPlus);
  EXPECT_EQ(Value(kMainMenuTable, 1), "99");
  Cfg.E2PilotNumber = 1;
  Key(kMainMenuTable, 1, kKeyMinus);
  EXPECT_EQ(Cfg.E2PilotNumber, 1);
  Key(kMainMenuTable, 1, kKeyPlus);
  EXPECT_EQ(Cfg.E2PilotNumber, 2);
}

TEST_F(Catalogue, FuelRangeAtTheChosenSpeed) {
  Cfg.E2OptionBits = kMilesBit;
  Air.Tank1Contents = 40;
  Air.Tank2Contents = 10;
  // With 40 liters in tank 1 at 20 liters per hour, the range is 2 hours × 100 = 200 miles. Range
  // mode 2 adds tank 2's 10 liters: 50 / 20 × 100 = 250.
  Air.FuelFlow = 2000;  // 20 liters per hour
  Core.EngineDataTimeout = 10;
  FlightFunctions.RangeSpeed = 100;
  EXPECT_EQ(Value(kMainMenuTable, 3), "Range at 100" + kMph + " is  200" + kMiles);
  Cfg.E2RangeMode = 2;  // both tanks
  EXPECT_EQ(Value(kMainMenuTable, 3), "Range at 100" + kMph + " is  250" + kMiles);
  Key(kMainMenuTable, 3, kKeyMinus);
  EXPECT_EQ(FlightFunctions.RangeSpeed, 99);

  // Without fuel flow or engine data the range is unknown.
  Core.EngineDataTimeout = 0;
  EXPECT_EQ(Value(kMainMenuTable, 3), "Range at  99" + kMph + " is   ??" + kMiles);
  Core.EngineDataTimeout = 10;
  // A range beyond the 16-bit count does not wrap to a small number (400000
  // miles would wrap to 6784): it stays at the largest, 65534, of which the
  // four-character distance field shows the first digits.
  Cfg.E2RangeMode = 0;
  FlightFunctions.RangeSpeed = 100;
  Air.FuelFlow = 1;
  EXPECT_EQ(Value(kMainMenuTable, 3), "Range at 100" + kMph + " is 6553" + kMiles);

  // - at a range speed of 0 stays at 0.
  FlightFunctions.RangeSpeed = 0;
  Key(kMainMenuTable, 3, kKeyMinus);
  EXPECT_EQ(FlightFunctions.RangeSpeed, 0);
}

TEST_F(Catalogue, CalculatedFuelSetsTheRemainingFuelCount) {
  // Calculated fuel is clamped to 0 to 999. Each change rewrites the remaining-fuel count as
  // liters times a factor: InjectorDivisor without the turbine bit (999 × 30000), and
  // E2FuelKFactor with it (39 × 3000).
  Cfg.E2FuelKFactor = 3000;
  Air.InjectorDivisor = 30000;
  Air.CalculatedFuel = 998;
  Key(kMainMenuTable, 4, kKeyPlus);
  EXPECT_EQ(Air.CalculatedFuel, 999);
  EXPECT_EQ(Flight.FuelRemaining, 999 * 30000);
  Key(kMainMenuTable, 4, kKeyPlus);
  EXPECT_EQ(Air.CalculatedFuel, 999);
  EXPECT_EQ(Value(kMainMenuTable, 4), " 999" + kLiters + " +/- to change");

  Cfg.E2OptionBits = kTurbineBit;
  Air.CalculatedFuel = 0;
  Key(kMainMenuTable, 4, kKeyMinus);
  EXPECT_EQ(Air.CalculatedFuel, 0);
  Air.CalculatedFuel = 40;
  Key(kMainMenuTable, 4, kKeyMinus);
  EXPECT_EQ(Flight.FuelRemaining, 39 * 3000);
}

TEST_F(Catalogue, FuelUsedDistanceAndStopwatchLines) {
  // Select on entry 5 zeros only the fuel used, and Select on entry 7 zeros only the air distance.
  Flight.FuelUsed = 5000;
  Flight.AirDistanceSum = 777;
  Key(kMainMenuTable, 5, kKeySelect);
  EXPECT_EQ(Flight.FuelUsed, 0);
  EXPECT_EQ(Flight.AirDistanceSum, 777);
  Key(kMainMenuTable, 7, kKeySelect);
  EXPECT_EQ(Flight.AirDistanceSum, 0);

  // + starts and stops the stopwatch. - zeros hours, minutes and seconds and keeps it running.
  EXPECT_EQ(Value(kMainMenuTable, 6), "StopWatch Start-press +, Zero-press -");
  Key(kMainMenuTable, 6, kKeyPlus);
  EXPECT_EQ(Flight.StopwatchRunning, 1);
  EXPECT_EQ(Value(kMainMenuTable, 6), "StopWatch Stop-press +, Zero-press -");
  Flight.StopwatchSeconds = 12;
  Flight.StopwatchMinutes = 3;
  Flight.StopwatchHours = 1;
  Key(kMainMenuTable, 6, kKeyMinus);
  EXPECT_EQ(Flight.StopwatchSeconds + Flight.StopwatchMinutes + Flight.StopwatchHours, 0);
  EXPECT_EQ(Flight.StopwatchRunning, 1);
}

TEST_F(Catalogue, TakeoffLineFollowsTheMeasurement) {
  Air.Altitude = 1000;
  EXPECT_EQ(Value(kMainMenuTable, 8), "Takeoff distance measurement inactive");
  // Select arms the measurement and takes the present altitude as its start. The line then follows
  // each TakeoffState.
  Key(kMainMenuTable, 8, kKeySelect);
  EXPECT_EQ(FlightFunctions.TakeoffState, kTakeoffArmed);
  EXPECT_EQ(FlightFunctions.TakeoffStartAltitude, 1000);
  EXPECT_EQ(Value(kMainMenuTable, 8), "Start your takeoff run...");
  FlightFunctions.TakeoffState = kTakeoffRolling;
  EXPECT_EQ(Value(kMainMenuTable, 8), "Rolling...");
  // A measured distance is shown in whole meters. Select in this state disarms the measurement and
  // clears the distance.
  FlightFunctions.TakeoffState = kTakeoffMeasured;
  FlightFunctions.TakeoffDistance = 1506;
  EXPECT_EQ(Value(kMainMenuTable, 8), "Takeoff distance is 200 m");
  Key(kMainMenuTable, 8, kKeySelect);  // disarms and clears
  EXPECT_EQ(FlightFunctions.TakeoffState, kTakeoffInactive);
  EXPECT_EQ(FlightFunctions.TakeoffDistance, 0u);
}

// Menus run with keys.

TEST_F(Catalogue, MainMenuDrawsCentredLinesAndStartsTheRangeAtTheAirspeed) {
  // The range speed is loaded from the true airspeed when the main menu opens, so it reads 87
  // before any key is pressed.
  Air.TrueAirspeed = 87;
  std::string flightLine, pilotLine;
  int flightColumn = -1;
  // Tap queues a bezel key press. Its callback reads the screen after the menu has handled that
  // key. The closing Menu key ends RunMainMenu.
  Tap(kNextKey, [&] {
    flightLine = recorder.Line(4);
    flightColumn = recorder.Column(4);
    pilotLine = recorder.Line(6);
  });
  Tap(kMenuKey);
  RunMainMenu();
  EXPECT_EQ(FlightFunctions.RangeSpeed, 87);
  EXPECT_EQ(flightLine, " Flight:Start Flight, press Select ");
  // A centred line starts at 20 minus half of (caption 7 + value 26 + 2 padding spaces), which is
  // 20 − 17 = 3.
  EXPECT_EQ(flightColumn, 20 - (7 + 26 + 2) / 2);
  EXPECT_EQ(pilotLine, " Pilot for Flight log: 0 ");
}

TEST_F(Catalogue, ValuesStartRightAfterTheirCaptions) {
  // Each line as the menu draws it: where its caption starts and where its
  // value text starts.
  Cfg.E2OptionBits = kAutoDetectBit | kFeetBit;
  Cfg.E2PilotNumber = 7;
  Cfg.E2AltitudeAlarm = 12000;
  struct Case {
    const char* what;
    const MenuTable& menu;
    int key;  // Next shows the first lines, Prev the last entry at the bottom
    int line;
    int captionColumn;
    std::string caption;
    int valueColumn;
  };
  // Each value column is the caption column plus the caption's length, for example 8 + 23 = 31 for
  // the pilot line. The value must start at that column without a gap.
  const Case cases[] = {
      {"flight", kMainMenuTable, kNextKey, 4, 4, " Flight:", 12},  // "Autodetect, ground mode"
      {"pilot", kMainMenuTable, kNextKey, 6, 8, " Pilot for Flight log: ", 31},
      {"attitude mode", kHorizonTable, kNextKey, 8, 11, " Attitude mode:", 26},  // "IMU"
      {"turn rate", kHorizonTable, kNextKey, 12, 11, " NV-6 Turnrate", 25},     // "Bank"
      {"altitude alarm", kBasicSetupTable, kPrevKey, 26, 0, "Altitude alarm\x19", 15},
  };
  for (const Case& c : cases) {
    // StartOver resets the key schedule, so each case runs a fresh menu from its first entry.
    StartOver();
    std::string caption, value;
    Tap(c.key, [&] {
      caption = recorder.TextAt(c.captionColumn, c.line);
      value = recorder.TextAt(c.valueColumn, c.line);
    });
    Tap(kMenuKey);
    RunMenu(c.menu.entries, c.menu.count, c.menu.centred, Text(c.menu.title));
    EXPECT_EQ(caption, c.caption) << c.what;
    EXPECT_FALSE(value.empty()) << c.what << ": no value at column " << c.valueColumn;
    EXPECT_NE(value[0], ' ') << c.what;
  }
}

TEST_F(Catalogue, SystemSetupOffersTechnicalItemsOnlyAfterTheStartupKeys) {
  // The last entry of System setup is "Technical items" only when the startup keys were held. Prev
  // wraps to that last entry on the bottom line.
  for (int held : {0, 1}) {
    ResetProgramState();
    AllKeysReleased();
    Core.StartupKeysHeld = static_cast<uint8_t>(held);
    // Clearing the queued actions and restarting the schedule at the present time lets the second
    // run start with no leftover taps.
    actions.clear();
    next = ms;
    std::string last;
    Tap(kPrevKey, [&] { last = recorder.Line(26); });  // wraps to the last entry, at the bottom line
    Tap(kMenuKey);
    RunSystemSetup();
    EXPECT_EQ(last, held ? " Technical items " : " Probe trouble shooter ") << held;
    // Releases the Menu key and samples the port, so a Menu key still held does not reach the next
    // run.
    HostKeyUp(kMenuKey);
    SampleKeyPort();
  }
}

TEST_F(Catalogue, SubMenuSettingsReachTheFileWhenTheSubMenuReturns) {
  std::vector<uint8_t> afterMode, afterItems, afterAlarms, whileOpen;
  // Mode and units: Select inverts the altitude unit bit.
  Tap(kSelectKey);
  Tap(kSelectKey, [&] { whileOpen = E2File(); });
  Tap(kMenuKey, [&] { afterMode = E2File(); });
  // Enable screen items: the first item's page choice.
  for (int i = 0; i < 3; ++i) Tap(kNextKey);
  Tap(kSelectKey);
  Tap(kSelectKey);
  Tap(kMenuKey, [&] { afterItems = E2File(); });
  // Alarm enable setup (entry 8): bit 0.
  for (int i = 0; i < 5; ++i) Tap(kNextKey);
  Tap(kSelectKey);
  Tap(kSelectKey);
  Tap(kMenuKey, [&] { afterAlarms = E2File(); });
  Tap(kMenuKey);
  RunSystemSetup();

  // An empty image means nothing has been stored yet, so the change is written only once the
  // sub-menu returns.
  EXPECT_TRUE(whileOpen.empty());  // nothing stored while the sub-menu is open
  // Each stored image holds the whole settings store of 4096 bytes.
  ASSERT_EQ(afterMode.size(), 4096u);
  EXPECT_EQ(FieldByte(afterMode, 7) & 1, 1);
  ASSERT_EQ(afterItems.size(), 4096u);
  // Only bits 0 and 4 of the first item's options are compared: the page choice must have moved to
  // bit 0 alone.
  EXPECT_EQ(FieldByte(afterItems, 64) & 0x11, 0x01);
  EXPECT_EQ(Cfg.E2ItemOptions[0] & 0x11, 0x01);
  ASSERT_EQ(afterAlarms.size(), 4096u);
  EXPECT_EQ(FieldByte(afterAlarms, 54) & 1, 1);
  EXPECT_EQ(Cfg.E2AlarmEnables, 1);
}

TEST_F(Catalogue, BasicSetupStoresAndUpdatesThePulseFactors) {
  Cfg.E2RevCounterPulses = 60;
  Cfg.E2RotorPulses = 100;
  Cfg.E2RevCounterScale = 5;
  // Next and Select open Basic Device setup. Two Next moves reach the rev counter scale, and
  // Select, + and two Menu presses raise it from 5 to 6 and close both menus.
  Tap(kNextKey);
  Tap(kSelectKey);  // opens Basic Device setup
  Tap(kNextKey);
  Tap(kNextKey);
  Tap(kSelectKey);  // rev counter scale, edit mode
  Tap(kPlusKey);
  Tap(kMenuKey);
  Tap(kMenuKey);
  RunSystemSetup();
  EXPECT_EQ(Cfg.E2RevCounterScale, 6);
  EXPECT_EQ(FieldByte(E2File(), 31), 6);
  // Closing the menu recomputes the rev counter and rotor factors from the stored pulse counts.
  EXPECT_EQ(Air.RpmFactor, 100u * 15586u);
  EXPECT_EQ(Air.RotorFactor, 93750u);
}

TEST_F(Catalogue, MoveScreenItemsClosesEveryMenu) {
  // Two Next moves reach "Move screen items", and Select on it returns from every menu without a
  // Menu key.
  Tap(kNextKey);
  Tap(kNextKey);
  Tap(kSelectKey);
  RunSystemSetup();  // returns without a Menu key
  EXPECT_EQ(Core.DesignMode, 1);
  EXPECT_EQ(Menu.LeaveAllMenus, 1);
  // Design mode starts with no marked item and the first item selected.
  EXPECT_EQ(Core.MarkedItem, 0xFF);
  EXPECT_EQ(Core.SelectedItem, 0);
}

TEST_F(Catalogue, EnableScreenItemsListsTheItemNames) {
  std::string first;
  // The first line of the screen items list starts with the name of item 0.
  Tap(kNextKey, [&] { first = recorder.Line(4); });
  Tap(kMenuKey);
  RunScreenItemsEnable();
  EXPECT_EQ(first.substr(0, ItemName(0).size()), ItemName(0));
  EXPECT_EQ(AlarmName(15), "Rotor speed");
}

// The whole instrument: the main menu from the flight page, and the pilot
// number stored when it closes.
class CatalogueFirmware : public Catalogue {};

TEST_F(CatalogueFirmware, PilotNumberIsStoredWhenTheMainMenuCloses) {
  // The taps start 3000 ms into the run, so the firmware is already showing its flight page when
  // the Menu key arrives.
  next = 3000;
  std::vector<uint8_t> beforeClose;
  std::string title;
  Tap(kMenuKey, [&] { title = recorder.Line(0); });
  Tap(kNextKey);
  Tap(kPlusKey);
  // + acts at once on the pilot line because that entry uses direct adjustment. The image captured
  // after the second + shows whether anything was stored before the menu closed.
  Tap(kPlusKey, [&] { beforeClose = E2File(); });
  Tap(kMenuKey);
  // Runs the whole firmware for 500 ms past the last tap, so the main loop sees the menu close.
  RunUntil(next + 500);
  EXPECT_NE(title.find("Main Menu"), std::string::npos);
  EXPECT_EQ(Cfg.E2PilotNumber, 2);
  EXPECT_TRUE(beforeClose.empty() || FieldByte(beforeClose, 34) != 2);  // not stored while open
  EXPECT_EQ(FieldByte(E2File(), 34), 2);
  EXPECT_EQ(Menu.LeaveAllMenus, 0);
}

TEST_F(CatalogueFirmware, MoveScreenItemsFromTheMainMenuEntersDesignMode) {
  next = 3000;
  Tap(kMenuKey);
  // Prev wraps from the first entry to the last, "System setup".
  Tap(kPrevKey);  // "System setup"
  Tap(kSelectKey);
  Tap(kNextKey);
  Tap(kNextKey);  // "Move screen items"
  Tap(kSelectKey);
  RunUntil(next + 500);
  EXPECT_EQ(Core.DesignMode, 1);
  // The flag was set by the menu to leave every level and is found at 0 once the main loop has run
  // on.
  EXPECT_EQ(Menu.LeaveAllMenus, 0);  // cleared by the main loop
}

}  // namespace
}  // namespace kelva
