// The flight instruments: dial hands, tapes, vertical speed needle and
// chevrons, horizon fill, slip ball, compass card, speed band, rate of turn,
// blinking warnings and the static routines' registration.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "display_trace.h"
#include "hardware/display.h"
#include "instrument/core/air_data.h"
#include "instrument/core/firmware.h"
#include "instrument/core/settings.h"
#include "instrument/display/flight_items.h"
#include "instrument/display/layout.h"
#include "instrument/display/primitives.h"
#include "test_host.h"

namespace kelva {
namespace {

using TextEvent = testing::DisplayTrace::Event;

std::string WithoutSpaces(const Text40& t) {
  std::string s;
  for (char ch : t.view())
    if (ch != ' ') s.push_back(ch);
  return s;
}

class FlightItemsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Cfg.E2OptionBits = 0x5;  // feet and ft/min, mph
    Core.CurrentPage = 0;
  }

  // Shows the item on page 1 with the variant at (column, row).
  static void Show(int item, uint8_t variant, uint8_t column, uint8_t row) {
    Cfg.E2ItemOptions[item] = static_cast<uint8_t>(1 | (variant << 1));
    Cfg.E2ItemLocation1[item] = TItemLocation{column, row};
  }
  static bool GraphBlack(int x, int y) { return GraphPixel(x, y) == kBlack; }
  static bool TextBlack(int x, int y) { return TextPixel(x, y) == kBlack; }

  testing::TestHost host;
  testing::DisplayTrace trace;
};

// ---------------------------------------------------------------------------

TEST_F(FlightItemsTest, AltitudeDialHandsFollowTheAltitude) {
  Show(kItemAltitude, 3, 5, 10);
  const int x0 = 40, y0 = 10;
  auto tipBlack = [&](int pos, int divisor) {
    return GraphBlack(x0 + 46 + Sin255(4 * pos) / divisor, y0 + 46 - Cos255(4 * pos) / divisor);
  };
  Air.Altitude = 12345;
  UpdateAltitude();
  EXPECT_EQ(FlightItems.LastAltHandCoarse, 20);  // 80 degrees
  EXPECT_EQ(FlightItems.LastAltHandFine, 30);    // 120 degrees
  EXPECT_TRUE(tipBlack(20, 12));
  EXPECT_TRUE(tipBlack(30, 8));

  Air.Altitude = 12845;  // coarse 25, fine 75: the old hands are erased
  UpdateAltitude();
  EXPECT_EQ(FlightItems.LastAltHandCoarse, 25);
  EXPECT_EQ(FlightItems.LastAltHandFine, 75);
  EXPECT_FALSE(tipBlack(30, 8));
  EXPECT_TRUE(tipBlack(75, 8));
  EXPECT_TRUE(tipBlack(25, 12));
}

// The scale of the altitude tape as the text layer must show it: the values
// above the window run upward from base x step at mini rows 45 - 9j, those
// below run downward from (base - 1) x step at rows 9j, both copied from mini
// row 9 - offset.
bool SmallTextPixel(const std::string& text, int x, int row) {
  const int index = x / 6, column = x % 6;
  if (index >= static_cast<int>(text.size()) || column == 5 || row < 0 || row > 6) return false;
  return (SmallFont[text[index] - 0x20][row] >> (6 - column)) & 1;
}
bool ExpectedTapePixel(bool upper, int base, int step, int x, int miniRow) {
  for (int j = 0; j <= 5; ++j) {
    const int value = upper ? base + j : base - 1 - j;
    if (value < 0) continue;
    const int top = upper ? 45 - 9 * j : 9 * j;
    char text[16];
    std::snprintf(text, sizeof text, "%5d", value * step);
    if (SmallTextPixel(text, x, miniRow - top)) return true;
  }
  return false;
}

struct TapeCase {
  int32_t altitude;
  uint8_t scale;
  int32_t base;
  uint8_t offset;
};
class AltitudeTapeTest : public FlightItemsTest, public ::testing::WithParamInterface<TapeCase> {};

TEST_P(AltitudeTapeTest, ScaleSlidesWithTheAltitude) {
  const TapeCase& tc = GetParam();
  const int steps[4] = {100, 200, 500, 1000};
  Show(kItemAltitude, 0, 2, 20);
  const int tapeX = (2 + 7) * 8, y0 = 20;
  Cfg.E2AltScale = tc.scale;
  Air.Altitude = tc.altitude;
  UpdateAltitude();
  EXPECT_EQ(FlightItems.LastAltTapeBase, tc.base);
  EXPECT_EQ(FlightItems.LastAltTapeOffset, tc.offset);

  int mismatches = 0, inked = 0;
  for (int upper = 0; upper <= 1; ++upper) {
    const int screenTop = upper ? y0 + 1 : y0 + 73;
    for (int r = 0; r < 46; ++r)
      for (int x = 0; x < 32; ++x) {
        const bool want = ExpectedTapePixel(upper, tc.base, steps[tc.scale], x, r + 9 - tc.offset);
        inked += want;
        mismatches += want != TextBlack(tapeX + x, screenTop + r);
      }
  }
  EXPECT_GT(inked, 0);
  EXPECT_EQ(mismatches, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, AltitudeTapeTest,
                         ::testing::Values(TapeCase{1250, 0, 13, 4},  // 1300..1800 above, 1200..700 below
                                           TapeCase{1250, 1, 7, 2},   // step 200
                                           TapeCase{0, 0, 1, 0},
                                           TapeCase{-50, 0, 0, 4}));  // below zero: "0" above, nothing below

TEST_F(FlightItemsTest, ClimbDialClipsTheNeedleButNotTheDigits) {
  Show(kItemClimb, 3, 10, 0);
  const int x0 = 80, y0 = 0;
  // Half way along the needle, clear of the scale's labels.
  auto tipBlack = [&](int p) { return GraphBlack(x0 + 46 + Cos255(4 * p) / 16, y0 + 46 + Sin255(4 * p) / 16); };
  Air.Climbing = 1;
  Air.ClimbRate = 2500;
  UpdateClimb();
  EXPECT_EQ(FlightItems.LastVsiNeedle, 86);
  EXPECT_TRUE(tipBlack(86));
  EXPECT_EQ(WithoutSpaces(Prim.NumberText), "+2500");

  Air.Climbing = 0;
  UpdateClimb();
  EXPECT_EQ(FlightItems.LastVsiNeedle, 4);
  EXPECT_FALSE(tipBlack(86));
  EXPECT_TRUE(tipBlack(4));
  EXPECT_EQ(WithoutSpaces(Prim.NumberText), "-2500");
}

TEST_F(FlightItemsTest, ChevronsSwitchDirectionThroughZero) {
  Show(kItemClimb, 0, 0, 0);
  const int b = 0, y0 = 0;
  auto climbChevron = [&](int i) { return GraphBlack(b + 5, y0 + 44 - 2 * i); };
  auto descentChevron = [&](int i) { return GraphBlack(b + 5, y0 + 76 + 2 * i); };

  Air.Climbing = 1;
  Air.ClimbRate = 400;  // 50 eighths: 12 thresholds below
  UpdateClimb();
  EXPECT_EQ(FlightItems.VsiSegments, 12);
  for (int i = 0; i < 22; ++i) EXPECT_EQ(climbChevron(i), i < 12) << i;
  ASSERT_FALSE(trace.events.empty());
  EXPECT_EQ(trace.events.back().y, y0 + 75);  // climb digits below the centre

  trace.events.clear();
  Air.Climbing = 0;
  Air.ClimbRate = 160;  // 20 eighths: 6 thresholds below
  UpdateClimb();
  EXPECT_EQ(FlightItems.VsiSegments, 6);
  for (int i = 0; i < 22; ++i) {
    EXPECT_FALSE(climbChevron(i)) << i;
    EXPECT_EQ(descentChevron(i), i < 6) << i;
  }
  const std::vector<TextEvent> texts = trace.Texts(false);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, "      ");  // the climb digits are removed
  EXPECT_EQ(texts[0].y, y0 + 75);
  EXPECT_EQ(texts[1].y, y0 + 32);  // descent digits above the centre
  EXPECT_EQ(texts[1].flag, 1);
  EXPECT_EQ(texts[1].text.substr(0, 1), "-");
  EXPECT_EQ(Lcd.DoubleHeight, 0);
}

struct HorizonCase {
  int32_t roll;
  int32_t pitch;
  int firstSetRow;  // rows firstSetRow..lastSetRow fully set, all others empty
  int lastSetRow;
};
class HorizonTest : public FlightItemsTest, public ::testing::WithParamInterface<HorizonCase> {};

TEST_P(HorizonTest, FillsTheGroundSide) {
  const HorizonCase& hc = GetParam();
  Show(kItemAttitude, 0, 20, 100);
  Air.AttitudeSensorOn = 1;
  Air.NewAttitudeData = 1;
  Air.AttitudeBank = hc.roll;
  Air.AttitudePitch = hc.pitch;
  Lcd.LineWidth = 3;  // left by an item drawn before: the horizon stays thin
  UpdateAttitude();
  EXPECT_EQ(Air.NewAttitudeData, 0);
  for (int y = 0; y < 56; ++y) {
    int set = 0;
    for (int x = 0; x < 80; ++x) set += MiniPixel(x, y);
    EXPECT_EQ(set, (y >= hc.firstSetRow && y <= hc.lastSetRow) ? 80 : 0) << "row " << y;
  }
  // The picture lands on the graphics layer at the item's place.
  EXPECT_EQ(GraphBlack(160 + 2, 100 + 50), hc.lastSetRow >= 50);
  EXPECT_EQ(GraphBlack(160 + 2, 100 + 5), hc.firstSetRow >= 0 && hc.firstSetRow <= 5);
}

INSTANTIATE_TEST_SUITE_P(Cases, HorizonTest,
                         ::testing::Values(HorizonCase{0, 0, 28, 55},     // level: line on row 28, ground below
                                           HorizonCase{0, -40, 0, 55},    // horizon above the window: all ground
                                           HorizonCase{0, 40, -1, -1},    // below the window: all sky
                                           HorizonCase{180, 0, 0, 28}));  // inverted: ground on top

TEST_F(FlightItemsTest, HorizonSweepKeepsTheSkyClearAndTheGroundFilled) {
  // Every bank of a normal flight and a good range of pitch: a pixel more
  // than two pixels from the horizon line (the line itself, its clipped
  // ends rounded to whole pixels) is ground (set) below it and sky (clear)
  // above it.
  Show(kItemAttitude, 0, 20, 100);
  Air.AttitudeSensorOn = 1;
  int wrong = 0;
  std::string first;
  for (int bank = -89; bank <= 89; ++bank) {
    for (int pitch = -20; pitch <= 20; ++pitch) {
      Air.NewAttitudeData = 1;
      Air.AttitudeBank = bank;
      Air.AttitudePitch = pitch;
      UpdateAttitude();
      const double r = bank * 3.14159265358979 / 180.0;
      for (int y = 0; y < 56; ++y) {
        for (int x = 0; x < 80; ++x) {
          // A right bank (positive) raises the horizon's right end.
          const double side = std::cos(r) * (y - 28 - pitch) + std::sin(r) * (x - 40);
          if (std::fabs(side) < 2.0) continue;
          if (MiniPixel(x, y) != (side > 0)) {
            if (wrong++ == 0)
              first = "bank " + std::to_string(bank) + " pitch " + std::to_string(pitch) + " at (" +
                      std::to_string(x) + ", " + std::to_string(y) + ")";
          }
        }
      }
    }
  }
  EXPECT_EQ(wrong, 0) << "first: " << first;
}

TEST_F(FlightItemsTest, HorizonBanksTheWayTheTurnIndicatorTurns) {
  // A right bank lifts the horizon's right end and puts the turn marker
  // right of centre; a left bank the other way round. Row 28 is the level
  // horizon: 35 pixels out from the centre a 20-degree bank moves the line
  // by 12 rows.
  struct Case {
    int32_t bank;
    bool groundRightOfCentre;  // (75, 24) below the line
    bool groundLeftOfCentre;   // (5, 24)
    bool markerRight;
  };
  const Case cases[] = {{20, true, false, true}, {-20, false, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "bank " << c.bank);
    Show(kItemAttitude, 0, 20, 100);
    Show(kItemTurn, 0, 20, 180);
    Air.AttitudeSensorOn = 1;
    Air.NewAttitudeData = 1;
    Air.AttitudeBank = c.bank;
    Air.AttitudePitch = 0;
    UpdateAttitude();
    EXPECT_EQ(MiniPixel(75, 24) != 0, c.groundRightOfCentre);
    EXPECT_EQ(MiniPixel(5, 24) != 0, c.groundLeftOfCentre);
    EXPECT_TRUE(MiniPixel(75, 44) && MiniPixel(5, 44)) << "well below the line on both sides";
    EXPECT_FALSE(MiniPixel(75, 12) || MiniPixel(5, 12)) << "well above it";
    UpdateTurn();
    EXPECT_EQ(FlightItems.LastTurn > 0, c.markerRight);
  }
}

TEST_F(FlightItemsTest, AttitudeWithoutSensorShowsNoImuOnce) {
  Show(kItemAttitude, 0, 20, 100);
  Air.AttitudeSensorOn = 0;
  Air.AttitudeSlip = 12;
  UpdateAttitude();
  EXPECT_EQ(FlightItems.HorizonState, 1);
  EXPECT_EQ(Air.AttitudeSlip, 0);
  ASSERT_FALSE(trace.events.empty());
  EXPECT_EQ(trace.events.back().text, "No IMU");
  EXPECT_EQ(trace.events.back().x, 22);
  EXPECT_EQ(trace.events.back().y, 114);
  trace.events.clear();
  UpdateAttitude();
  EXPECT_TRUE(trace.events.empty());

  Air.AttitudeSensorOn = 1;
  UpdateAttitude();
  EXPECT_EQ(FlightItems.HorizonState, 2);
  ASSERT_EQ(trace.events.size(), 1u);
  EXPECT_EQ(trace.events[0].text, "      ");
}

struct SlipCase {
  int32_t slip;
  int32_t drawnAt;
};
class SlipTest : public FlightItemsTest, public ::testing::WithParamInterface<SlipCase> {};

TEST_P(SlipTest, BallIsLimitedToTheTube) {
  Show(kItemSlip, 0, 4, 200);
  const int x0 = 32, y0 = 200;
  Air.AttitudeSlip = GetParam().slip;
  UpdateSlip();
  const int b = GetParam().drawnAt;
  EXPECT_EQ(FlightItems.LastSlip, b);
  // Ball pixels x0 + b + 35 .. + 7 in its middle row.
  EXPECT_TRUE(TextBlack(x0 + b + 35, y0 + 3));
  EXPECT_TRUE(TextBlack(x0 + b + 35 + 7, y0 + 3));
  EXPECT_FALSE(TextBlack(x0 + b + 35 + 8, y0 + 3));
}

INSTANTIATE_TEST_SUITE_P(Cases, SlipTest,
                         ::testing::Values(SlipCase{100, 34}, SlipCase{-100, -35}, SlipCase{1, 0}));

TEST_F(FlightItemsTest, SlipBallMovesWithoutTouchingTheNeighbours) {
  Show(kItemSlip, 1, 4, 200);  // tall variant
  const int x0 = 32, y0 = 200;
  Lcd.TextBuffer.assign("#");
  SetTextCursorPixel(3, y0);
  WriteText();
  SetTextCursorPixel(14, y0);
  WriteText();
  auto inked = [&](int column) {
    int n = 0;
    for (int y = y0; y < y0 + 8; ++y)
      for (int x = column * 8; x < column * 8 + 8; ++x) n += TextBlack(x, y);
    return n;
  };
  const int left = inked(3), right = inked(14);
  ASSERT_GT(left, 0);

  FlightItems.SlipOffset = 5;
  Air.AttitudeSlip = -100;
  UpdateSlip();
  EXPECT_TRUE(TextBlack(x0 + 3, y0 + 7));  // 16 rows: the middle rows doubled
  EXPECT_TRUE(TextBlack(x0 + 3, y0 + 8));
  Air.AttitudeSlip = 100;
  UpdateSlip();
  EXPECT_FALSE(TextBlack(x0 + 3, y0 + 7));
  EXPECT_TRUE(TextBlack(x0 + 69 + 3, y0 + 7));
  Air.AttitudeSlip = FlightItems.SlipOffset + 1;  // the slip zero point: centre
  UpdateSlip();
  EXPECT_EQ(FlightItems.LastSlip, 0);
  EXPECT_EQ(inked(3), left);
  EXPECT_EQ(inked(14), right);
}

TEST_F(FlightItemsTest, CompassCardMovesEveryThirdDegree) {
  Show(kItemCompass, 1, 30, 0);
  const int c0 = 30;
  Air.AttitudeHeading = 10;
  UpdateCompass();
  EXPECT_EQ(FlightItems.LastCardHeading, 10);
  EXPECT_EQ(trace.Texts(true).size(), 4u);  // N S W E, nothing to erase yet

  struct Step {
    int32_t heading;
    int32_t card;
    size_t letterDraws;
    const char* digits;
  };
  for (const Step& s : {Step{12, 10, 0, "012"}, Step{13, 13, 8, "013"}, Step{14, 13, 0, "014"}}) {
    trace.events.clear();
    Air.AttitudeHeading = s.heading;
    UpdateCompass();
    EXPECT_EQ(FlightItems.LastCardHeading, s.card) << s.heading;
    EXPECT_EQ(trace.Texts(true).size(), s.letterDraws) << s.heading;
    const std::vector<TextEvent> texts = trace.Texts(false);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, s.digits);
    EXPECT_EQ(texts[0].x, c0 + 2);
    EXPECT_EQ(texts[0].y, 20);
    EXPECT_EQ(texts[0].flag, 1);
  }
  trace.events.clear();
  UpdateCompass();  // same heading: nothing
  EXPECT_TRUE(trace.events.empty());
}

TEST_F(FlightItemsTest, DigitalHeadingCarriesTheModeSymbol) {
  Show(kItemCompass, 0, 30, 0);
  Cfg.E2OptionBits |= 1u << 12;  // True heading
  Air.AttitudeHeading = 7;
  UpdateCompass();
  ASSERT_EQ(trace.events.size(), 1u);
  EXPECT_EQ(trace.events[0].text, "007\xB2");
  EXPECT_EQ(trace.events[0].x, 30);
}

struct BlinkCase {
  int item;
  uint16_t alarms;
  int32_t value;
  uint8_t inFlight;
  uint8_t blink;
  const char* shown;
};
class BlinkTest : public FlightItemsTest, public ::testing::WithParamInterface<BlinkCase> {};

TEST_P(BlinkTest, WarningDigitsBlinkAndRedrawEveryUpdate) {
  const BlinkCase& bc = GetParam();
  Show(bc.item, 2, 0, 0);
  Cfg.E2AlarmEnables = bc.alarms;
  Cfg.E2SpeedVs = 50;
  Cfg.E2SpeedVne = 180;
  Cfg.E2AltitudeAlarm = 1000;
  Core.InFlight = bc.inFlight;
  Core.BlinkPhase = bc.blink;
  Air.IndicatedAirspeed = static_cast<uint16_t>(bc.value);
  Air.Altitude = bc.value;
  ItemRoutine update = bc.item == kItemAltitude ? UpdateAltitude : UpdateAirspeed;
  update();
  EXPECT_EQ(Prim.NumberText.str(), bc.shown);
  trace.events.clear();
  update();  // unchanged value: redrawn all the same
  EXPECT_EQ(trace.Texts(false).size(), 2u);  // the two rows of big digits
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BlinkTest,
    ::testing::Values(BlinkCase{kItemAirspeed, 0x400, 50, 0, 1, " 50"},    // at VS on the ground: steady
                      BlinkCase{kItemAirspeed, 0x400, 50, 1, 1, "   "},    // in flight: blinks
                      BlinkCase{kItemAirspeed, 0x400, 50, 1, 0, " 50"},
                      BlinkCase{kItemAirspeed, 0x800, 181, 0, 1, "   "},   // overspeed blinks on the ground too
                      BlinkCase{kItemAltitude, 0x1000, 1500, 0, 1, "     "},
                      BlinkCase{kItemAltitude, 0x1000, 1500, 0, 0, " 1500"}));

TEST_F(FlightItemsTest, SteadyValueIsDrawnOnce) {
  Show(kItemAirspeed, 2, 0, 0);
  Air.IndicatedAirspeed = 100;
  UpdateAirspeed();
  EXPECT_FALSE(trace.events.empty());
  trace.events.clear();
  UpdateAirspeed();
  EXPECT_TRUE(trace.events.empty());
}

struct AsiDialCase {
  uint8_t scale;
  size_t numerals;
  int degrees;
  const char* last;
};
class AsiDialTest : public FlightItemsTest, public ::testing::WithParamInterface<AsiDialCase> {};

TEST_P(AsiDialTest, NumeralsAroundTheDial) {
  const AsiDialCase& dc = GetParam();
  Show(kItemAirspeed, 3, 10, 30);
  const int x0 = 80, y0 = 30;
  Cfg.E2AsiScale = dc.scale;
  DrawAirspeedStatic();
  const std::vector<TextEvent> numerals = trace.Texts(true);
  ASSERT_EQ(numerals.size(), dc.numerals);
  const int i = static_cast<int>(dc.numerals) - 1;
  EXPECT_EQ(numerals[i].text, dc.last);
  EXPECT_EQ(numerals[i].x, x0 + 43 + Sin255(i * dc.degrees) / 7);
  EXPECT_EQ(numerals[i].y, y0 + 43 - Cos255(i * dc.degrees) / 7);
}

INSTANTIATE_TEST_SUITE_P(Cases, AsiDialTest,
                         ::testing::Values(AsiDialCase{2, 15, 24, "14"}, AsiDialCase{0, 8, 45, "7"},
                                           AsiDialCase{5, 10, 36, "36"}));

TEST_F(FlightItemsTest, TurnRateComesFromTheBank) {
  Show(kItemTurn, 0, 0, 50);
  const int x0 = 0, y0 = 50;
  DrawTurnStatic();
  Air.AttitudeBank = 0;
  UpdateTurn();
  EXPECT_TRUE(GraphBlack(x0 + 37, y0 + 4));  // the thick marker over the centre tick
  Air.AttitudeBank = 30;
  UpdateTurn();
  EXPECT_EQ(Air.AttitudeTurnRate, 36);
  EXPECT_TRUE(GraphBlack(x0 + 38 + 18, y0 + 4));
  EXPECT_FALSE(GraphBlack(x0 + 37, y0 + 4));
  for (int y = y0; y <= y0 + 8; ++y) EXPECT_TRUE(GraphBlack(x0 + 38, y)) << y;  // the centre tick survives

  Air.AttitudeBank = -100;  // -120, half -60: limited to -35
  UpdateTurn();
  EXPECT_FALSE(GraphBlack(x0 + 38 + 18, y0 + 4));
  EXPECT_TRUE(GraphBlack(x0 + 38 - 35, y0 + 4));
}

TEST_F(FlightItemsTest, SpeedBandMarker) {
  Show(kItemSpeedBand, 0, 0, 0);
  Cfg.E2SpeedVs = 50;
  Cfg.E2SpeedVne = 190;
  Air.IndicatedAirspeed = 120;
  UpdateSpeedBand();
  EXPECT_TRUE(GraphBlack(10, 112 - 70 * 112 / 140));
  Air.IndicatedAirspeed = 20;  // limited to VS
  UpdateSpeedBand();
  EXPECT_EQ(FlightItems.LastBandSpeed, 50);
  EXPECT_FALSE(GraphBlack(10, 56));
  EXPECT_TRUE(GraphBlack(10, 112));
}

TEST_F(FlightItemsTest, SpeedBandWithoutSpeedRangeDrawsAtTheBottom) {
  Show(kItemSpeedBand, 0, 0, 0);
  Cfg.E2SpeedVs = 0;
  Cfg.E2SpeedVne = 0;
  DrawSpeedBandStatic();
  Air.IndicatedAirspeed = 80;
  UpdateSpeedBand();
  EXPECT_TRUE(GraphBlack(10, 112));
}

TEST_F(FlightItemsTest, StaticRoutinesRegisterOnlyShownItems) {
  struct Entry {
    int item;
    ItemRoutine draw;
    ItemRoutine update;
  };
  const Entry entries[] = {
      {kItemAltitude, DrawAltitudeStatic, UpdateAltitude},   {kItemAirspeed, DrawAirspeedStatic, UpdateAirspeed},
      {kItemClimb, DrawClimbStatic, UpdateClimb},            {kItemSpeedBand, DrawSpeedBandStatic, UpdateSpeedBand},
      {kItemAttitude, DrawAttitudeStatic, UpdateAttitude},   {kItemTurn, DrawTurnStatic, UpdateTurn},
      {kItemSlip, DrawSlipStatic, UpdateSlip},               {kItemCompass, DrawCompassStatic, UpdateCompass},
  };
  Air.AttitudeSensorOn = 1;
  Air.NewAttitudeData = 1;
  for (const Entry& e : entries) {
    Layout.UpdateCount = 0;
    trace.events.clear();
    Cfg.E2ItemOptions[e.item] = 0x10;  // page 2 only
    e.draw();
    e.update();
    EXPECT_EQ(Layout.UpdateCount, 0) << e.item;
    EXPECT_TRUE(trace.events.empty()) << e.item;
    Show(e.item, 3, 1, 1);
    e.draw();
    ASSERT_EQ(Layout.UpdateCount, 1) << e.item;
    EXPECT_EQ(Layout.UpdateList[0], e.update) << e.item;
  }
}

}  // namespace
}  // namespace kelva
