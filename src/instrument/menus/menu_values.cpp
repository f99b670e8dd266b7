/*
 * Holds the value helpers used by menu entries. The Put functions append to Lcd.TextBuffer.
 * ListText and CycleCode map and advance codes. The stepped adjustments wrap StepUpWrap and
 * StepDownWrap and then clamp the result, using Core.KeyStep as the step.
 */
#include "instrument/menus/menu_values.h"

#include "hardware/display.h"
#include "instrument/core/firmware.h"
#include "instrument/core/settings.h"
#include "instrument/menus/menu_engine.h"

namespace kelva::menus {

void Put(Tx text) { Lcd.TextBuffer.append(Text(text)); }
void Put(const Text40& text) { Lcd.TextBuffer.append(text); }
void PutChar(uint8_t code) { Lcd.TextBuffer.push(code); }
void PutNumber(int32_t value) { AppendDecimal(Lcd.TextBuffer, value); }

Tx ListText(const Tx* list, int count, int index) {
  return index >= 0 && index < count ? list[index] : Tx::ValueUnknown;
}

uint8_t CycleCode(uint8_t value, uint8_t first, uint8_t last) {
  // With first 0 and last 4: 3 becomes 4, 4 becomes 0, and an out-of-range 9 becomes 0.
  return value >= first && value < last ? static_cast<uint8_t>(value + 1) : first;
}

namespace {

int32_t Within(int32_t value, int32_t first, int32_t last) {
  if (value < first) return first;
  if (value > last) return last;
  return value;
}

}  // namespace

int32_t SteppedUp(int32_t value, int32_t first, int32_t last, int32_t wrapTo) {
  return Within(StepUpWrap(value, last, wrapTo), first, last);
}

int32_t SteppedDown(int32_t value, int32_t first, int32_t last, int32_t wrapTo) {
  return Within(StepDownWrap(value, first, wrapTo), first, last);
}

int32_t ClampedStep(int32_t value, int32_t first, int32_t last, bool up) {
  const int32_t step = Core.KeyStep ? Core.KeyStep : 1;
  const int32_t next = up ? value + step : value - step;
  if (next > last) return last;
  if (next < first) return first;
  // With range 0..99 and step 5: 97 up gives 102, so the result is 99; 13 up gives 18, which
  // truncates to 15.
  return Within((next / step) * step, first, last);
}

// Toggles only when the bit differs, so calling twice with the same value is harmless.
void SetOptionBit(int n, bool on) {
  if (OptionBit(n) != on) ToggleOptionBit(n);
}

}  // namespace kelva::menus
