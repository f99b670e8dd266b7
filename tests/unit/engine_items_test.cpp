// Engine monitor gauges: scales and bar lengths, channel bars with the hottest
// value and the scan, limit alarms with blinking, tank low level, the
// engine-data failure text, the RPM dial forms, and running on an empty
// settings image.
#include <gtest/gtest.h>

#include "hardware/display.h"
#include "instrument/core/air_data.h"
#include "instrument/core/firmware.h"
#include "instrument/core/settings.h"
#include "instrument/display/engine_items.h"
#include "instrument/display/layout.h"
#include "instrument/display/primitives.h"
#include "item_trace.h"
#include "test_host.h"

namespace kelva {
namespace {

using testing::PlaceItem;
using testing::Sym;

// Appended through Sym to each expected temperature text, so the value strings read as digits
// followed by the unit glyph for the Celsius setting chosen in SetUp.
constexpr int kCelsius = 160;  // TempUnitSymbol in degrees C

// Each test starts from one configuration: four EGT and two CHT channels, every alarm enabled,
// limits whose scales the first test checks, and engine data present.
class EngineItemsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Cfg.E2OptionBits = (1u << 0) | (1u << 5);  // feet, degrees C
    // All sixteen enable bits are set. Single tests clear one bit, such as bit 0 for the EGT
    // alarm, to show that a disabled alarm neither raises its flag nor blinks.
    Cfg.E2AlarmEnables = 0xFFFF;
    // With four EGT channels, the two CHT channels are the thermocouple channels after them,
    // channels 4 and 5.
    Cfg.E2EgtChannels = 4;
    Cfg.E2ChtChannels = 2;
    Cfg.E2EgtAlarm = 700;
    Cfg.E2ChtAlarm = 250;
    Cfg.E2OilPressLow = 20;
    Cfg.E2OilPressHigh = 80;
    Cfg.E2OilTempLow = 80;
    Cfg.E2OilTempHigh = 135;
    Cfg.E2CoolantLow = 60;
    Cfg.E2CoolantHigh = 95;
    Cfg.E2MapBarRange = 1;
    Cfg.E2RevCounterScale = 7;
    Cfg.E2Engine100Rpm = 5800;
    Cfg.E2Rotor100Rpm = 500;
    Cfg.E2FuelFlowScale = 1;
    Cfg.E2Tank1Table[0] = 50;
    Cfg.E2Tank2Table[0] = 50;
    Cfg.E2FuelPressRange = 80;
    Core.EngineDataTimeout = 10;
    // Zero keeps the gauges on their values. The lost-data test sets it to 1 to get the fail text.
    Air.EngineDataLost = 0;
    // Runs after the settings are made, so the scales match these limits and every bar cache entry
    // starts undrawn.
    Redraw();
  }
  // The full redraw's resets, without composing a page.
  void Redraw() {
    // Scales come first because the bar lengths drawn afterwards divide by them. Resetting the
    // drawn state and the bar cache then makes the next update start from nothing drawn.
    ComputeEngineScales();
    ResetEngineItemsDrawnState();
    ResetBarCache();
  }
  // Reads the last drawn length of one bar. 255 marks an entry that no update has drawn since the
  // reset, which the one-line and sensor tests rely on.
  uint8_t Bar(int entry) const { return Prim.BarCache[entry]; }

  testing::TestHost host;
  testing::DisplayTrace trace;
};

TEST_F(EngineItemsTest, ScalesLeaveRoomAboveTheLimits) {
  Cfg.E2OilTempHigh = 5000;  // a product above 16 bits still scales
  ComputeEngineScales();
  // Each scale is its upper limit times 115/100, truncated: 700 gives 805, 250 gives 287.5 → 287,
  // 95 gives 109, 80 gives 92, and 5000 gives 5750, whose product 575000 needs more than 16 bits.
  EXPECT_EQ(EngineItems.EgtScale, 805);
  EXPECT_EQ(EngineItems.ChtScale, 287);
  EXPECT_EQ(EngineItems.CoolantScale, 109);
  EXPECT_EQ(EngineItems.OilTempScale, 5750);
  EXPECT_EQ(EngineItems.OilPressScale, 92);
  EXPECT_EQ(EngineItems.MapBarSpan, 200);
}

TEST_F(EngineItemsTest, EgtBarShowsTheUpperHalfOfTheScale) {
  PlaceItem(3, 30, 100);
  struct Case {
    uint16_t value;
    uint8_t length;
  };
  // Length is value*140/scale minus 70, held within 0..70, so only the upper half of the scale
  // moves the bar. 700 gives 98000/805 = 121, less 70 is 51. 409 gives 71 - 70 = 1 and 408 gives
  // 70 - 70 = 0. 2000 stops at 70.
  const Case cases[] = {{805, 70}, {2000, 70}, {700, 51}, {409, 1}, {408, 0}, {0, 0}};
  for (const Case& c : cases) {
    Air.EngineTemps[0] = c.value;
    UpdateEgt();
    EXPECT_EQ(Bar(kBarEngineChannel0), c.length) << c.value;
  }
  Air.EngineTemps[0] = 805;
  UpdateEgt();
  // A full bar and an empty bar are checked as the exact eight-character glyph strings written at
  // column 31, row 101, one row below the item's origin.
  EXPECT_EQ(trace.At(31, 101), std::string(8, '\x88'));
  Air.EngineTemps[0] = 408;
  UpdateEgt();
  EXPECT_EQ(trace.At(31, 101), "\x80-------");
}

TEST_F(EngineItemsTest, FourEgtChannelsPutTheLabelAndHottestValueBelowTheBars) {
  PlaceItem(3, 30, 100);
  const uint16_t temps[] = {500, 620, 580, 610};
  for (int i = 0; i < 4; ++i) Air.EngineTemps[i] = temps[i];
  // Draws the frame and label and registers UpdateEgt as the page's only update routine, as the
  // checks on Layout confirm.
  DrawEgtStatic();
  // The bar box is 32 pixels high: its lower edge (two pixels thick) at
  // y0 + 36 after the 4-pixel chamfer.
  EXPECT_EQ(GraphPixel(240 + 66, 100 + 36), kBlack);
  // The x value is the item column times 8 (30 → 240) plus 66.
  EXPECT_EQ(GraphPixel(240 + 66, 100 + 35), kBlack);
  EXPECT_NE(GraphPixel(240 + 66, 100 + 34), kBlack);
  EXPECT_NE(GraphPixel(240 + 66, 100 + 37), kBlack);
  EXPECT_EQ(trace.At(31, 140), "EGT");
  EXPECT_EQ(EngineItems.EgtScanCount, 4);
  ASSERT_EQ(Layout.UpdateCount, 1);
  EXPECT_EQ(Layout.UpdateList[0], &UpdateEgt);

  UpdateEgt();
  // The four bars lie one text row (8 pixels) apart, at rows 101, 109, 117 and 125.
  for (int i = 0; i < 4; ++i) EXPECT_NE(trace.WriteAt(31, 101 + 8 * i), nullptr) << "bar " << i;
  // Without scan mode the double-height value is the hottest channel, max(500, 620, 580, 610) =
  // 620, five columns right of and 38 rows below the item origin.
  const testing::DisplayTrace::Write* value = trace.WriteAt(35, 138);
  ASSERT_NE(value, nullptr);
  EXPECT_TRUE(value->doubleHeight);
  EXPECT_EQ(value->text, "620" + Sym(kCelsius));
  EXPECT_EQ(EngineItems.EgtHottest, 620);
}

TEST_F(EngineItemsTest, ScanModeMarksAndShowsTheScannedChannelAndAdvancesEveryHalfSecond) {
  PlaceItem(3, 30, 100);
  // Option bit 14 turns on scan mode: a ">" beside one bar marks the channel whose value replaces
  // the hottest.
  Cfg.E2OptionBits |= 1u << 14;
  const uint16_t temps[] = {500, 620, 580, 610};
  for (int i = 0; i < 4; ++i) Air.EngineTemps[i] = temps[i];
  DrawEgtStatic();
  std::vector<int> shown;
  for (int step = 0; step < 10; ++step) {
    // The blink phase alternates with each step, each step standing for half a second.
    Core.BlinkPhase = static_cast<uint8_t>(step & 1);
    trace.Clear();
    UpdateEgt();
    int marked = -1;
    for (int i = 0; i < 4; ++i)
      if (trace.At(30, 101 + 8 * i) == ">") marked = i;
    ASSERT_GE(marked, 0);
    // The displayed value follows the marked channel, so the mark and the digits always agree.
    EXPECT_EQ(trace.At(35, 138), std::to_string(temps[marked]) + Sym(kCelsius));
    shown.push_back(marked);
  }
  // Two updates per channel (one half-second step each), wrapping at four.
  EXPECT_EQ(shown, (std::vector<int>{0, 0, 1, 1, 2, 2, 3, 3, 0, 0}));
}

TEST_F(EngineItemsTest, OneLineFormShowsScannedChannelAndHottest) {
  // The fourth argument selects the one-line form of the gauge.
  PlaceItem(3, 30, 100, 1);
  const uint16_t temps[] = {500, 620, 580, 610};
  for (int i = 0; i < 4; ++i) Air.EngineTemps[i] = temps[i];
  DrawEgtStatic();
  EXPECT_EQ(trace.At(31, 116), "EGT");
  // Scan position 1 is the second channel, listed with the 1-based number " 2" ahead of its value.
  EngineItems.EgtScan = 1;
  UpdateEgt();
  EXPECT_EQ(trace.At(31, 102), " 2 620" + Sym(kCelsius));
  EXPECT_EQ(trace.At(35, 114), "620" + Sym(kCelsius));
  EXPECT_EQ(Bar(kBarEngineChannel0), 255) << "no bars in the one-line form";
}

TEST_F(EngineItemsTest, EgtOverLimitRaisesAlarmAndFlashesValueAndBar) {
  PlaceItem(3, 30, 100);
  Air.EngineTemps[0] = 750;
  Air.EngineTemps[1] = 600;
  Core.BlinkPhase = 1;
  UpdateEgt();
  // 750 is over the 700 limit, so both the alarm flag and the lamp request are set.
  EXPECT_EQ(Core.AlarmFlags & kAlarmEgt, kAlarmEgt);
  EXPECT_EQ(Core.AlarmLampRequest & kAlarmEgt, kAlarmEgt);
  // In blink phase 1 the alarm value is blanked to four spaces and the bar of the offending
  // channel drops to 0. Channel 1, at 600, keeps 84000/805 = 104, less 70, which is 34.
  EXPECT_EQ(trace.At(35, 138), "    ");
  EXPECT_EQ(Bar(kBarEngineChannel0), 0) << "the channel over the limit flashes";
  EXPECT_EQ(Bar(kBarEngineChannel0 + 1), 600 * 140 / 805 - 70);

  Core.BlinkPhase = 0;
  UpdateEgt();
  EXPECT_EQ(trace.At(35, 138), "750" + Sym(kCelsius));
  // In phase 0 the value and bar come back: 105000/805 = 130, less 70, gives 60.
  EXPECT_EQ(Bar(kBarEngineChannel0), 750 * 140 / 805 - 70);

  Air.EngineTemps[0] = 700;  // at the limit is not over it
  UpdateEgt();
  EXPECT_EQ(Core.AlarmFlags & kAlarmEgt, 0);

  Air.EngineTemps[0] = 750;
  // Clearing bit 0 disables the EGT alarm: no flag is raised, and the value no longer blinks in
  // phase 1.
  Cfg.E2AlarmEnables = 0xFFFE;
  Core.BlinkPhase = 1;
  UpdateEgt();
  EXPECT_EQ(Core.AlarmFlags & kAlarmEgt, 0);
  EXPECT_EQ(trace.At(35, 138), "750" + Sym(kCelsius));
}

TEST_F(EngineItemsTest, ChtChannelsFollowTheEgtChannelsOrUseTheTwoSensors) {
  PlaceItem(4, 20, 60);
  // The channels hold 100, 110, … 210, so a CHT gauge reading channels 4 and 5 finds 140 and 150.
  for (int i = 0; i < 12; ++i) Air.EngineTemps[i] = static_cast<uint16_t>(100 + 10 * i);
  DrawChtStatic();
  UpdateCht();
  EXPECT_EQ(EngineItems.ChtScanCount, 2);
  EXPECT_EQ(EngineItems.ChtHottest, 150);  // channels 4 and 5
  EXPECT_NE(Bar(kBarEngineChannel0 + 5), 255);
  EXPECT_EQ(Bar(kBarChtA), 255);

  // A channel count of 13, past the 12 thermocouple channels, makes the gauge use the two CHT
  // sensors A and B instead.
  Cfg.E2ChtChannels = 13;
  Air.ChtA = 230;
  Air.ChtB = 280;
  // The redraw resets the bar cache, so the channel bars read 255 again unless the sensor form
  // draws them.
  Redraw();
  trace.Clear();
  DrawChtStatic();
  UpdateCht();
  EXPECT_EQ(trace.At(21, 84), "CHT");
  EXPECT_EQ(EngineItems.ChtScanCount, 2);
  // The hotter of 230 and 280 is shown. The bars use the CHT scale of 287: 32200/287 = 112, less
  // 70, is 42, and 39200/287 = 136, less 70, is 66. 280 is over the 250 limit, which raises the
  // CHT alarm.
  EXPECT_EQ(trace.At(25, 82), "280" + Sym(kCelsius));
  EXPECT_EQ(Bar(kBarChtA), 230 * 140 / 287 - 70);
  EXPECT_EQ(Bar(kBarChtB), 280 * 140 / 287 - 70);
  EXPECT_EQ(Bar(kBarEngineChannel0 + 4), 255);
  EXPECT_EQ(Core.AlarmFlags & kAlarmCht, kAlarmCht);
}

TEST_F(EngineItemsTest, ChtChannelsStopAtTheLastThermocoupleChannel) {
  // The menus allow 10 EGT and 12 CHT channels; only 12 channels exist.
  Cfg.E2EgtChannels = 10;
  Cfg.E2ChtChannels = 12;
  PlaceItem(4, 20, 20);
  for (int i = 0; i < 12; ++i) Air.EngineTemps[i] = 200;
  DrawChtStatic();
  UpdateCht();
  // Ten EGT channels leave only channels 10 and 11 for the CHT gauge, so two are scanned and
  // channel 11 gets a bar.
  EXPECT_EQ(EngineItems.ChtScanCount, 2);
  EXPECT_NE(Bar(kBarEngineChannel0 + 11), 255);
}

// Limits of the small gauges: each row sets one value and expects the alarm
// set afterwards (among the item's two alarms).
TEST_F(EngineItemsTest, SmallGaugeLimitsRaiseAndClearTheirAlarms) {
  // Each case gives the item number (9 coolant, 10 oil temperature, 11 oil pressure), a routine
  // that sets one reading, the item's update and the alarm enables.
  struct Case {
    int item;
    void (*set)();
    void (*update)();
    uint16_t enables;
    uint16_t expected;
  };
  // The low oil-pressure alarm fires at its limit (20), and each high alarm fires at its limit
  // (80, 95, 135). The low coolant and oil-temperature alarms need a value below the limit (59,
  // 79). Enables 0xFFF7 and 0xFFEF clear bits 3 and 4, turning off the oil-pressure low and
  // oil-temperature high alarms.
  const Case cases[] = {
      {11, [] { Air.OilPressure = 20; }, UpdateOilPress, 0xFFFF, kAlarmOilPressLow},
      {11, [] { Air.OilPressure = 21; }, UpdateOilPress, 0xFFFF, 0},
      {11, [] { Air.OilPressure = 80; }, UpdateOilPress, 0xFFFF, kAlarmOilPressHigh},
      {11, [] { Air.OilPressure = 20; }, UpdateOilPress, 0xFFF7, 0},
      {9, [] { Air.CoolantTemp = 95; }, UpdateCoolant, 0xFFFF, kAlarmCoolantHigh},
      {9, [] { Air.CoolantTemp = 94; }, UpdateCoolant, 0xFFFF, 0},
      {9, [] { Air.CoolantTemp = 59; }, UpdateCoolant, 0xFFFF, kAlarmCoolantLow},
      {9, [] { Air.CoolantTemp = 60; }, UpdateCoolant, 0xFFFF, 0},
      {10, [] { Air.OilTemp = 135; }, UpdateOilTemp, 0xFFFF, kAlarmOilTempHigh},
      {10, [] { Air.OilTemp = 79; }, UpdateOilTemp, 0xFFFF, kAlarmOilTempLow},
      {10, [] { Air.OilTemp = 100; }, UpdateOilTemp, 0xFFFF, 0},
      {10, [] { Air.OilTemp = 140; }, UpdateOilTemp, 0xFFEF, 0},
  };
  for (const Case& c : cases) {
    PlaceItem(c.item, 10, 50);
    Cfg.E2AlarmEnables = c.enables;
    // 0xFC covers bits 2 to 7, the six alarms of these three items.
    Core.AlarmFlags = 0xFC;  // stale alarms are cleared when the value is fine
    c.set();
    c.update();
    // Each item owns two alarm bits: oil pressure 0x0C, oil temperature 0x30, coolant 0xC0.
    uint16_t mine = c.item == 11 ? 0x0C : (c.item == 10 ? 0x30 : 0xC0);
    EXPECT_EQ(Core.AlarmFlags & mine, c.expected) << "item " << c.item << " enables " << c.enables;
  }
}

TEST_F(EngineItemsTest, OilPressureAtTheLowLimitBlinksValueAndBar) {
  PlaceItem(11, 10, 50);
  DrawOilPressStatic();
  Air.OilPressure = 20;
  Core.BlinkPhase = 0;
  UpdateOilPress();
  // Oil pressure is shown in tenths with one decimal and a unit letter, so 20 reads "2.0b". The
  // 50-pixel bar uses scale 92: 1000/92 = 10.
  EXPECT_EQ(trace.At(14, 65), "2.0b");
  EXPECT_EQ(Bar(kBarOilPress), 20 * 50 / 92);
  Core.BlinkPhase = 1;
  UpdateOilPress();
  EXPECT_EQ(trace.At(14, 65), "    ");
  EXPECT_EQ(Bar(kBarOilPress), 0);
  EXPECT_EQ(Core.AlarmLampRequest & kAlarmOilPressLow, kAlarmOilPressLow);
}

TEST_F(EngineItemsTest, ManifoldBarIsCentredOnStandardPressure) {
  PlaceItem(12, 10, 50);
  // The bar covers 1013 ± 200 (MapBarSpan) over 50 pixels, so length = (p - 813)*50/400, held
  // within 0..50. 913 gives 12.5 → 12, 812 and 700 give 0, and 1213 and 1400 give 50.
  const std::pair<uint16_t, uint8_t> cases[] = {{1013, 25}, {700, 0}, {812, 0}, {913, 12}, {1213, 50}, {1400, 50}};
  for (auto [pressure, length] : cases) {
    Air.ManifoldPressure = pressure;
    UpdateMap();
    EXPECT_EQ(Bar(kBarManifold), length) << pressure;
  }
}

TEST_F(EngineItemsTest, TankAtItsLowLevelAlternatesLowAndContents) {
  PlaceItem(7, 11, 146);
  Cfg.E2FuelLowAlarm1 = 10;
  struct Case {
    uint8_t low;
    uint16_t contents;
    bool warns;
  };
  // The warning shows when the contents are at or below the low level. A low level of 0 turns it
  // off, even for an empty tank.
  const Case cases[] = {{10, 10, true}, {10, 4, true}, {10, 11, false}, {0, 0, false}};
  for (const Case& c : cases) {
    Cfg.E2FuelLowAlarm1 = c.low;
    Air.Tank1Contents = c.contents;
    // Contents are right-aligned in four characters before the unit glyph: 4 becomes "   4" and 10
    // becomes "  10".
    std::string normal = std::string(c.contents < 10 ? "   " : "  ") + std::to_string(c.contents) + Sym(162);
    // " LOW " replaces the contents only in blink phase 1. Phase 0 always shows the contents.
    Core.BlinkPhase = 1;
    UpdateTank1();
    EXPECT_EQ(trace.At(14, 161), c.warns ? " LOW " : normal) << int(c.low) << "/" << c.contents;
    Core.BlinkPhase = 0;
    UpdateTank1();
    EXPECT_EQ(trace.At(14, 161), normal);
  }
  Air.Tank1Contents = 25;
  UpdateTank1();
  EXPECT_EQ(Bar(kBarTank1), 25);
}

TEST_F(EngineItemsTest, LostEngineDataShowsTheFailTextCutToEachField) {
  PlaceItem(12, 10, 50);
  PlaceItem(7, 20, 50);
  PlaceItem(3, 30, 100);
  // With engine data lost, every gauge shows fail text instead of its value, alternating between
  // two texts with the blink phase.
  Air.EngineDataLost = 1;
  for (uint8_t phase : {1, 0}) {
    Core.BlinkPhase = phase;
    UpdateMap();
    UpdateTank1();
    UpdateEgt();
    // Each text is cut to the field it lands in: four characters on the manifold gauge, five on
    // the tank and EGT gauges.
    EXPECT_EQ(trace.At(14, 65), phase ? "KORU" : "Fail");
    EXPECT_EQ(trace.At(23, 65), phase ? "KORU " : "Fail ");
    EXPECT_EQ(trace.At(35, 138), phase ? "KORU " : "Fail ");
  }
}

TEST_F(EngineItemsTest, QuarterDialNumbersEveryThousandOrEveryOtherAboveSeven) {
  struct Case {
    uint8_t scale;
    std::vector<std::string> texts;
  };
  // Up to scale 7 every thousand is numbered. Above it only odd thousands are numbered, and the
  // last mark is written in full.
  const Case cases[] = {{6, {"RPM", "1", "2", "3", "4", "5", "6000"}}, {8, {"RPM", "1", "3", "5", "7", "8000"}}};
  for (const Case& c : cases) {
    Cfg.E2RevCounterScale = c.scale;
    PlaceItem(5, 21, 165);
    trace.Clear();
    DrawRpmStatic();
    EXPECT_EQ(trace.GraphTexts(), c.texts) << int(c.scale);
    // RpmFullScale is the dial scale in thousands: 6 → 6000, 8 → 8000.
    EXPECT_EQ(EngineItems.RpmFullScale, c.scale * 1000u);
  }
}

TEST_F(EngineItemsTest, QuarterDialNeedlePinsAtFullScaleWhileDigitsShowTheValue) {
  PlaceItem(5, 21, 165);
  DrawRpmStatic();
  EXPECT_FALSE(RotorGaugeOnPage());
  // The dial centre is the item column in pixels plus 57: 21*8 + 57 = 225. The digits start 30
  // pixels left of it, in text column 195/8 = 24.
  EXPECT_EQ(EngineItems.RpmCx, 21 * 8 + 57);
  EXPECT_EQ(EngineItems.RpmTextColumn, (21 * 8 + 57 - 30) / 8);
  // The needle index runs 0..90 over 0..7000 (scale 7), so 3500 gives 45. 9000 pins the needle at
  // 90 while the digits still read 9000.
  const std::pair<uint16_t, uint8_t> cases[] = {{0, 0}, {3500, 45}, {7000, 90}, {9000, 90}};
  for (auto [rpm, index] : cases) {
    Air.EngineRpm = rpm;
    UpdateRpm();
    EXPECT_EQ(EngineItems.LastRpmNeedle, index) << rpm;
    const testing::DisplayTrace::Write* digits = trace.WriteAt(EngineItems.RpmTextColumn, 225);
    ASSERT_NE(digits, nullptr);
    // Values under 1000 get three leading spaces, so 0 reads "   0".
    EXPECT_EQ(digits->text, (rpm < 1000 ? "   " : "") + std::to_string(rpm));
    EXPECT_TRUE(digits->doubleHeight);
  }
}

TEST_F(EngineItemsTest, RpmBarForm) {
  PlaceItem(5, 10, 50, 1);
  DrawRpmStatic();
  Air.EngineRpm = 3500;
  UpdateRpm();
  EXPECT_EQ(trace.At(14, 65), "3500");
  // In the bar form, 3500 of the 7000 full scale fills half of the 50-pixel bar.
  EXPECT_EQ(Bar(kBarRpm), 25);
}

TEST_F(EngineItemsTest, TwinGaugeShowsPercentagesAndTellsFlightDetection) {
  PlaceItem(5, 2, 10, 2);
  // Option bit 16 shows rotor and power as percentages of 500 and 5800 rpm, the values that read
  // 100 %.
  Cfg.E2OptionBits |= 1u << 16;
  DrawRpmStatic();
  // Variant 2 puts the twin rotor/power gauge on the page, which RotorGaugeOnPage reports.
  EXPECT_TRUE(RotorGaugeOnPage());
  EXPECT_EQ(trace.GraphTexts(), (std::vector<std::string>{"Rotor", "Power"}));
  Air.RotorRpm = 500;
  Air.EngineRpm = 5800;
  UpdateRpm();
  EXPECT_EQ(EngineItems.RotorPercent, 100);
  EXPECT_EQ(trace.At(3, 114), "100%");
  EXPECT_EQ(trace.At(10, 114), "100%");
  EXPECT_EQ(EngineItems.LastRotorNeedle, 48);   // needle byte 102
  EXPECT_EQ(EngineItems.LastPowerNeedle, 132);  // needle byte 102

  Air.RotorRpm = 300;  // 60 %: the needle stops at the low end
  Air.EngineRpm = 9000;
  UpdateRpm();
  // 300 of 500 rpm gives 60 %.
  EXPECT_EQ(EngineItems.RotorPercent, 60);
  EXPECT_EQ(EngineItems.LastRotorNeedle, 80);
  EXPECT_EQ(EngineItems.LastPowerNeedle, 170);

  // Without bit 16 the gauge shows raw rpm values and adds an "RPM" label.
  Cfg.E2OptionBits &= ~(1u << 16);
  Redraw();
  trace.Clear();
  DrawRpmStatic();
  UpdateRpm();
  EXPECT_EQ(trace.GraphTexts(), (std::vector<std::string>{"Rotor", "Power", "RPM"}));
  EXPECT_EQ(trace.At(3, 114), "300");
  EXPECT_EQ(trace.At(10, 114), "9000");

  for (uint8_t options : {uint8_t(0x03), uint8_t(0x00)}) {  // the bar form; not on this page
    PlaceItem(5, 2, 10, 2);
    DrawRpmStatic();
    ASSERT_TRUE(RotorGaugeOnPage());
    // Item 5's option byte changes after the first draw. Drawing again with it drops the twin
    // gauge, so RotorGaugeOnPage follows the latest draw.
    Cfg.E2ItemOptions[5] = options;
    DrawRpmStatic();
    EXPECT_FALSE(RotorGaugeOnPage()) << int(options);
  }
}

// An all-zero settings image: every gauge in every form draws (empty bars, no
// needle travel) instead of dividing by zero.
TEST_F(EngineItemsTest, EmptySettingsImageDrawsEmptyGauges) {
  ResetSettings();
  // The channel counts are set again after the reset so the EGT and CHT gauges still have channels
  // to show.
  Cfg.E2EgtChannels = 2;
  Cfg.E2ChtChannels = 2;
  Air.EngineTemps[0] = Air.EngineTemps[2] = 500;
  Air.EngineRpm = 5000;
  Air.RotorRpm = 400;
  Air.FuelFlow = 1500;
  Air.Tank1Contents = Air.Tank2Contents = 30;
  Air.CoolantTemp = 80;
  Air.OilTemp = 90;
  Air.OilPressure = 40;
  Air.ManifoldPressure = 900;
  Air.FuelPressure = 30;
  // Variants 0 to 3 cover every form of every item from 3 to 13.
  for (uint8_t variant = 0; variant < 4; ++variant) {
    for (int item = 3; item <= 13; ++item) PlaceItem(item, 2, 20, variant);
    Redraw();
    // Emptied so the update list holds only the routines that this pass's static draws register.
    Layout.UpdateCount = 0;
    for (ItemRoutine s : {DrawEgtStatic, DrawChtStatic, DrawRpmStatic, DrawFlowStatic, DrawTank1Static,
                          DrawTank2Static, DrawCoolantStatic, DrawOilTempStatic, DrawOilPressStatic, DrawMapStatic,
                          DrawFuelPressStatic})
      s();
    // Running each registered update draws the values, and with zero limits every bar below must
    // come out at length 0.
    for (int i = 0; i < Layout.UpdateCount; ++i) Layout.UpdateList[i]();
    for (int entry : {int(kBarFuelFlow), int(kBarTank1), int(kBarTank2), int(kBarCoolant), int(kBarOilTemp),
                      int(kBarOilPress), int(kBarFuelPress)})
      EXPECT_EQ(Bar(entry), 0) << "entry " << entry << " variant " << int(variant);
    // Odd variants are skipped because variant 1 is the one-line form, which draws no channel
    // bars.
    if ((variant & 1) == 0) {
      EXPECT_EQ(Bar(kBarEngineChannel0), 0);  // the bar form of the EGT gauge
    }
  }
  // A zero rotor setting gives 0 % rather than a division by zero.
  EXPECT_EQ(EngineItems.RotorPercent, 0);
}

}  // namespace
}  // namespace kelva
