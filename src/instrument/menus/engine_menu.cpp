// "Engine monitor setup": EGT and CHT channels and alarm limits, the bar
// graph mode, oil, coolant and fuel pressure limits and the MAP bar range.
// Temperatures are degrees C, pressures tenths of a bar.
#include <cstdint>

#include "instrument/core/settings.h"
#include "instrument/display/primitives.h"
#include "instrument/menus/menu_catalogue.h"
#include "instrument/menus/menu_values.h"

namespace kelva {

using namespace menus;

namespace {

// Value column for every entry in this menu.
constexpr uint8_t kCaptionWidth = 25;
// CHT channel code of the Rotax 912 two-sensor mode.
constexpr uint8_t kChtRotax912 = 13;

void ShowEgtChannels() { Put(FormatInt(Cfg.E2EgtChannels, 4)); }
// Channel codes 0..12, shown as a four-wide number.
void NextEgtChannels() { Cfg.E2EgtChannels = CycleCode(Cfg.E2EgtChannels, 0, 12); }

void ShowEgtAlarm() { Put(FormatEngineTemp(Cfg.E2EgtAlarm)); }
// EGT alarm limit, 200..1200 degrees.
void EgtAlarmUp() { StepClamped(Cfg.E2EgtAlarm, 200, 1200, true); }
void EgtAlarmDown() { StepClamped(Cfg.E2EgtAlarm, 200, 1200, false); }

void ShowChtChannels() {
  // Code 13 shows as text; 0..12 show as a number.
  if (Cfg.E2ChtChannels == kChtRotax912)
    Put(Tx::ChtRotax912);
  else
    Put(FormatInt(Cfg.E2ChtChannels, 4));
}
void NextChtChannels() { Cfg.E2ChtChannels = CycleCode(Cfg.E2ChtChannels, 0, kChtRotax912); }

void ShowChtAlarm() { Put(FormatEngineTemp(Cfg.E2ChtAlarm)); }
// CHT alarm limit, 80..350 degrees.
void ChtAlarmUp() { StepClamped(Cfg.E2ChtAlarm, 80, 350, true); }
void ChtAlarmDown() { StepClamped(Cfg.E2ChtAlarm, 80, 350, false); }

// The two oil pressure limits hold each other: high never goes below low.
void ShowOilPressHigh() { FormatPressure(Cfg.E2OilPressHigh); }
// Raising the high limit cannot break high >= low, so no check follows.
void OilPressHighUp() { StepClamped(Cfg.E2OilPressHigh, 20, 100, true); }
void OilPressHighDown() {
  StepClamped(Cfg.E2OilPressHigh, 20, 100, false);
  // Holds high >= low after a step down: with low 30 and high 30, a step to 29 is put back to 30.
  if (Cfg.E2OilPressHigh < Cfg.E2OilPressLow) Cfg.E2OilPressHigh = Cfg.E2OilPressLow;
}

void ShowOilPressLow() { FormatPressure(Cfg.E2OilPressLow); }
void OilPressLowUp() {
  StepClamped(Cfg.E2OilPressLow, 5, 50, true);
  // Holds low <= high after a step up: with high 25 and low 25, a step to 26 is put back to 25.
  if (Cfg.E2OilPressLow > Cfg.E2OilPressHigh) Cfg.E2OilPressLow = Cfg.E2OilPressHigh;
}
// Lowering the low limit cannot break the pair, so no check follows.
void OilPressLowDown() { StepClamped(Cfg.E2OilPressLow, 5, 50, false); }

void ShowOilTempHigh() { Put(FormatEngineTemp(Cfg.E2OilTempHigh)); }
// Oil temperature high limit 80..250, low limit 30..100.
void OilTempHighUp() { StepClamped(Cfg.E2OilTempHigh, 80, 250, true); }
void OilTempHighDown() { StepClamped(Cfg.E2OilTempHigh, 80, 250, false); }

void ShowOilTempLow() { Put(FormatEngineTemp(Cfg.E2OilTempLow)); }
void OilTempLowUp() { StepClamped(Cfg.E2OilTempLow, 30, 100, true); }
void OilTempLowDown() { StepClamped(Cfg.E2OilTempLow, 30, 100, false); }

void ShowCoolantHigh() { Put(FormatEngineTemp(Cfg.E2CoolantHigh)); }
// Coolant high limit 70..120, low limit 30..90.
void CoolantHighUp() { StepClamped(Cfg.E2CoolantHigh, 70, 120, true); }
void CoolantHighDown() { StepClamped(Cfg.E2CoolantHigh, 70, 120, false); }

void ShowCoolantLow() { Put(FormatEngineTemp(Cfg.E2CoolantLow)); }
void CoolantLowUp() { StepClamped(Cfg.E2CoolantLow, 30, 90, true); }
void CoolantLowDown() { StepClamped(Cfg.E2CoolantLow, 30, 90, false); }

// "MAP bargraph range": 0..8 for 100..900 millibar.
void ShowMapRange() { Put(FormatManifoldPressure(static_cast<uint16_t>(Cfg.E2MapBarRange * 100 + 100))); }
// The stored value is 0..8; ShowMapRange maps it as value * 100 + 100, so 0 shows 100 and 8 shows
// 900 millibar.
void MapRangeUp() { StepClamped(Cfg.E2MapBarRange, 0, 8, true); }
void MapRangeDown() { StepClamped(Cfg.E2MapBarRange, 0, 8, false); }

void ShowFuelPressLow() { FormatPressure(Cfg.E2FuelPressLowAlarm); }
// Fuel pressure low alarm, 0..100 tenths of a bar.
void FuelPressLowUp() { StepClamped(Cfg.E2FuelPressLowAlarm, 0, 100, true); }
void FuelPressLowDown() { StepClamped(Cfg.E2FuelPressLowAlarm, 0, 100, false); }

// Entries with an action but no up/down handlers (EGT and CHT channels) change their value
// directly on Enter; the others enter edit mode and use the up and down handlers.
const MenuEntry kEngineEntries[] = {
    {Tx::EngEgtChannels, kCaptionWidth, &ShowEgtChannels, &NextEgtChannels, nullptr, nullptr},
    {Tx::EngEgtAlarm, kCaptionWidth, &ShowEgtAlarm, &EnterEditMode, &EgtAlarmUp, &EgtAlarmDown},
    {Tx::EngChtChannels, kCaptionWidth, &ShowChtChannels, &NextChtChannels, nullptr, nullptr},
    {Tx::EngChtAlarm, kCaptionWidth, &ShowChtAlarm, &EnterEditMode, &ChtAlarmUp, &ChtAlarmDown},
    BitEntry<kOptBarScan, Tx::BarModeScan, Tx::BarModeHighest>::Entry(Tx::EngBarMode, kCaptionWidth),
    {Tx::EngOilPressHigh, kCaptionWidth, &ShowOilPressHigh, &EnterEditMode, &OilPressHighUp, &OilPressHighDown},
    {Tx::EngOilPressLow, kCaptionWidth, &ShowOilPressLow, &EnterEditMode, &OilPressLowUp, &OilPressLowDown},
    {Tx::EngOilTempHigh, kCaptionWidth, &ShowOilTempHigh, &EnterEditMode, &OilTempHighUp, &OilTempHighDown},
    {Tx::EngOilTempLow, kCaptionWidth, &ShowOilTempLow, &EnterEditMode, &OilTempLowUp, &OilTempLowDown},
    {Tx::EngCoolantHigh, kCaptionWidth, &ShowCoolantHigh, &EnterEditMode, &CoolantHighUp, &CoolantHighDown},
    {Tx::EngCoolantLow, kCaptionWidth, &ShowCoolantLow, &EnterEditMode, &CoolantLowUp, &CoolantLowDown},
    {Tx::EngMapRange, kCaptionWidth, &ShowMapRange, &EnterEditMode, &MapRangeUp, &MapRangeDown},
    {Tx::EngFuelPressLow, kCaptionWidth, &ShowFuelPressLow, &EnterEditMode, &FuelPressLowUp, &FuelPressLowDown},
};

}  // namespace

// The entry count 13 must match the length of kEngineEntries.
const MenuTable kEngineTable = {kEngineEntries, 13, false, Tx::MenuTitleEngine};

}  // namespace kelva
