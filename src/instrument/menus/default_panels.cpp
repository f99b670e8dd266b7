// The three default primary flight layouts of "Primary flight selection":
// VFR (three round dials with the readouts in a column on the left), IFR
// (tapes around the attitude indicator with a grid of double-height readouts
// below) and BLANK (no flight item). Each is installed on one page after a
// confirmation and the page question; engine items are never touched.
#include "hardware/display.h"
#include "instrument/core/firmware.h"
#include "instrument/display/layout.h"
#include "instrument/menus/menu_engine.h"
#include "instrument/menus/setup_screen_parts.h"
#include "instrument/menus/setup_screens.h"

namespace kelva {

namespace {

// One entry of a layout table: shown with a variant at column X and pixel
// row Y, or hidden.
struct Entry {
  bool shown;
  uint8_t variant;
  uint8_t x;
  uint8_t y;
};
constexpr Entry Show(uint8_t variant, uint8_t x, uint8_t y) { return Entry{true, variant, x, y}; }
constexpr Entry kHide{false, 0, 0, 0};

// The flight items, in table order: 0..2, then 14..38.
constexpr int kFlightItemCount = 28;
constexpr uint8_t kFlightItems[kFlightItemCount] = {0,  1,  2,  14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,
                                                    25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38};
constexpr int kLabelCount = 20;

struct FlightLayout {
  Entry items[kFlightItemCount];
  Entry labels[kLabelCount];
};

// VFR: ASI, altimeter and VSI dials across the top with the speed band on
// the left, their labels and unit words below them, the readouts with their
// labels in a column down the left side (the right side stays free for the
// engine items).
constexpr FlightLayout kVfr = {
    {
        Show(3, 15, 0),     // 0 altitude dial
        Show(3, 3, 0),      // 1 airspeed dial
        Show(3, 27, 0),     // 2 vertical speed dial
        Show(1, 0, 0),      // 14 speed band
        kHide,              // 15 attitude
        kHide,              // 16 rate of turn
        kHide,              // 17 slip
        kHide,              // 18 compass
        Show(2, 5, 162),    // 19 density altitude
        Show(2, 5, 172),    // 20 air pressure
        Show(0, 5, 124),    // 21 time
        Show(1, 5, 134),    // 22 flight time
        Show(2, 5, 192),    // 23 glide/climb ratio
        Show(0, 5, 182),    // 24 ambient temperature
        Show(0, 5, 202),    // 25 air distance
        Show(0, 5, 232),    // 26 voltage
        kHide,              // 27 maintenance timer
        kHide,              // 28 Hobbs meter
        Show(2, 5, 212),    // 29 fuel range
        Show(2, 5, 222),    // 30 fuel endurance
        Show(2, 35, 113),   // 31 QNH
        Show(2, 13, 113),   // 32 TAS
        Show(2, 5, 152),    // 33 stopwatch
        Show(2, 19, 113),   // 34 altimeter unit
        Show(2, 6, 113),    // 35 airspeed unit
        Show(1, 29, 113),   // 36 vertical speed unit
        kHide,              // 37 G-force
        kHide,              // 38 ICE warning
    },
    {
        Show(2, 0, 162),    // DALT
        Show(2, 0, 172),    // BARO
        Show(2, 0, 124),    // TIME
        Show(4, 0, 138),    // FLIGHT
        Show(2, 0, 192),    // GCR
        Show(2, 0, 182),    // TEMP
        Show(0, 0, 202),    // TRIP
        Show(0, 0, 232),    // VOLT
        Show(0, 0, 152),    // STW
        kHide,              // MAINT
        kHide,              // HOBBS
        Show(0, 0, 212),    // RANGE
        Show(0, 0, 222),    // BINGO
        Show(1, 16, 113),   // ALT
        Show(1, 3, 113),    // ASI
        Show(1, 10, 113),   // TAS
        Show(1, 32, 113),   // QNH
        Show(1, 26, 113),   // VSI
        kHide,              // GFORCE
        kHide,              // ICE
    },
};

// IFR: speed band, airspeed tape, attitude with rate of turn, slip and
// heading below it, altitude tape and VSI across the top; below them three
// columns of double-height readouts with their labels.
constexpr FlightLayout kIfr = {
    {
        Show(1, 20, 0),     // 0 altitude tape
        Show(1, 3, 0),      // 1 airspeed tape
        Show(0, 32, 0),     // 2 vertical speed
        Show(0, 0, 0),      // 14 speed band
        Show(0, 10, 0),     // 15 attitude
        Show(1, 10, 58),    // 16 rate of turn
        Show(1, 10, 76),    // 17 slip
        Show(0, 13, 94),    // 18 compass
        kHide,              // 19 density altitude
        kHide,              // 20 air pressure
        Show(1, 6, 124),    // 21 time
        Show(1, 20, 124),   // 22 flight time
        Show(1, 33, 144),   // 23 glide/climb ratio
        Show(1, 20, 144),   // 24 ambient temperature
        kHide,              // 25 air distance
        kHide,              // 26 voltage
        Show(1, 20, 184),   // 27 maintenance timer
        Show(1, 6, 184),    // 28 Hobbs meter
        Show(1, 6, 164),    // 29 fuel range
        Show(1, 20, 164),   // 30 fuel endurance
        Show(1, 6, 144),    // 31 QNH
        kHide,              // 32 TAS
        Show(1, 33, 124),   // 33 stopwatch
        kHide,              // 34 altimeter unit
        kHide,              // 35 airspeed unit
        kHide,              // 36 vertical speed unit
        Show(1, 33, 164),   // 37 G-force
        kHide,              // 38 ICE warning
    },
    {
        kHide,              // DALT
        kHide,              // BARO
        Show(0, 0, 128),    // TIME
        Show(1, 14, 128),   // FLIGHT
        Show(0, 27, 148),   // GCR
        Show(0, 14, 148),   // TEMP
        kHide,              // TRIP
        kHide,              // VOLT
        Show(0, 27, 128),   // STW
        Show(2, 14, 188),   // MAINT
        Show(0, 0, 188),    // HOBBS
        Show(0, 0, 168),    // RANGE
        Show(4, 14, 168),   // BINGO
        kHide,              // ALT
        kHide,              // ASI
        kHide,              // TAS
        Show(1, 0, 148),    // QNH
        kHide,              // VSI
        Show(0, 27, 168),   // GFORCE
        kHide,              // ICE
    },
};

// BLANK: every flight item and label hidden.
constexpr FlightLayout kBlank = {
    {kHide, kHide, kHide, kHide, kHide, kHide, kHide, kHide, kHide, kHide, kHide, kHide, kHide, kHide,
     kHide, kHide, kHide, kHide, kHide, kHide, kHide, kHide, kHide, kHide, kHide, kHide, kHide, kHide},
    {kHide, kHide, kHide, kHide, kHide, kHide, kHide, kHide, kHide, kHide,
     kHide, kHide, kHide, kHide, kHide, kHide, kHide, kHide, kHide, kHide},
};

// Item count, entries of up to four bytes, label count, label entries.
constexpr int kScriptMax = 1 + 4 * kFlightItemCount + 1 + 4 * kLabelCount;

struct LayoutScript {
  uint8_t bytes[kScriptMax];
};

constexpr int AppendEntry(uint8_t* out, int n, uint8_t number, const Entry& e) {
  out[n++] = number;
  out[n++] = static_cast<uint8_t>(e.shown ? 1 | ((e.variant & 7) << 1) : 0);
  if (e.shown) {
    out[n++] = e.x;
    out[n++] = e.y;
  }
  return n;
}

constexpr LayoutScript MakeScript(const FlightLayout& layout) {
  LayoutScript script{};
  int n = 0;
  script.bytes[n++] = kFlightItemCount;
  for (int i = 0; i < kFlightItemCount; ++i) n = AppendEntry(script.bytes, n, kFlightItems[i], layout.items[i]);
  script.bytes[n++] = kLabelCount;
  for (int i = 0; i < kLabelCount; ++i) n = AppendEntry(script.bytes, n, static_cast<uint8_t>(i), layout.labels[i]);
  return script;
}

constexpr LayoutScript kScripts[3] = {MakeScript(kVfr), MakeScript(kIfr), MakeScript(kBlank)};

Tx LayoutName(int layout) {
  switch (layout) {
    case kLayoutVfr: return Tx::LayoutNameVfr;
    case kLayoutIfr: return Tx::LayoutNameIfr;
    default: return Tx::LayoutNameBlank;
  }
}

}  // namespace

const uint8_t* DefaultLayoutScript(int layout) {
  if (layout < kLayoutVfr || layout > kLayoutBlank) layout = kLayoutBlank;
  return kScripts[layout].bytes;
}

bool ConfirmDefaultPanel(std::string_view name) {
  ClearScreen();
  Lcd.DoubleHeight = 1;
  WriteTextAt(0, 0, Text(Tx::DefaultPanelSetDefault));
  Lcd.TextBuffer.assign(Text(Tx::DefaultPanelPrimary)).append(name.substr(0, 5)).append(Text(Tx::DefaultPanelDisplay));
  SetTextCursor(0, 2);
  WriteText();
  WriteTextAt(0, 4, Text(Tx::DefaultPanelNoEngine));
  WriteTextAt(0, 6, Text(Tx::DefaultPanelMayMove));
  WriteTextAt(0, 8, Text(Tx::DefaultPanelPositions));
  WriteTextAt(0, 10, Text(Tx::DefaultPanelOverwritten));
  WriteTextAt(0, 12, Text(Tx::DefaultPanelProceed));
  return WaitScreenKey() == kKeyPlus;
}

void InstallDefaultPanel(int layout) {
  int page = 0;
  if (ConfirmDefaultPanel(Text(LayoutName(layout))) && AskTargetPage(page))
    ApplyLayoutScript(DefaultLayoutScript(layout), page - 1);
  // The menu draws itself again even when no key ended the screen.
  Menu.MenuRedraw = 1;
}

}  // namespace kelva
