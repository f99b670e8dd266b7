// Small helpers shared by the setup menu entries: value texts appended to
// TextBuffer, code lists, and the stepped adjustments kept inside an entry's
// range.
#pragma once

#include <cstdint>

#include "common/short_string.h"
#include "instrument/core/settings.h"
#include "instrument/menus/menu_engine.h"
#include "text/texts.h"

namespace kelva::menus {

// Value text helpers: each appends to the display's TextBuffer (the value
// routines find it empty and leave their text in it).
void Put(Tx text);
void Put(const Text40& text);
void PutChar(uint8_t code);
void PutNumber(int32_t value);

// The text of code `index` of a list of `count` texts; a code outside the
// list (an erased or foreign settings image) shows as unknown.
Tx ListText(const Tx* list, int count, int index);

// Select of a "cycle a..b" entry: the next code, from b back to a. A code
// outside a..b also continues at a.
uint8_t CycleCode(uint8_t value, uint8_t first, uint8_t last);

// Stepped adjustments (StepUpWrap / StepDownWrap with the held-key step),
// whose result is then kept within first..last: the step truncation must not
// carry a value below an entry's lowest setting (a pulse count of 0, for
// example), and a value found outside the range comes back into it.
int32_t SteppedUp(int32_t value, int32_t first, int32_t last, int32_t wrapTo);
int32_t SteppedDown(int32_t value, int32_t first, int32_t last, int32_t wrapTo);

// "stepped first..last, clamped": one step of the held-key size, onto a
// multiple of it; a step that would pass a bound stops on the bound itself
// (not on the multiple below it), so a held key reaches the top or bottom and
// stays there. Every clamped entry and setup screen value follows this rule.
int32_t ClampedStep(int32_t value, int32_t first, int32_t last, bool up);

// "stepped first..last, clamped" and "stepped first..last, wrapping" on a
// variable of any unsigned width, by the key that is being handled.
template <typename T>
void StepClamped(T& variable, int32_t first, int32_t last, bool up) {
  variable = static_cast<T>(ClampedStep(variable, first, last, up));
}
template <typename T>
void StepWrapping(T& variable, int32_t first, int32_t last, bool up) {
  variable = static_cast<T>(up ? SteppedUp(variable, first, last, first) : SteppedDown(variable, first, last, last));
}

// Option bits of E2OptionBits used by the menus.
enum MenuOptionBit : int {
  kOptFeet = 0,
  kOptMillibar = 1,
  kOptMiles = 2,
  kOptKilometres = 3,
  kOptTurbineSender = 4,
  kOptCelsius = 5,
  kOptAutoFlightDetect = 6,
  kOptDistanceResetAtStart = 7,
  kOptDecimalHours = 8,
  kOptMaster = 9,
  kOptPsi = 10,
  kOptInjectorHigh = 11,
  kOptTrueHeading = 12,
  kOptBarScan = 14,
  kOptPressureIncreasing = 15,
  kOptRotorPercent = 16,
  kOptFuelPressOnLevel2 = 17,
  kOptDualPanel = 18,
};

void SetOptionBit(int n, bool on);

// An entry that shows one of two texts by an option bit and inverts the bit
// on Select.
template <int Bit, Tx WhenSet, Tx WhenClear>
struct BitEntry {
  static void Show() { Put(OptionBit(Bit) ? WhenSet : WhenClear); }
  static void Toggle() { ToggleOptionBit(Bit); }
  static constexpr MenuEntry Entry(Tx caption, uint8_t width) {
    return {caption, width, &Show, &Toggle, nullptr, nullptr};
  }
};

}  // namespace kelva::menus
