// "Rotor craft setup": rotor speed alarms, the 100% speeds of engine and
// rotor, the rotor pulse count and the RPM display mode.
#include <cstdint>

#include "instrument/core/settings.h"
#include "instrument/display/primitives.h"
#include "instrument/menus/menu_catalogue.h"
#include "instrument/menus/menu_values.h"

namespace kelva {

using namespace menus;

namespace {

// Second field of all six entries, so every line of this menu uses the same value.
constexpr uint8_t kCaptionWidth = 25;

// Each alarm has one "off" value just below its range and wraps between
// them: low alarm 59 (off), 60..100; high alarm 99 (off), 100..140 percent.
constexpr uint8_t kLowAlarmOff = 59;
constexpr uint8_t kLowAlarmTop = 100;
constexpr uint8_t kHighAlarmOff = 99;
constexpr uint8_t kHighAlarmTop = 140;

// Only values above the off value print as a number in three places with the percent text. For
// example, low alarm 59 shows the off text and 60 shows 60 percent.
void ShowPercentAlarm(uint8_t value, uint8_t off) {
  if (value > off) {
    Put(FormatInt(value, 3));
    Put(Tx::CalPercent);
  } else {
    Put(Tx::ValueOff);
  }
}

void ShowLowAlarm() { ShowPercentAlarm(Cfg.E2RotorLowAlarm, kLowAlarmOff); }
// Up from 100 wraps to 59, which reads as off, and down from 59 wraps back to 100. The high alarm
// below does the same between 99 and 140.
void LowAlarmUp() { StepWrapping(Cfg.E2RotorLowAlarm, kLowAlarmOff, kLowAlarmTop, true); }
void LowAlarmDown() { StepWrapping(Cfg.E2RotorLowAlarm, kLowAlarmOff, kLowAlarmTop, false); }

void ShowHighAlarm() { ShowPercentAlarm(Cfg.E2RotorHighAlarm, kHighAlarmOff); }
void HighAlarmUp() { StepWrapping(Cfg.E2RotorHighAlarm, kHighAlarmOff, kHighAlarmTop, true); }
void HighAlarmDown() { StepWrapping(Cfg.E2RotorHighAlarm, kHighAlarmOff, kHighAlarmTop, false); }

void ShowEngine100() { PutNumber(Cfg.E2Engine100Rpm); }
// The keys step the engine speed within 1..9999, so wrapping never reaches zero.
void Engine100Up() { StepWrapping(Cfg.E2Engine100Rpm, 1, 9999, true); }
void Engine100Down() { StepWrapping(Cfg.E2Engine100Rpm, 1, 9999, false); }

void ShowRotorPulses() { PutNumber(Cfg.E2RotorPulses); }
// Pulse count steps within 1..5000.
void RotorPulsesUp() { StepWrapping(Cfg.E2RotorPulses, 1, 5000, true); }
void RotorPulsesDown() { StepWrapping(Cfg.E2RotorPulses, 1, 5000, false); }

void ShowRotor100() { PutNumber(Cfg.E2Rotor100Rpm); }
// Rotor speed steps within 1..2000.
void Rotor100Up() { StepWrapping(Cfg.E2Rotor100Rpm, 1, 2000, true); }
void Rotor100Down() { StepWrapping(Cfg.E2Rotor100Rpm, 1, 2000, false); }

// Five edit lines enter edit mode on select and then use their up and down routines. The sixth is
// built by BitEntry over kOptRotorPercent with its two display texts.
const MenuEntry kRotorEntries[] = {
    {Tx::RotorLowAlarm, kCaptionWidth, &ShowLowAlarm, &EnterEditMode, &LowAlarmUp, &LowAlarmDown},
    {Tx::RotorHighAlarm, kCaptionWidth, &ShowHighAlarm, &EnterEditMode, &HighAlarmUp, &HighAlarmDown},
    {Tx::RotorEngine100, kCaptionWidth, &ShowEngine100, &EnterEditMode, &Engine100Up, &Engine100Down},
    {Tx::RotorPulses, kCaptionWidth, &ShowRotorPulses, &EnterEditMode, &RotorPulsesUp, &RotorPulsesDown},
    {Tx::Rotor100, kCaptionWidth, &ShowRotor100, &EnterEditMode, &Rotor100Up, &Rotor100Down},
    BitEntry<kOptRotorPercent, Tx::RpmDisplayPercent, Tx::RpmDisplayRpm>::Entry(Tx::RotorRpmDisplay, kCaptionWidth),
};

}  // namespace

// The count of 6 must change with the entry list above, and false is this table's flag, as in the
// sender table.
const MenuTable kRotorTable = {kRotorEntries, 6, false, Tx::MenuTitleRotor};

}  // namespace kelva
