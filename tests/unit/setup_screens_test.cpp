// The setup screens: fuel tank calibration, sensor zeroing, engine quick
// select with its presets, the default primary flight layouts, the engine
// data unit displays and the factory clear, driven by bezel key taps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "hardware/analog_inputs.h"
#include "hardware/clock_chip.h"
#include "hardware/display.h"
#include "hardware/e2_store.h"
#include "hardware/key_port.h"
#include "hardware/sensor_mailbox.h"
#include "shell/forms/sensor_forms.h"
#include "instrument/core/air_data.h"
#include "instrument/core/firmware.h"
#include "instrument/core/flight_log.h"
#include "instrument/core/settings.h"
#include "instrument/core/settings_store.h"
#include "instrument/display/layout.h"
#include "instrument/menus/engine_presets.h"
#include "instrument/menus/menu_engine.h"
#include "instrument/menus/setup_screen_parts.h"
#include "instrument/menus/setup_screens.h"
#include "display_trace.h"
#include "instrument_run.h"
#include "shell/forms/main_form.h"

namespace kelva {
namespace {

// Appended after every volume figure on the tank screen.
const std::string kLiters = "\xa2";
// Key numbers that Tap and Hold take.
constexpr int kMenuKey = 0, kSelectKey = 1, kNextKey = 2, kPrevKey = 3, kPlusKey = 4, kMinusKey = 5;

using testing::DisplayTrace;
using Screen = DisplayTrace::Screen;

// Key taps, holds, pauses and Then callbacks are queued before the screen function runs, and the
// screen consumes them as it waits for keys. The DisplayTrace records every text the screens
// write.
class SetupScreens : public testing::InstrumentTest {
 protected:
  void SetUp() override {
    AllKeysReleased();
    Cfg = kFactorySettings;
    // The slope error and its cancel restore the settings from the E2 image. Storing the factory
    // settings here gives them something to restore.
    E2StoreAll();  // the stored settings the screens fall back on
    // Set so the tests can see a rejected calibration clear it.
    Air.TankCalibrationValid = 1;
    stuckAfter = 5000;  // a screen that never returns fails the test instead of hanging it
  }

  // Runs a data display with `closingKey` tapped to close it; returns the
  // screen as it was shown just before the key.
  Screen ShownBefore(int closingKey, void (*display)()) {
    Screen shown;
    // The capture is queued before the closing tap, so it sees the screen just before that key.
    Then([&] { shown = recorder.CurrentScreen(); });
    Tap(closingKey);
    display();
    return shown;
  }
  // Seven words: entry 0 is the tank capacity, and entries 1 to 6 are the sender readings at the
  // six calibration points.
  static void SetTank1(std::vector<uint16_t> table) { std::copy(table.begin(), table.end(), Cfg.E2Tank1Table); }
  static std::vector<uint16_t> Tank1() { return std::vector<uint16_t>(Cfg.E2Tank1Table, Cfg.E2Tank1Table + 7); }

  DisplayTrace recorder;
};

// ---------------------------------------------------------------------------
// Fuel tank setup

TEST_F(SetupScreens, TankScreenShowsTheCalibrationPointsOfTheCapacity) {
  // With capacity 50, the points fall at 0, 10, 20, 30, 40 and 50, which is five equal steps of 50
  // / 5.
  SetTank1({50, 10, 20, 30, 40, 50, 60});
  Air.EngineInputs[7] = 1234;
  Screen capacityScreen, pointScreen;
  // Lets the screen run for a while, showing the live reading, before the first capture.
  Pause(600);
  Then([&] { capacityScreen = recorder.CurrentScreen(); });
  // The callback runs after Next has moved the cursor to the first point, so it captures the point
  // instructions.
  Tap(kNextKey, [&] { pointScreen = recorder.CurrentScreen(); });
  Tap(kMenuKey);
  RunFuelTankSetup(1);
  ASSERT_FALSE(stuck);

  // Swaps to line-first order, because DisplayTrace::TextAt takes the column first.
  auto at = [](const Screen& s, int line, int column) { return DisplayTrace::TextAt(s, column, line); };
  EXPECT_EQ(at(capacityScreen, 0, 1), "Fuel tank 1 setup. Sender reads");
  EXPECT_EQ(at(capacityScreen, 0, 33), "1234");  // the live reading, unfiltered while editing
  EXPECT_EQ(at(capacityScreen, 4, 1), "Fuel tank 1 capacity:   50" + kLiters);
  const char* points[6] = {"   0", "  10", "  20", "  30", "  40", "  50"};
  const char* readings[6] = {"  10", "  20", "  30", "  40", "  50", "  60"};
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(at(capacityScreen, 6 + 2 * i, 1),
              std::string("Level sender reading at ") + points[i] + kLiters + " is " + readings[i])
        << i;
  EXPECT_EQ(at(capacityScreen, 20, 0).substr(0, 36), "Use +/- to change fuel tank capacity");
  EXPECT_EQ(at(pointScreen, 20, 0).substr(0, 37), "Prev/Next to select calibration point");
  EXPECT_EQ(at(pointScreen, 22, 0).substr(0, 31), "+/- to change calibration value");
  EXPECT_EQ(at(pointScreen, 24, 0).substr(0, 33), "Select to transfer current sender");
  EXPECT_EQ(at(pointScreen, 26, 0).substr(0, 28), "reading to calibration point");
  EXPECT_EQ(Air.TankCalibrationValid, 1);  // accepted
}

TEST_F(SetupScreens, TankCursorWrapsBetweenTheCapacityAndTheSixthPoint) {
  // Prev on the capacity reaches the sixth point: + raises its reading.
  // Next from there is the capacity again: - lowers it.
  SetTank1({50, 10, 20, 30, 40, 50, 60});
  // Worked through: Prev from the capacity reaches point 6, so + makes 61. Next wraps back to the
  // capacity, so - makes 49.
  Tap(kPrevKey);
  Tap(kPlusKey);
  Tap(kNextKey);
  Tap(kMinusKey);
  Tap(kMenuKey);
  RunFuelTankSetup(1);
  EXPECT_EQ(Tank1(), (std::vector<uint16_t>{49, 10, 20, 30, 40, 50, 61}));
}

TEST_F(SetupScreens, TankCapacityStaysWithinFiveTo999) {
  struct Case {
    uint16_t start;
    int key;
    // A 30 ms hold steps once. A 6000 ms hold goes on to steps of 10 and then 100, which must
    // still stop at 5 or 999 rather than run past them.
    long holdMs;  // long holds step by 10 and then 100
    uint16_t expected;
  };
  const Case cases[] = {
      {5, kMinusKey, 30, 5},   {999, kPlusKey, 30, 999}, {6, kMinusKey, 30, 5},
      {998, kPlusKey, 30, 999}, {50, kMinusKey, 6000, 5}, {950, kPlusKey, 6000, 999},
  };
  for (const Case& c : cases) {
    // Clears the queued keys and state from the previous case.
    StartOver();
    SetTank1({c.start, 10, 20, 30, 40, 50, 60});
    Hold(c.key, c.holdMs);
    Tap(kMenuKey);
    RunFuelTankSetup(1);
    EXPECT_EQ(Cfg.E2Tank1Table[0], c.expected) << c.start << " hold " << c.holdMs;
    ASSERT_FALSE(stuck);
  }
}

TEST_F(SetupScreens, CalibrationMustRiseOrFallStrictly) {
  struct Case {
    std::vector<uint16_t> table;
    bool accepted;
  };
  const Case cases[] = {
      {{50, 100, 200, 300, 400, 500, 600}, true},
      {{50, 600, 500, 400, 300, 200, 100}, true},
      {{50, 100, 200, 200, 300, 400, 500}, false},  // equal neighbours
      {{50, 600, 500, 500, 300, 200, 100}, false},
      {{50, 100, 300, 200, 400, 500, 600}, false},
  };
  for (const Case& c : cases) {
    StartOver();
    SetTank1(c.table);
    // The table is also stored in the E2 image, so a rejected calibration is restored to this same
    // table.
    E2StoreAll();
    Air.TankCalibrationValid = 1;
    // Find only looks at writes from this run.
    const int before = static_cast<int>(recorder.writes.size());
    Tap(kMenuKey);
    if (!c.accepted) Tap(kSelectKey);  // cancels at the slope error
    RunFuelTankSetup(1);
    const bool errorShown = recorder.Find("Slope error - press select to cancel", before) >= 0;
    EXPECT_EQ(errorShown, !c.accepted) << c.table[2];
    // Every case leaves the table as given. An accepted table has no edits, and a rejected one is
    // taken back from the E2 image.
    EXPECT_EQ(Air.TankCalibrationValid, c.accepted ? 1 : 0);
    EXPECT_EQ(Tank1(), c.table);
  }
}

TEST_F(SetupScreens, SlopeErrorSelectDiscardsAndAnyOtherKeyReturnsToEditing) {
  const std::vector<uint16_t> stored = {50, 100, 200, 300, 400, 500, 600};
  for (int exitKey : {kSelectKey, kNextKey}) {
    StartOver();
    SetTank1(stored);
    E2StoreAll();
    const int before = static_cast<int>(recorder.writes.size());
    // Point 3 takes the live reading 200: 100, 200, 200, 400, ...
    Air.EngineInputs[7] = 200;
    Pause(600);
    Tap(kNextKey);
    Tap(kNextKey);
    Tap(kNextKey);
    Tap(kSelectKey);
    Tap(kMinusKey);  // capacity is not the cursor: changes point 3 to 199
    Tap(kPlusKey);
    Tap(kMenuKey);   // slope error
    std::vector<uint16_t> whileEditing;
    std::string pointLine;
    // For Next, the callback runs back on the editing screen, where the entered 200 is still in
    // the working table.
    Tap(exitKey, [&] {
      whileEditing = Tank1();
      pointLine = recorder.TextAt(1, 10);
    });
    if (exitKey != kSelectKey) {
      // Menu repeats the slope error with the same table, and Select then discards it.
      Tap(kMenuKey);    // still wrong
      Tap(kSelectKey);  // now cancel
    }
    RunFuelTankSetup(1);
    ASSERT_FALSE(stuck);
    const int error = recorder.Find("Slope error - press select to cancel", before);
    ASSERT_GE(error, 0);
    EXPECT_EQ(recorder.writes[error + 1].text, "or any other key to correct");
    if (exitKey == kNextKey) {
      // Back on the editing screen with the entered value.
      EXPECT_EQ(pointLine, "Level sender reading at   20" + kLiters + " is  200");
      EXPECT_EQ(whileEditing, (std::vector<uint16_t>{50, 100, 200, 200, 400, 500, 600}));
    }
    // Cancelling takes the whole settings block back from the E2 image and marks the calibration
    // invalid.
    EXPECT_EQ(Tank1(), stored);  // discarded from the E2 image
    EXPECT_EQ(Air.TankCalibrationValid, 0);
    // The settings taken back from the image keep every item on the screen:
    // the fuel flow gauge stored at row 212 ends on the last row.
    EXPECT_EQ(Cfg.E2ItemLocation1[6].Y, 209);
  }
}

TEST_F(SetupScreens, TankScreenIsRefusedInFlight) {
  // In flight only the refusal text is shown. The queued + changes neither the capacity nor the
  // validity flag.
  Core.InFlight = 1;
  SetTank1({50, 10, 20, 30, 40, 50, 60});
  Tap(kPlusKey);
  RunFuelTankSetup(2);
  EXPECT_EQ(recorder.TextAt(10, 3), "This function is not");
  EXPECT_EQ(recorder.TextAt(10, 5), "available in flight");
  EXPECT_EQ(Cfg.E2Tank1Table[0], 50);
  EXPECT_EQ(Air.TankCalibrationValid, 1);
}

TEST_F(SetupScreens, ZeroingTakesThePresentReadingsAndWaitsTwoSeconds) {
  // A pressure reading is 4095 minus the slider position, so 1095 reads as 3000.
  Adc.PressureSlider[0] = 4095 - 3000;  // static pressure reading 3000
  Adc.PressureSlider[1] = 4095 - 612;   // pitot reading 612
  // The climb-rate channel as read right after the static pressure.
  const AnalogState saved = Adc;
  AdcRead(0);
  AdcRead(1);
  const uint16_t climbReading = Adc.AdcValue;
  Adc = saved;
  Lcd.DoubleHeight = 1;
  ZeroPressureSensors();
  EXPECT_FALSE(stuck);
  EXPECT_EQ(Cfg.E2AsiZero, 612);
  EXPECT_EQ(Cfg.E2VsiZero, climbReading);
  EXPECT_EQ(recorder.TextAt(16, 3), "Done...");
  // The two-second wait, with some margin either way.
  EXPECT_GE(ms, 1500);
  EXPECT_LE(ms, 2600);
}

// ---------------------------------------------------------------------------
// Engine quick select

class QuickSelect : public SetupScreens {
 protected:
  // Chooses an engine, answers + and picks the page (+ = 1, - = 2).
  void Choose(int choice, int page) {
    // Choice counts Nexts from the first list entry. Select opens the question, the first +
    // answers yes, and the last key picks the page.
    StartOver();
    for (int i = 0; i < choice; ++i) Tap(kNextKey);
    Tap(kSelectKey);
    Tap(kPlusKey);
    Tap(page == 1 ? kPlusKey : kMinusKey);
    RunEngineQuickSelect();
    ASSERT_FALSE(stuck);
  }
  // Joins the bytes of every engine settings field in field order. This can then be compared with
  // a preset's bytes and with E2 offsets 128 to 151 (24 bytes).
  static std::vector<uint8_t> EngineSettings() {
    std::vector<uint8_t> bytes;
    for (int f = kEngineSettingsFirstField; f <= kEngineSettingsLastField; ++f) {
      const uint8_t* p = FieldBytes(Cfg, f);
      bytes.insert(bytes.end(), p, p + E2FieldTable[f].length);
    }
    return bytes;
  }
};

// Items 3 to 13 are the engine gauges that the presets change.
bool IsEngineItem(int item) { return item >= 3 && item <= 13; }

TEST_F(QuickSelect, EnginePresetForPageTwoChangesPageTwoAndTheSettings) {
  const Settings before = Cfg;
  // Choice 4 is the fifth list entry, that is four Nexts.
  Choose(4, 2);  // "Rotax912 4xEGT 2xNCHT OP,OT"
  const EnginePreset& preset = EnginePresetFor(4, 2);
  // The settings block is the image of E2 offsets 128..151.
  EXPECT_EQ(FieldOffset(kEngineSettingsFirstField), 128);
  EXPECT_EQ(EngineSettings(), std::vector<uint8_t>(preset.settings, preset.settings + kEngineSettingsBytes));
  const std::vector<uint8_t> file = E2File();
  ASSERT_EQ(file.size(), 4096u);
  EXPECT_EQ(std::vector<uint8_t>(file.begin() + 128, file.begin() + 152), EngineSettings());
  EXPECT_EQ(Cfg.E2EgtChannels, 4);
  EXPECT_EQ(Cfg.E2ChtChannels, 13);
  EXPECT_EQ(Cfg.E2EgtAlarm, 850);
  EXPECT_EQ(Cfg.E2ChtAlarm, 135);
  EXPECT_EQ(Cfg.E2RevCounterPulses, 60);
  EXPECT_EQ(Cfg.E2OilTempHigh, 135);
  EXPECT_EQ(Cfg.E2OilPressSender, 4);
  // The factor is recomputed right after the preset writes 60 pulses per revolution.
  EXPECT_EQ(Air.RpmFactor, 100u * 15586u);  // the RPM follows the new pulse count at once
  // Page 1 keeps its places, as far as the clamp that follows every preset
  // (with the new channel counts) leaves them.
  const Settings after = Cfg;
  // The expected page-1 places come from running the old page-1 table through the same clamp, now
  // with the preset's channel counts. After that the preset's settings are put back.
  std::memcpy(Cfg.E2ItemLocation1, before.E2ItemLocation1, sizeof Cfg.E2ItemLocation1);
  ClampItemLocations();
  const Settings page1 = Cfg;
  Cfg = after;
  for (int item = 0; item < kNumberOfItems; ++item) {
    // Page 1 untouched, and page 2 only for the engine items.
    EXPECT_EQ(Cfg.E2ItemOptions[item] & 0x0F, before.E2ItemOptions[item] & 0x0F) << item;
    EXPECT_EQ(Cfg.E2ItemLocation1[item].X, page1.E2ItemLocation1[item].X) << item;
    EXPECT_EQ(Cfg.E2ItemLocation1[item].Y, page1.E2ItemLocation1[item].Y) << item;
    if (!IsEngineItem(item)) {
      EXPECT_EQ(Cfg.E2ItemOptions[item], before.E2ItemOptions[item]) << item;
    }
  }
  EXPECT_EQ(Cfg.E2ItemOptions[12] & 0xF0, 0x00);  // manifold pressure hidden
  // 0x10 sets bit 0 of the page-2 nibble (shown) with variant bits 0.
  EXPECT_EQ(Cfg.E2ItemOptions[11] & 0xF0, 0x10);  // oil pressure shown, variant 0
}

TEST_F(QuickSelect, HideAllEngineItemsOnPageTwoChangesNoSetting) {
  const Settings before = Cfg;
  const std::vector<uint8_t> settingsBefore = EngineSettings();
  // Choice 8, "Hide all engine items", clears only the page-2 nibble of items 3 to 13. The engine
  // settings bytes stay as they were.
  Choose(8, 2);
  EXPECT_EQ(EngineSettings(), settingsBefore);
  for (int item = 0; item < kNumberOfItems; ++item) {
    const uint8_t expected =
        IsEngineItem(item) ? (before.E2ItemOptions[item] & 0x0F) : before.E2ItemOptions[item];
    EXPECT_EQ(Cfg.E2ItemOptions[item], expected) << item;
  }
}

TEST_F(QuickSelect, AnsweringMinusLeavesWithNothingChanged) {
  const Settings before = Cfg;
  const std::vector<uint8_t> fileBefore = E2File();
  int askedAt = -1;
  Tap(kNextKey);
  // The callback runs once Select has written the question, so askedAt counts the writes up to and
  // including it.
  Tap(kSelectKey, [&] { askedAt = static_cast<int>(recorder.writes.size()); });
  Tap(kMinusKey);
  RunEngineQuickSelect();
  ASSERT_FALSE(stuck);
  ASSERT_GE(askedAt, 0);
  // The two question lines are the fifth-last and third-last writes before askedAt.
  EXPECT_EQ(recorder.Find("Do you want to set engine monitoring"), askedAt - 5);
  EXPECT_EQ(recorder.Find("the Rotax582 2xEGT WT engine ?"), askedAt - 3);
  EXPECT_EQ(recorder.Find("Select target page"), -1);
  // Answering - writes nothing more and never asks for the page.
  EXPECT_EQ(static_cast<int>(recorder.writes.size()), askedAt);  // left at once
  EXPECT_EQ(std::memcmp(&before, &Cfg, sizeof(Settings)), 0);
  EXPECT_EQ(E2File(), fileBefore);
}

TEST_F(QuickSelect, ListShowsTheNineEnginesAndMenuLeaves) {
  Tap(kMenuKey);
  RunEngineQuickSelect();
  EXPECT_EQ(recorder.TextAt(11, 0), "Engine quick select");
  const char* names[9] = {"Rotax503 2xEGT 2xCHT",          "Rotax582 2xEGT WT",
                          "Rotax582 2xEGT 2xCHT WT",       "Rotax912 2xEGT 2xNCHT OP,OT",
                          "Rotax912 4xEGT 2xNCHT OP,OT",   "Four stroke 2xEGT 2xCHT OP OT",
                          "Four stroke 4xEGT 4xCHT OP OT", "Four stroke 6xEGT 6xCHT OP OT",
                          "Hide all engine items"};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(recorder.TextAt(2, 4 + 2 * i), names[i]) << i;
}

struct Box {
  // In pixels. left is X times 8, because X counts 8-pixel columns while Y is already a pixel row.
  int item, left, top, right, bottom;  // right and bottom exclusive
};

// The shown items of a page with their extents, among `items`.
std::vector<Box> ShownBoxes(int page, bool (*among)(int)) {
  std::vector<Box> boxes;
  // CurrentPage is switched to the checked page so ItemShown and ItemExtent see that page, and is
  // restored afterwards. ItemExtent leaves the item's size in Layout.ItemWidth and ItemHeight.
  const uint8_t saved = Core.CurrentPage;
  Core.CurrentPage = static_cast<uint8_t>(page - 1);
  const TItemLocation* table = page == 1 ? Cfg.E2ItemLocation1 : Cfg.E2ItemLocation2;
  for (int item = 0; item < kNumberOfItems; ++item) {
    if (!among(item) || !ItemShown(item)) continue;
    ItemExtent(item);
    const int left = 8 * table[item].X;
    const int top = table[item].Y;
    boxes.push_back({item, left, top, left + Layout.ItemWidth, top + Layout.ItemHeight});
  }
  Core.CurrentPage = saved;
  return boxes;
}

// `sharedRows` rows of two boxes may overlap: where the clamp lifted an item
// onto the blank last row of its neighbour's value.
void ExpectOnScreenWithoutOverlaps(const std::vector<Box>& boxes, const std::string& what, int sharedRows = 0) {
  for (const Box& b : boxes) {
    EXPECT_LE(b.right, kLcdWidth) << what << " item " << b.item;
    EXPECT_LE(b.bottom, kLcdHeight) << what << " item " << b.item;
  }
  for (std::size_t i = 0; i < boxes.size(); ++i)
    for (std::size_t j = i + 1; j < boxes.size(); ++j) {
      const Box& a = boxes[i];
      const Box& b = boxes[j];
      // Rows that the two boxes share. For example, spans 200..210 and 190..201 share 201 - 200 =
      // 1 row, which is allowed only when sharedRows is 1.
      const int rows = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
      const bool overlap = a.left < b.right && b.left < a.right && rows > sharedRows;
      EXPECT_FALSE(overlap) << what << ": items " << a.item << " and " << b.item;
    }
}

TEST_F(QuickSelect, EveryPresetFitsItsPageWithoutOverlaps) {
  for (int page : {1, 2}) {
    // The last choice, which hides all engine items, is left out. Every other preset must show at
    // least 6 engine items.
    for (int choice = 0; choice < kEngineChoiceCount - 1; ++choice) {
      Choose(choice, page);
      const std::vector<Box> boxes = ShownBoxes(page, &IsEngineItem);
      EXPECT_GE(boxes.size(), 6u) << choice;
      // The Rotax 503 keeps the instrument's recommended places: its fuel
      // flow gauge, lifted onto the last row, meets the blank last row of
      // the tank 2 gauge above it.
      ExpectOnScreenWithoutOverlaps(boxes, "engine " + std::to_string(choice) + " page " + std::to_string(page),
                                    choice == 0 ? 1 : 0);
    }
  }
}

TEST_F(QuickSelect, Rotax503PageOneHasTheRecommendedPlaces) {
  Choose(0, 1);
  struct Expected {
    int item;
    bool shown;
    int x, y;
  };
  // The recommended rows 204, 165 and 212 of EGT, RPM and fuel flow end
  // below the last row: the clamp after the preset lifts them onto it.
  const Expected expected[] = {{3, true, 30, 202},  {4, true, 30, 162},  {5, true, 21, 164}, {9, false, 0, 0},
                               {10, false, 0, 0},   {11, false, 0, 0},   {12, false, 0, 0},  {6, true, 11, 209},
                               {7, true, 11, 146},  {8, true, 11, 179},  {13, false, 0, 0}};
  for (const Expected& e : expected) {
    EXPECT_EQ(Cfg.E2ItemOptions[e.item] & 0x0F, e.shown ? 0x01 : 0x00) << e.item;
    if (!e.shown) continue;
    EXPECT_EQ(Cfg.E2ItemLocation1[e.item].X, e.x) << e.item;
    EXPECT_EQ(Cfg.E2ItemLocation1[e.item].Y, e.y) << e.item;
  }
  EXPECT_EQ(Cfg.E2EgtAlarm, 650);
  EXPECT_EQ(Cfg.E2ChtAlarm, 250);
}

// ---------------------------------------------------------------------------
// Default primary flight layouts

bool IsFlightItem(int item) { return item <= 2 || (item >= 14 && item <= 38) || (item >= 49 && item <= 68); }

TEST_F(SetupScreens, DefaultLayoutsShowTheirItemsOnTheChosenPageOnly) {
  struct Case {
    int layout;
    int page;
    std::map<int, int> shown;  // item -> variant
  };
  const Case cases[] = {
      {kLayoutVfr, 1, {{0, 3},  {1, 3},  {2, 3},  {14, 1}, {22, 1}, {36, 1}, {19, 2}, {20, 2}, {23, 2},
                       {29, 2}, {30, 2}, {31, 2}, {32, 2}, {33, 2}, {34, 2}, {35, 2}, {21, 0}, {24, 0},
                       {25, 0}, {26, 0}, {49, 2}, {50, 2}, {51, 2}, {53, 2}, {54, 2}, {52, 4}, {55, 0},
                       {56, 0}, {57, 0}, {60, 0}, {61, 0}, {62, 1}, {63, 1}, {64, 1}, {65, 1}, {66, 1}}},
      {kLayoutIfr, 2, {{0, 1},  {1, 1},  {16, 1}, {17, 1}, {21, 1}, {22, 1}, {23, 1}, {24, 1}, {27, 1},
                       {28, 1}, {29, 1}, {30, 1}, {31, 1}, {33, 1}, {37, 1}, {2, 0},  {14, 0}, {15, 0},
                       {18, 0}, {51, 0}, {53, 0}, {54, 0}, {57, 0}, {59, 0}, {60, 0}, {67, 0}, {52, 1},
                       {65, 1}, {58, 2}, {61, 4}}},
      {kLayoutBlank, 1, {}},
  };
  for (const Case& c : cases) {
    StartOver();
    Cfg = kFactorySettings;
    const Settings before = Cfg;
    // + confirms the layout question. The second key picks page 1 (+) or page 2 (-).
    Tap(kPlusKey);
    Tap(c.page == 1 ? kPlusKey : kMinusKey);
    InstallDefaultPanel(c.layout);
    ASSERT_FALSE(stuck);
    // A shift of 0 reads page 1's low nibble, and 4 reads page 2's high nibble. The other half
    // must stay as it was.
    const int shift = c.page == 1 ? 0 : 4;
    const TItemLocation* table = c.page == 1 ? Cfg.E2ItemLocation1 : Cfg.E2ItemLocation2;
    const TItemLocation* tableBefore = c.page == 1 ? before.E2ItemLocation1 : before.E2ItemLocation2;
    for (int item = 0; item < kNumberOfItems; ++item) {
      const int half = (Cfg.E2ItemOptions[item] >> shift) & 0x0F;
      const int otherHalf = (Cfg.E2ItemOptions[item] >> (4 - shift)) & 0x0F;
      EXPECT_EQ(otherHalf, (before.E2ItemOptions[item] >> (4 - shift)) & 0x0F) << c.layout << " item " << item;
      if (!IsFlightItem(item)) {
        EXPECT_EQ(Cfg.E2ItemOptions[item], before.E2ItemOptions[item]) << c.layout << " item " << item;
        EXPECT_EQ(table[item].X, tableBefore[item].X) << c.layout << " item " << item;
        EXPECT_EQ(table[item].Y, tableBefore[item].Y) << c.layout << " item " << item;
        continue;
      }
      auto it = c.shown.find(item);
      // An item missing from the map must be 0 (hidden). Otherwise bit 0 means shown and the
      // variant goes above it, so variant 2 gives 5.
      const int expected = it == c.shown.end() ? 0 : 1 | (it->second << 1);
      EXPECT_EQ(half, expected) << c.layout << " item " << item;
    }
    ExpectOnScreenWithoutOverlaps(ShownBoxes(c.page, &IsFlightItem), "layout " + std::to_string(c.layout));
  }
}

TEST_F(SetupScreens, DefaultLayoutCanBeAbandonedAtEitherQuestion) {
  for (bool atPage : {false, true}) {
    StartOver();
    const Settings before = Cfg;
    // Without + the Next abandons at the layout question. With +, it abandons at the page
    // question. Both leave the settings byte for byte unchanged.
    if (atPage) Tap(kPlusKey);
    Tap(kNextKey);
    InstallDefaultPanel(kLayoutIfr);
    ASSERT_FALSE(stuck);
    EXPECT_EQ(std::memcmp(&before, &Cfg, sizeof(Settings)), 0) << atPage;
    EXPECT_GE(recorder.Find("primary flight IFR display."), 0);
    EXPECT_EQ(recorder.Find("Select target page") >= 0, atPage);
  }
}

// ---------------------------------------------------------------------------
// Engine data unit displays

TEST(SenderTexts, VoltsAndDiagnoses) {
  const std::pair<uint16_t, const char*> volts[] = {
      {4095, " 4095 5.00V"}, {0, "    0 0.00V"}, {2048, " 2048 2.50V"}, {3, "    3 0.00V"}, {131, "  131 0.16V"}};
  for (const auto& [reading, text] : volts) EXPECT_EQ(FormatSenderVolts(reading).str(), text) << reading;
  // 4 and below is a short, above 4000 nothing connected, and anything between is 20 blanks.
  const std::pair<uint16_t, std::string> diagnoses[] = {{3, " Short to ground ?"},
                                                        {4, " Short to ground ?"},
                                                        {5, std::string(20, ' ')},
                                                        {4000, std::string(20, ' ')},
                                                        {4001, " Nothing connected ?"}};
  for (const auto& [reading, text] : diagnoses) EXPECT_EQ(SenderDiagnosis(reading), text) << reading;
}

TEST_F(SetupScreens, RawDataDisplayFollowsTheEngineData) {
  // Starts without data so the no-data text is shown and captured first. The callback then loads
  // the readings and arms the time-out.
  Core.EngineDataTimeout = 0;
  std::string withoutData;
  Then([&] {
    withoutData = recorder.TextAt(0, 5);
    Air.EngineInputs[7] = 4001;  // fuel level 1 open
    Air.EngineInputs[6] = 3;     // oil pressure shorted
    Air.EngineInputs[0] = 612;
    Air.TcInputs9to12[3] = 845;
    Air.RpmPeriod = 1500;
    // Record 1 bytes 1 and 2 make the flow word 0x1234, shown below as 4660.
    Mailbox.EngineRecord1[1] = 0x34;
    Mailbox.EngineRecord1[2] = 0x12;
    Core.EngineDataTimeout = 200;
  });
  Pause(600);
  const Screen withData = ShownBefore(kSelectKey, &ShowEngineUnitRawData);
  ASSERT_FALSE(stuck);
  EXPECT_EQ(withoutData, "No data received from KORU");
  auto at = [&](int line, int column) { return DisplayTrace::TextAt(withData, column, line); };
  EXPECT_EQ(at(0, 0), "KORU unit raw data display");
  EXPECT_EQ(at(2, 0), "RPM      = 1500");
  EXPECT_EQ(at(3, 0), "TC1      = 612");
  EXPECT_EQ(at(8, 20), "TC12      = 845");
  EXPECT_EQ(at(14, 0), "OILP     =    3 0.00V Short to ground ?");
  // The line is cut at 40 characters, which drops the final "?".
  EXPECT_EQ(at(15, 0), "FLEVEL1  = 4001 4.88V Nothing connected ");  // cut at 40
  EXPECT_EQ(at(17, 0), "FLOW     = 4660");
  EXPECT_EQ(at(5, 0), "TC3      =   0");  // the no-data text went with the first clear
}

TEST_F(SetupScreens, EngineUnitMonitorShowsTheRawWordsAndRecords) {
  // Word w is 0x0w0A, so each word's hex shows its index.
  for (int w = 0; w < 11; ++w) Air.EngineInputs[w] = static_cast<uint16_t>(0x100 * w + 0xA);
  Air.RpmPeriod = 0x2BC;
  Core.EngineDataTimeout = 200;
  for (int i = 0; i < 23; ++i) Mailbox.EngineRecord2[i] = static_cast<uint8_t>(i);
  Mailbox.EngineRecord3[1] = 0xBC;
  Mailbox.EngineRecord3[2] = 0x02;
  const Screen screen = ShownBefore(kMenuKey, &ShowEngineUnitData);
  ASSERT_FALSE(stuck);
  auto at = [&](int line) { return DisplayTrace::TextAt(screen, 0, line); };
  EXPECT_EQ(at(0), "KORU data");
  EXPECT_EQ(at(1), "Revs 02BC EGT 000A 010A 020A 030A ");
  EXPECT_EQ(at(2), "OILT 040A WT 050A OILP 060A FL 070A");
  EXPECT_EQ(at(3), "Volt 080A IT 090A W2 0A0A");
  EXPECT_EQ(at(4).substr(0, 3), "SB ");
  EXPECT_EQ(at(5), "000102030405060708090A0B0C0D0E0F10111213");
  EXPECT_EQ(at(6), "FF 0000000000");
  // Record 3's first three bytes, the record number 00 followed by the period word's bytes BC and
  // 02.
  EXPECT_EQ(at(7), "RV 00BC02");
}

TEST_F(SetupScreens, AdcDisplayShowsTheChannelsInHexadecimal) {
  Adc.PressureSlider[1] = 4095 - 0x123;  // channel 3
  const Screen screen = ShownBefore(kMenuKey, &ShowAdcData);
  ASSERT_FALSE(stuck);
  auto at = [&](int line) { return DisplayTrace::TextAt(screen, 0, line); };
  EXPECT_EQ(at(0), "ADC data channel 1 to 8");
  EXPECT_EQ(at(2).size(), 24u);
  EXPECT_EQ(at(2).substr(18), "0123H ");
  EXPECT_EQ(at(3).substr(6, 12), "0960H 03E8H ");  // channels 5 and 6: 2400 and 1000
  EXPECT_EQ(at(4).substr(0, 19), "KORU Internal temp ");
  EXPECT_EQ(at(5), "EGT 1 0   ");
  // No internal temperature reading: (0 - 150) as a byte is -17 C.
  EXPECT_EQ(at(6), "Apply 24.9 mV for 583 deg C");
}

// ---------------------------------------------------------------------------
// Technical menu and factory clear

TEST_F(SetupScreens, FactoryClearEmptiesTheLogAndTotalsAndKeepsTheSettings) {
  // Fills every 16-byte log entry with a non-empty entry, so the clear has to overwrite each one.
  for (uint16_t offset = kLogStart; offset <= kLogLast; offset += 16) {
    uint8_t entry[16] = {14, 12, 10, 30, 5, 1, 90, 0, 0x10, 0x27, 3, 2, 0, 1, 0, 0};
    std::memcpy(E2Store.E2Image + offset, entry, 16);
  }
  Cfg.E2FuelKFactor = 1234;  // a working value that differs from the stored one
  const Settings before = Cfg;
  // The settings region of the image, which the clear must leave byte for byte.
  const std::vector<uint8_t> settingsImage(E2Store.E2Image, E2Store.E2Image + kE2UsedLength);
  Flight.FuelRemaining = 500000;
  Flight.FuelUsed = 7000;
  Flight.AirDistanceSum = 99999;
  Air.CalculatedFuel = 70;
  Flight.HobbsHours = 12;
  Flight.HobbsHundreds = 3;
  Flight.HobbsMinutes = 40;
  Flight.MaintHours = 20;
  Flight.MaintMinutes = 5;
  Flight.HobbsSeconds = 30;
  Core.InFlight = 1;

  FactoryClear();

  const std::vector<uint8_t> file = E2File();
  ASSERT_EQ(file.size(), 4096u);
  for (int offset = kLogStart; offset <= kLogLast; offset += 16) EXPECT_EQ(file[offset], 0xFF) << offset;
  EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + kE2UsedLength), settingsImage);
  EXPECT_EQ(std::memcmp(&before, &Cfg, sizeof(Settings)), 0);
  EXPECT_EQ(Flight.FuelRemaining, 0);
  EXPECT_EQ(Flight.FuelUsed, 0);
  EXPECT_EQ(Flight.AirDistanceSum, 0);
  EXPECT_EQ(Air.CalculatedFuel, 0);
  uint8_t fuel[13];
  // The fuel record in the clock chip must be cleared too. It is read back and unpacked over the
  // zeroed totals.
  ClockRead(fuel, kFuelRecordA, 13);
  UnpackFuelRecord(fuel);
  EXPECT_EQ(Flight.FuelRemaining, 0);
  EXPECT_EQ(Flight.FuelUsed, 0);
  for (uint8_t v : {Flight.HobbsHours, Flight.HobbsHundreds, Flight.HobbsMinutes, Flight.MaintHours,
                    Flight.MaintMinutes, Flight.HobbsSeconds})
    EXPECT_EQ(v, 0);
  EXPECT_EQ(Flight.EngineMinuteFlag, 1);
  EXPECT_EQ(Flight.FlightHours, 0);
  EXPECT_EQ(Core.InFlight, 0);
}

TEST_F(SetupScreens, TechnicalMenuOpensItsScreensAndLeavesWithMenu) {
  Flight.FuelUsed = 100;
  Tap(kNextKey);
  // The list starts on the ADC display, so one Next reaches the monitor.
  Tap(kSelectKey);  // KORU monitor
  Tap(kSelectKey);  // back
  Tap(kNextKey);
  Tap(kSelectKey);  // factory clear
  Pause(400);       // writing the emptied log takes a while
  // Two Prevs from Factory clear return to the ADC display.
  Tap(kPrevKey);
  Tap(kPrevKey);
  Tap(kSelectKey);  // ADC display
  Tap(kMenuKey);    // back
  Tap(kMenuKey);    // leaves the technical menu
  RunTechnicalMenu();
  ASSERT_FALSE(stuck);
  const int menu = recorder.Find("Technical menu");
  ASSERT_GE(menu, 0);
  EXPECT_EQ(recorder.writes[menu + 1].text, "Goto ADC display");
  EXPECT_EQ(recorder.writes[menu + 2].text, "Goto KORU monitor");
  EXPECT_EQ(recorder.writes[menu + 3].text, "Factory clear");
  const int koru = recorder.Find("KORU data", menu);
  const int adc = recorder.Find("ADC data channel 1 to 8", koru);
  EXPECT_GT(koru, menu);
  EXPECT_GT(adc, koru);
  // Both the zeroed fuel and the emptied first log entry show that the factory clear ran.
  EXPECT_EQ(Flight.FuelUsed, 0);
  EXPECT_EQ(E2File()[kLogStart], 0xFF);
}

TEST_F(SetupScreens, ListScreensCloseAfterAHundredSecondsWithoutAKey) {
  for (void (*screen)() : {&RunEngineQuickSelect, &RunTechnicalMenu}) {
    // Sets the next queued event 110 seconds away. Each list screen must close on its own between
    // 100 and 102 seconds, without setting StopRequest.
    next = ms + 110000;  // no key; keeps the give-up guard away
    const long start = ms;
    screen();
    EXPECT_FALSE(Core.StopRequest);
    EXPECT_GT(ms - start, 100000);
    EXPECT_LT(ms - start, 102000);
  }
}

}  // namespace
}  // namespace kelva
