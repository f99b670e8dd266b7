// The pilot's flight functions: the main menu lines run through the live
// menu, the flight log viewer, the aircraft setup and the attitude/heading
// sensor screens, driven by bezel key taps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "hardware/clock_chip.h"
#include "hardware/display.h"
#include "hardware/e2_store.h"
#include "hardware/key_port.h"
#include "instrument/core/air_data.h"
#include "instrument/core/firmware.h"
#include "instrument/core/flight_log.h"
#include "instrument/core/settings.h"
#include "instrument/menus/flight_functions.h"
#include "instrument/menus/menu_catalogue.h"
#include "instrument/menus/menu_engine.h"
#include "instrument/menus/sensor_commands.h"
#include "instrument/menus/setup_screens.h"
#include "display_trace.h"
#include "instrument_run.h"
#include "shell/forms/main_form.h"

namespace kelva {
namespace {

const std::string kFeet = "\x9e", kMph = "\x9f", kMiles = "\xac", kLiters = "\xa2";
constexpr uint32_t kFeetBit = 1u << 0, kMilesBit = 1u << 2, kTurbineBit = 1u << 4;
constexpr int kMenuKey = 0, kSelectKey = 1, kNextKey = 2, kPrevKey = 3, kPlusKey = 4, kMinusKey = 5;

using Screen = testing::DisplayTrace::Screen;
using testing::DisplayTrace;

class FlightFunctionsTest : public testing::InstrumentTest {
 protected:
  void SetUp() override {
    AllKeysReleased();
    Cfg.E2OptionBits = kFeetBit | kMilesBit;
    stopAt = 600000;  // a screen that never returns still ends the test
  }

  static void EmptyLog() { std::memset(E2Store.E2Image + kLogStart, 0xFF, kE2Size - kLogStart); }
  // A flight in the log whose take-off minute tells it apart.
  static void LogFlight(uint16_t offset, uint8_t minute) {
    uint8_t* e = E2Store.E2Image + offset;
    const uint8_t entry[16] = {1, 2, 3, minute, 4, 5, 60, 0, 100, 0, 6, 7, 8, 0, 0, 0};
    std::memcpy(e, entry, 16);
  }
  // Minutes of the take-off times on the lines 0, 3, ... 21 of a snapshot
  // (-1 for an empty row).
  static std::vector<int> PageMinutes(const Screen& screen) {
    std::vector<int> minutes;
    for (int k = 0; k < 8; ++k) {
      std::string line = DisplayTrace::Line(screen, 3 * k);
      minutes.push_back(line.empty() ? -1 : std::stoi(line.substr(14, 2)));
    }
    return minutes;
  }

  DisplayTrace trace;
};

// ---------------------------------------------------------------------------
// Main menu lines.

std::string ShowValue(int entry) {
  Lcd.TextBuffer.clear();
  kMainMenuTable.entries[entry].ShowValue();
  return Lcd.TextBuffer.str();
}

TEST_F(FlightFunctionsTest, FuelRangeAtTheChosenSpeed) {
  struct Case {
    uint8_t mode;
    uint16_t tank1, tank2, flow;
    uint8_t engineData;
    uint16_t speed;
    std::string range;
  };
  const Case cases[] = {
      {0, 40, 0, 2000, 10, 100, " 200"},   // 40 l at 20 l/h for 2 h at 100 mph
      {1, 40, 20, 2000, 10, 100, " 100"},  // tank 2 alone
      {2, 40, 20, 2000, 10, 100, " 300"},  // both tanks
      {0, 40, 0, 0, 10, 100, "  ??"},      // no fuel flow
      {0, 40, 0, 2000, 0, 100, "  ??"},    // engine data lost
      {0, 40, 0, 2000, 10, 0, "   0"},     // standing still
  };
  for (const Case& c : cases) {
    Cfg.E2RangeMode = c.mode;
    Air.Tank1Contents = c.tank1;
    Air.Tank2Contents = c.tank2;
    Air.FuelFlow = c.flow;
    Core.EngineDataTimeout = c.engineData;
    FlightFunctions.RangeSpeed = c.speed;
    std::string speed = std::to_string(c.speed);
    speed.insert(0, 3 - speed.size(), ' ');
    EXPECT_EQ(ShowValue(3), "Range at " + speed + kMph + " is " + c.range + kMiles) << int(c.mode) << " " << c.flow;
  }
}

// The pilot number and the calculated fuel react to + and - at once, through
// the running main menu, and stay within their bounds.
TEST_F(FlightFunctionsTest, PilotNumberAndCalculatedFuelStepWithoutSelect) {
  Cfg.E2FuelKFactor = 3000;
  Air.InjectorDivisor = 30000;
  struct Case {
    int line;       // Next presses from the first line
    uint32_t options;
    int key;
    int taps;
    uint16_t start;
    uint16_t expected;
  };
  const Case cases[] = {
      {1, 0, kPlusKey, 3, 97, 99},    // pilot number stops at 99
      {1, 0, kMinusKey, 3, 3, 1},     // and at 1
      {4, 0, kPlusKey, 3, 997, 999},  // calculated fuel stops at 999
      {4, 0, kMinusKey, 3, 2, 0},     // and at 0
      {4, kTurbineBit, kMinusKey, 1, 40, 39},
  };
  for (const Case& c : cases) {
    Cfg.E2OptionBits = kFeetBit | kMilesBit | c.options;
    if (c.line == 1)
      Cfg.E2PilotNumber = static_cast<uint8_t>(c.start);
    else
      Air.CalculatedFuel = c.start;
    for (int i = 0; i < c.line; ++i) Tap(kNextKey);
    for (int i = 0; i < c.taps; ++i) Tap(c.key);
    Tap(kMenuKey);
    Run(&RunMainMenu);
    const uint16_t value = c.line == 1 ? Cfg.E2PilotNumber : Air.CalculatedFuel;
    EXPECT_EQ(value, c.expected) << c.line << " " << c.start;
    if (c.line == 4) {
      // The remaining fuel count follows in flow pulses and is kept in the
      // fuel record of the clock RAM.
      const int32_t perLiter = c.options & kTurbineBit ? 3000 : 30000;
      EXPECT_EQ(Flight.FuelRemaining, c.expected * perLiter);
      int32_t stored;
      std::memcpy(&stored, Clock.ClockRam + kFuelRecordA, 4);
      EXPECT_EQ(stored, c.expected * perLiter);
    }
  }
}

// The takeoff line follows the measurement while the main menu stays open.
// (A dual-panel slave takes altitude and airspeed as its master sends them,
// which lets the test set them directly.)
TEST_F(FlightFunctionsTest, TakeoffMeasurementFollowsTheLiveMenuLine) {
  constexpr uint32_t kDualPanelBit = 1u << 18;
  Cfg.E2OptionBits |= kDualPanelBit;
  Air.DualPanelSlave = 1;
  Air.MasterDataMissing = 1;
  Air.Altitude = 1000;
  Air.AltitudeClamped = 1000;
  for (int i = 0; i < 4; ++i) Tap(kPrevKey);  // the takeoff line, 9th of 12
  Tap(kSelectKey, [] { EXPECT_EQ(FlightFunctions.TakeoffStartAltitude, 1000); });
  At(next + 1000, [] { Air.IndicatedAirspeed = 60; });
  At(next + 3000, [] { Air.Altitude = 1049; });
  At(next + 4000, [] { EXPECT_EQ(FlightFunctions.TakeoffState, kTakeoffRolling); });
  At(next + 5000, [] { Air.Altitude = 1050; });
  next += 6000;
  Tap(kMenuKey);
  Run(&RunMainMenu);

  ASSERT_EQ(FlightFunctions.TakeoffState, kTakeoffMeasured);
  const uint32_t distance = FlightFunctions.TakeoffDistance;
  EXPECT_GT(distance, 0u);
  EXPECT_EQ(distance % 61, 0u);  // 60 mph indicated is 61 true at 1000 ft, once per half second
  // The line as it was drawn, each change once.
  std::vector<std::string> shown;
  for (const Screen& s : trace.Screens()) {
    std::string line = DisplayTrace::Line(s, 20);
    if (line.empty()) continue;
    line = line.substr(1, line.size() - 2);  // the centred line's margins
    if (shown.empty() || shown.back() != line) shown.push_back(line);
  }
  const std::vector<std::string> expected = {
      "Takeoff distance measurement inactive", "Start your takeoff run...", "Rolling...",
      "Takeoff distance is " + std::to_string(distance * 100 / 753) + " m"};
  EXPECT_EQ(shown, expected);
}

// ---------------------------------------------------------------------------
// Flight log viewer.

TEST_F(FlightFunctionsTest, FlightLogEntryLines) {
  EmptyLog();
  const uint8_t entry[16] = {14, 12, 10, 30, 5, 1, 120, 0, 0x94, 0x11, 7, 23, 1, 12, 0, 0};
  std::memcpy(E2Store.E2Image + kLogStart, entry, 16);
  const uint8_t unnamed[16] = {15, 12, 9, 5, 59, 0, 44, 1, 50, 0, 8, 0, 0, 0, 0, 0};
  std::memcpy(E2Store.E2Image + kLogStart + 16, unnamed, 16);
  Tap(kMenuKey);
  Run(&ViewFlightLog);

  const Screen& page = trace.CurrentScreen();
  EXPECT_EQ(DisplayTrace::Line(page, 0), "T/O: 14/12 10:30 01:05");
  EXPECT_EQ(DisplayTrace::Line(page, 1), "Alt: 4500" + kFeet + " SPD:120" + kMph + " Hobbs 0123:07 PC12");
  EXPECT_EQ(DisplayTrace::Line(page, 3), "T/O: 15/12 09:05 00:59");
  EXPECT_EQ(DisplayTrace::Line(page, 4), "Alt:   50" + kFeet + " SPD:300" + kMph + " Hobbs 0000:08");
  EXPECT_EQ(DisplayTrace::Line(page, 29), "Next/Prev to page the log");
  for (const DisplayTrace::Write& w : page) EXPECT_EQ(w.column, w.row == 29 * 8 ? 7 : 0);
  EXPECT_EQ(Core.KeyCode, kKeyMenu);  // left for the menu to consume
}

TEST_F(FlightFunctionsTest, FlightLogPagesAcrossTheRingAndSkipsEmptyPages) {
  struct Case {
    const char* name;
    std::vector<int> used;   // entries (0..207) holding a flight, minute = index % 60
    std::vector<int> keys;   // page keys, then Menu
    std::vector<int> pages;  // minute on the first row of each page shown
  };
  std::vector<int> ringWrapped;  // every entry but the second: the newest is the first
  for (int n = 0; n < kLogEntries; ++n)
    if (n != 1) ringWrapped.push_back(n);
  const Case cases[] = {
      // Only the first page holds flights: Next goes to the last page, finds
      // it empty and shows the first again; Prev likewise.
      {"one page", {0, 1, 2}, {kNextKey, kPrevKey}, {0, 0, 0}},
      // Nine flights: the newest page first, then the older one, wrapping
      // back to it from the empty last page.
      {"two pages", {0, 1, 2, 3, 4, 5, 6, 7, 8}, {kNextKey, kNextKey, kPrevKey, kPrevKey}, {8, 0, 0, 8, 8}},
      // A ring that went round: Next from the first page goes to the last.
      {"wrapped", ringWrapped, {kNextKey, kPrevKey}, {0, 200 % 60, 0}},
  };
  for (const Case& c : cases) {
    ResetProgramState();
    AllKeysReleased();
    trace.Clear();
    EmptyLog();
    for (int n : c.used) LogFlight(static_cast<uint16_t>(kLogStart + 16 * n), static_cast<uint8_t>(n % 60));
    for (int key : c.keys) Tap(key);
    Tap(kMenuKey);
    Run(&ViewFlightLog);

    std::vector<int> pages;
    for (const Screen& s : trace.Screens()) {
      if (s.empty()) continue;  // the clear before a page
      ASSERT_EQ(DisplayTrace::Line(s, 29), "Next/Prev to page the log") << c.name;
      std::vector<int> minutes = PageMinutes(s);
      ASSERT_NE(minutes, std::vector<int>(8, -1)) << c.name << ": an empty page was shown";
      pages.push_back(minutes[0]);
    }
    EXPECT_EQ(pages, c.pages) << c.name;
  }
  // In the wrapped ring the first page skips the free second entry.
  EXPECT_EQ(PageMinutes(trace.CurrentScreen()), (std::vector<int>{0, -1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(FlightFunctionsTest, NoFlightsLoggedClosesItselfOrAtAKey) {
  struct Case {
    long keyAt;  // 0: no key
    long minMs, maxMs;
    uint8_t redraw;
  };
  const Case cases[] = {
      {0, 3000, 4000, 1},     // about three seconds; the menu is asked to redraw
      {1000, 1000, 1100, 0},  // a key closes it (and is left for the menu)
  };
  for (const Case& c : cases) {
    ResetProgramState();
    AllKeysReleased();
    actions.clear();
    ms = 0;
    EmptyLog();
    if (c.keyAt) {
      next = c.keyAt - 100;
      Tap(kNextKey);
    }
    const long took = Run(&ViewFlightLog);
    EXPECT_GE(took, c.minMs);
    EXPECT_LE(took, c.maxMs);
    EXPECT_EQ(Menu.MenuRedraw, c.redraw);
    EXPECT_EQ(trace.Line(14), "No flights logged");
    EXPECT_EQ(trace.CurrentScreen().front().column, 12);
  }
}

// ---------------------------------------------------------------------------
// Aircraft setup.

TEST_F(FlightFunctionsTest, AircraftSetupMovesBetweenFields) {
  struct Case {
    std::vector<int> keys;
    uint8_t field;
  };
  const Case cases[] = {
      {{kNextKey, kNextKey, kSelectKey}, 5},  // day -> first Hobbs field
      {{kPrevKey, kSelectKey}, 0},            // last registration character -> year
      {{kPrevKey, kNextKey}, 0},              // Prev and Next wrap
      {{kSelectKey, kSelectKey, kSelectKey}, 9},
  };
  for (const Case& c : cases) {
    uint8_t field = 255;
    for (size_t i = 0; i < c.keys.size(); ++i)
      Tap(c.keys[i], i + 1 == c.keys.size() ? std::function<void()>([&] { field = Core.ScreenCursor; }) : nullptr);
    Tap(kMenuKey);
    Run(&RunAircraftSetup);
    EXPECT_EQ(field, c.field);
  }
}

TEST_F(FlightFunctionsTest, AircraftSetupScreenAndFrame) {
  Flight.HobbsHundreds = 1;
  Flight.HobbsHours = 23;
  Flight.HobbsMinutes = 7;
  Flight.MaintHours = 42;
  Flight.YearHigh = 26;
  Cfg.E2Registration.assign("G-KELV");
  ReadClockTime();  // 14 December 10:30:00
  uint8_t frameAtHobbs = 0, erased = 0;
  Tap(kSelectKey, [&] {
    // The frame stands around the first Hobbs field (line 6, column 17, 3
    // wide, double height): its left side at x = 140 from row 48 to 63.
    frameAtHobbs = GraphPixel(140, 48) == kBlack && GraphPixel(140, 63) == kBlack && GraphPixel(172, 63) == kBlack;
  });
  Tap(kSelectKey, [&] { erased = GraphPixel(140, 63) == kWhite; });
  Tap(kMenuKey);
  Run(&RunAircraftSetup);
  EXPECT_TRUE(frameAtHobbs);
  EXPECT_TRUE(erased);
  const Screen& s = trace.CurrentScreen();
  EXPECT_EQ(DisplayTrace::Line(s, 0), "Aircraft setup");
  EXPECT_EQ(DisplayTrace::Line(s, 4), "Set date/time: 26/12/14 10:30");
  EXPECT_EQ(DisplayTrace::Line(s, 6), "Set Hobbs meter: 0123:07");
  EXPECT_EQ(DisplayTrace::Line(s, 8), "Maintenance hours:  42");
  EXPECT_EQ(DisplayTrace::Line(s, 10), "Aircraft registration: G-KELV");
  EXPECT_EQ(s[0].column, 13);
  for (size_t i = 1; i < s.size(); ++i) EXPECT_EQ(s[i].column, 1);
}

TEST_F(FlightFunctionsTest, RegistrationCharactersWrapAndMenuStoresThem) {
  Cfg.E2Registration.assign("D-MA");  // shorter than six: the rest starts blank
  Cfg.E2Registration.chars[0] = 127;
  Tap(kPrevKey);
  Tap(kPrevKey);
  Tap(kPrevKey);
  Tap(kPrevKey);
  Tap(kPrevKey);
  Tap(kPrevKey);  // first character
  Tap(kPlusKey, [] { EXPECT_EQ(Cfg.E2Registration.chars[0], 32); });
  Tap(kMinusKey, [] { EXPECT_EQ(Cfg.E2Registration.chars[0], 127); });
  Tap(kMinusKey);
  Tap(kSelectKey);
  Tap(kPrevKey);  // the last character, a blank
  Tap(kMinusKey, [] { EXPECT_EQ(Cfg.E2Registration.chars[5], 127); });
  Tap(kPlusKey);
  Tap(kPlusKey);
  Tap(kMenuKey);
  Run(&RunAircraftSetup);
  EXPECT_EQ(Cfg.E2Registration.str(), std::string("~-MA !"));
  const std::vector<uint8_t> e2 = E2File();
  ASSERT_EQ(e2.size(), 4096u);
  EXPECT_EQ(e2[FieldOffset(9)], 6);
  EXPECT_EQ(std::string(e2.begin() + FieldOffset(9) + 1, e2.begin() + FieldOffset(9) + 7), "~-MA !");
  EXPECT_EQ(Core.KeyCode, kKeyMenu);
}

TEST_F(FlightFunctionsTest, IdleAircraftSetupLeavesWithoutStoring) {
  Cfg.E2Registration.chars[0] = 'X';
  Tap(kPlusKey);  // year: only a key press, the screen stays open
  const long took = Run(&RunAircraftSetup);
  EXPECT_GT(took, 100000);  // over 200 half-seconds after the last key
  EXPECT_LT(took, 102000);
  EXPECT_FALSE(host.FileExists(host.Path("e2.rom")));
}

TEST_F(FlightFunctionsTest, AircraftSetupCountersAndClock) {
  Flight.YearHigh = 26;
  ReadClockTime();
  Flight.HobbsHours = 99;
  Flight.MaintHours = 3;
  Flight.MaintMinutes = 10;
  for (int i = 0; i < 4; ++i) Tap(kNextKey);  // minute
  Tap(kPlusKey, [] {
    // The clock chip follows the PC: the edit is replaced at once, and the
    // year sits in the QNH record.
    EXPECT_EQ(Flight.ClockMinute, 30);
    EXPECT_EQ(Clock.ClockRam[kQnhRecordOffset + 3], 26);
  });
  Tap(kNextKey);
  Tap(kNextKey);  // Hobbs hours
  Tap(kPlusKey);
  Tap(kNextKey);
  Tap(kNextKey);  // maintenance hours
  Tap(kMinusKey, [] {
    // Both copies of the engine time record were written in the next pass.
    EXPECT_EQ(Clock.ClockRam[kEngineTimeRecordA + 1], 0);
    EXPECT_EQ(Clock.ClockRam[kEngineTimeRecordB + 3], 59);
    EXPECT_EQ(Clock.ClockRam[kEngineTimeRecordB + 4], 2);
  });
  Tap(kMenuKey);
  Run(&RunAircraftSetup);
  EXPECT_EQ(Flight.HobbsHours, 0);  // 99 + wraps to 0
  EXPECT_EQ(Flight.MaintHours, 2);
  EXPECT_EQ(Flight.MaintMinutes, 59);
}

// ---------------------------------------------------------------------------
// Sensor screens.

// The highlighted choice of the factor screen last drawn.
std::string Highlighted(const DisplayTrace& trace) {
  for (const DisplayTrace::Write& w : trace.CurrentScreen())
    if (w.inverse) return w.text;
  return "";
}

TEST_F(FlightFunctionsTest, FactorScreensLeaveOnlyOnSelect) {
  struct Case {
    void (*screen)();
    const char* first;
    const char* last;
  };
  const Case cases[] = {
      {&ChooseBumpFactor, "Bump medium", "Bump highest"},
      {&ChooseSlewFactor, "Slew medium", "Slew highest"},
  };
  for (const Case& c : cases) {
    trace.Clear();
    next = std::max(next, ms);  // earlier key releases still happen
    std::string first;
    Tap(kMenuKey, [&] { first = Highlighted(trace); });
    Tap(kPlusKey);
    Tap(kMinusKey);
    Tap(kNextKey);
    Tap(kNextKey);
    Tap(kNextKey);  // stays on the last choice
    long selectAt = next + 100;
    Tap(kSelectKey);
    long start = ms;
    Run(c.screen);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(Highlighted(trace), c.last);
    EXPECT_GE(ms, selectAt) << "left before Select";
    EXPECT_LT(ms, selectAt + 100);
    EXPECT_GT(ms, start);
    const Screen& s = trace.CurrentScreen();
    ASSERT_EQ(s.size(), 5u);
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(s[i].column, 10);
      EXPECT_EQ(s[i].row, 16 * i);
    }
  }
}

TEST_F(FlightFunctionsTest, DeviationScreensStartOnPlusOnly) {
  struct Case {
    void (*screen)();
    std::vector<int> keys;
    std::string lastLine0;  // line 0 of the last screen drawn
  };
  const Case cases[] = {
      {&RunDeviationCompensation, {kMinusKey}, "Proceed with deviation compensation ?"},
      {&RunDeviationCompensation, {kPlusKey, kMinusKey}, "Turn compass through 360"},
      {&ClearDeviation, {kPlusKey}, "Please press the \"+\" key"},
      {&ClearDeviation, {kSelectKey}, "Please press the \"+\" key"},
  };
  for (const Case& c : cases) {
    trace.Clear();
    next = std::max(next, ms);  // earlier key releases still happen
    for (int key : c.keys) Tap(key);
    const long took = Run(c.screen);
    EXPECT_LT(took, 100 * static_cast<long>(c.keys.size()) + 50);  // each key acts at once
    EXPECT_EQ(trace.Line(0), c.lastLine0);
  }
  // The compensation run shows the magnetometer readings every half second
  // until "+" ends it.
  trace.Clear();
  next = std::max(next, ms);
  Tap(kPlusKey);
  next += 2000;
  Tap(kPlusKey);
  Run(&RunDeviationCompensation);
  const Screen& s = trace.CurrentScreen();
  const std::string zero = "     0";
  EXPECT_EQ(DisplayTrace::LastOnLine(s, 8), "EW:    " + zero);
  EXPECT_EQ(DisplayTrace::LastOnLine(s, 10), "NS:    " + zero);
  EXPECT_EQ(DisplayTrace::LastOnLine(s, 14), "EW Max:" + zero);
  EXPECT_EQ(DisplayTrace::LastOnLine(s, 20), "NS Min:" + zero);
  EXPECT_EQ(DisplayTrace::LastOnLine(s, 12), "");  // no vertical axis
  EXPECT_EQ(DisplayTrace::LastOnLine(s, 24), "");
  EXPECT_EQ(DisplayTrace::Line(s, 5), "Press \"+\" when done.");
  int readings = 0;
  for (const DisplayTrace::Write& w : s) readings += w.row == 64;
  EXPECT_GE(readings, 3);  // every half second
}

TEST_F(FlightFunctionsTest, InclinationWaitsForAKeyOrShowsTheResult) {
  next += 30000;
  Tap(kSelectKey);
  const long took = Run(&MeasureInclination);
  EXPECT_GT(took, 30000);  // no result without a sensor: it waits for the key
  EXPECT_EQ(trace.Line(10), "Waiting for inclination result");
  EXPECT_EQ(trace.CurrentScreen().front().column, 5);

  next = std::max(next, ms);
  At(ms + 500, [] {
    SensorReport.Inclination = (12u << 16) | (128u << 8);  // 12.5 degrees
    SensorReport.InclinationReady = 1;
  });
  next += 1000;
  Tap(kMenuKey);
  Run(&MeasureInclination);
  EXPECT_EQ(trace.Line(10), "Inclination = 12.49 degrees");
  EXPECT_EQ(trace.CurrentScreen().front().column, 6);
}

// Closing the program ends every screen, whichever key it waits for.
TEST_F(FlightFunctionsTest, EveryScreenReturnsWhenTheProgramCloses) {
  void (*const screensToClose[])() = {&ViewFlightLog,    &RunAircraftSetup, &RunDeviationCompensation,
                                      &ClearDeviation,   &ChooseBumpFactor, &ChooseSlewFactor,
                                      &MeasureInclination};
  EmptyLog();
  LogFlight(kLogStart, 1);
  for (void (*screen)() : screensToClose) {
    Core.StopRequest = 0;
    stopAt = ms + 1000;
    const long took = Run(screen);
    EXPECT_LE(took, 1100);
  }
}

}  // namespace
}  // namespace kelva
