// "Basic Device setup": RPM triggers, rev counter scale, fuel low alarms,
// backlight, tape and dial scales, the V speeds and the altitude alarm.
#include <cstdint>

#include "hardware/display.h"
#include "instrument/core/air_data.h"
#include "instrument/core/firmware.h"
#include "instrument/core/settings.h"
#include "instrument/display/primitives.h"
#include "instrument/menus/menu_catalogue.h"
#include "instrument/menus/menu_values.h"

namespace kelva {

using namespace menus;

namespace {

constexpr uint8_t kCaptionWidth = 25;
// The last entry's caption is narrower: its value starts at column 15.
constexpr uint8_t kAltitudeAlarmWidth = 15;

// "Flight log RPM trigger:" and "Hobbs meter trigger RPM:": 100-RPM steps;
// 500 still steps down to 400, 9900 is the top.
void TriggerUp(uint16_t& rpm) {
  if (rpm < 9900) rpm = static_cast<uint16_t>(rpm + 100);
}
void TriggerDown(uint16_t& rpm) {
  if (rpm > 499) rpm = static_cast<uint16_t>(rpm - 100);
}

void ShowLogTrigger() { PutNumber(Cfg.E2FlightLogTriggerRpm); }
void LogTriggerUp() { TriggerUp(Cfg.E2FlightLogTriggerRpm); }
void LogTriggerDown() { TriggerDown(Cfg.E2FlightLogTriggerRpm); }
void ShowHobbsTrigger() { PutNumber(Cfg.E2HobbsTriggerRpm); }
void HobbsTriggerUp() { TriggerUp(Cfg.E2HobbsTriggerRpm); }
void HobbsTriggerDown() { TriggerDown(Cfg.E2HobbsTriggerRpm); }

// "Rev counter scale:" in thousands, 3..9.
void ShowRevScale() {
  PutNumber(Cfg.E2RevCounterScale);
  Put(Tx::RevScaleThousands);
}
void RevScaleUp() {
  if (Cfg.E2RevCounterScale < 9) ++Cfg.E2RevCounterScale;
}
void RevScaleDown() {
  if (Cfg.E2RevCounterScale > 3) --Cfg.E2RevCounterScale;
}

// Fuel low alarms, 0 ("off") up to the tank's capacity. The alarm level is a
// byte while a tank may hold up to 999: the range then ends at 255, so a
// step never wraps through the byte.
int32_t LowAlarmTop(int tank) {
  uint16_t capacity = tank == 1 ? Cfg.E2Tank1Table[0] : Cfg.E2Tank2Table[0];
  return capacity < 255 ? capacity : 255;
}

void ShowFuelLow(uint8_t level, int tank) {
  if (level == 0) {
    Put(Tx::ValueOff);
    return;
  }
  Put(FormatFuelLevel(level, tank));
  PutChar(FuelUnitSymbol());
}

void ShowFuelLow1() { ShowFuelLow(Cfg.E2FuelLowAlarm1, 1); }
void FuelLow1Up() { StepWrapping(Cfg.E2FuelLowAlarm1, 0, LowAlarmTop(1), true); }
void FuelLow1Down() { StepWrapping(Cfg.E2FuelLowAlarm1, 0, LowAlarmTop(1), false); }
void ShowFuelLow2() { ShowFuelLow(Cfg.E2FuelLowAlarm2, 2); }
void FuelLow2Up() { StepWrapping(Cfg.E2FuelLowAlarm2, 0, LowAlarmTop(2), true); }
void FuelLow2Down() { StepWrapping(Cfg.E2FuelLowAlarm2, 0, LowAlarmTop(2), false); }

// Backlight: mode 0 "Auto", 1 "On", 2 "Off"; level 0 brightest .. 250
// dimmest in steps of 10, shown as 25 (brightest) .. 0.
constexpr uint8_t kBacklightModeOff = 2;
constexpr uint8_t kBacklightDark = 255;
constexpr Tx kBacklightModes[] = {Tx::BacklightAuto, Tx::BacklightOn, Tx::BacklightOff};

void ShowBacklightMode() { Put(ListText(kBacklightModes, 3, Cfg.E2BacklightMode)); }
void CycleBacklightMode() {
  Cfg.E2BacklightMode = CycleCode(Cfg.E2BacklightMode, 0, 2);
  Lcd.BacklightRegister = Cfg.E2BacklightMode == kBacklightModeOff ? kBacklightDark : Cfg.E2BacklightLevel;
}

void ShowBacklightLevel() {
  uint8_t level = static_cast<uint8_t>(Cfg.E2BacklightLevel / 10 * 10);
  Cfg.E2BacklightLevel = level;
  // Writing the register here lets each change show at once.
  if (Cfg.E2BacklightMode < kBacklightModeOff) Lcd.BacklightRegister = level;
  PutNumber(25 - level / 10);
}
void BacklightBrighter() {
  if (Cfg.E2BacklightLevel > 0) Cfg.E2BacklightLevel = static_cast<uint8_t>(Cfg.E2BacklightLevel - 10);
}
void BacklightDimmer() {
  if (Cfg.E2BacklightLevel < 250) Cfg.E2BacklightLevel = static_cast<uint8_t>(Cfg.E2BacklightLevel + 10);
}

// Scale choices: an index into a list of values.
constexpr uint16_t kAltScales[] = {100, 200, 500, 1000};
constexpr uint16_t kAsiScales[] = {80, 100, 150, 200, 300, 400};
constexpr uint16_t kTapeResolutions[] = {10, 20, 50};

template <std::size_t N>
void ShowScale(const uint16_t (&values)[N], uint8_t index) {
  if (index < N)
    PutNumber(values[index]);
  else
    Put(Tx::ValueUnknown);
}

void ShowAltScale() { ShowScale(kAltScales, Cfg.E2AltScale); }
void CycleAltScale() { Cfg.E2AltScale = CycleCode(Cfg.E2AltScale, 0, 3); }
void ShowAsiScale() { ShowScale(kAsiScales, Cfg.E2AsiScale); }
void CycleAsiScale() { Cfg.E2AsiScale = CycleCode(Cfg.E2AsiScale, 0, 5); }
void ShowTapeResolution() { ShowScale(kTapeResolutions, Cfg.E2TapeResolution); }
void CycleTapeResolution() { Cfg.E2TapeResolution = CycleCode(Cfg.E2TapeResolution, 0, 2); }

void ShowFuelFlowScale() { PutNumber(Cfg.E2FuelFlowScale * 30); }
void CycleFuelFlowScale() { Cfg.E2FuelFlowScale = CycleCode(Cfg.E2FuelFlowScale, 1, 6); }

// V speeds (mph). A speed that is not set shows as "---": VS and Vne below
// 20 are held at 19, VF at VS and Vno at Vne.
constexpr uint16_t kSpeedNotSet = 19;

void ShowSpeed(uint16_t speed, Tx prefix) {
  Put(prefix);
  Put(FormatAirspeed(speed));
  PutChar(SpeedUnitSymbol());
}

void ShowStallSpeed() {
  if (Cfg.E2SpeedVs < 20) Cfg.E2SpeedVs = kSpeedNotSet;
  if (Cfg.E2SpeedVs == kSpeedNotSet)
    Put(Tx::SpeedVsNone);
  else
    ShowSpeed(Cfg.E2SpeedVs, Tx::SpeedVs);
}
void AdjustStallSpeed() { AdjustWordByKey(Cfg.E2SpeedVs, 0, 250); }

void ShowFlapSpeed() {
  if (Cfg.E2SpeedVf < Cfg.E2SpeedVs) Cfg.E2SpeedVf = Cfg.E2SpeedVs;
  if (Cfg.E2SpeedVf == Cfg.E2SpeedVs)
    Put(Tx::SpeedVfNone);
  else
    ShowSpeed(Cfg.E2SpeedVf, Tx::SpeedVf);
}
void AdjustFlapSpeed() { AdjustWordByKey(Cfg.E2SpeedVf, 0, 500); }

void ShowManoeuvringSpeed() {
  if (Cfg.E2SpeedVno >= Cfg.E2SpeedVne) Cfg.E2SpeedVno = Cfg.E2SpeedVne;
  if (Cfg.E2SpeedVno == Cfg.E2SpeedVne)
    Put(Tx::SpeedVnoNone);
  else
    ShowSpeed(Cfg.E2SpeedVno, Tx::SpeedVno);
}
void AdjustManoeuvringSpeed() { AdjustWordByKey(Cfg.E2SpeedVno, 0, 500); }

void ShowNeverExceed() {
  if (Cfg.E2SpeedVne < 20) Cfg.E2SpeedVne = kSpeedNotSet;
  if (Cfg.E2SpeedVne == kSpeedNotSet)
    Put(Tx::SpeedVneNone);
  else
    ShowSpeed(Cfg.E2SpeedVne, Tx::SpeedVne);
}
void AdjustNeverExceed() { AdjustWordByKey(Cfg.E2SpeedVne, 0, 500); }

// Altitude alarm: 0 ("off") to 60000 feet in steps of 500, wrapping.
constexpr uint16_t kAltitudeAlarmStep = 500;
constexpr uint8_t kAltitudeAlarmSteps = 120;

void ShowAltitudeAlarm() {
  if (Cfg.E2AltitudeAlarm == 0) {
    Put(Tx::ValueOff);
    return;
  }
  // Formatted as the altitude readout would show it in the display unit.
  const int32_t altitude = Air.Altitude;
  const uint16_t clamped = Air.AltitudeClamped;
  const int32_t shown = Prim.ShownAltitude;
  Air.Altitude = Cfg.E2AltitudeAlarm;
  Air.AltitudeClamped = Cfg.E2AltitudeAlarm;
  Put(FormatAltitude(1));
  Air.Altitude = altitude;
  Air.AltitudeClamped = clamped;
  Prim.ShownAltitude = shown;
  PutChar(AltitudeUnitSymbol());
}

void AdjustAltitudeAlarm() {
  uint16_t q = Cfg.E2AltitudeAlarm / kAltitudeAlarmStep;
  uint8_t steps = static_cast<uint8_t>(q < kAltitudeAlarmSteps ? q : kAltitudeAlarmSteps);
  AdjustByteByKey(steps, 0, kAltitudeAlarmSteps);
  Cfg.E2AltitudeAlarm = static_cast<uint16_t>(steps * kAltitudeAlarmStep);
}

const MenuEntry kBasicEntries[] = {
    {Tx::BasicLogTrigger, kCaptionWidth, &ShowLogTrigger, &EnterEditMode, &LogTriggerUp, &LogTriggerDown},
    {Tx::BasicHobbsTrigger, kCaptionWidth, &ShowHobbsTrigger, &EnterEditMode, &HobbsTriggerUp, &HobbsTriggerDown},
    {Tx::BasicRevScale, kCaptionWidth, &ShowRevScale, &EnterEditMode, &RevScaleUp, &RevScaleDown},
    {Tx::BasicFuelLow1, kCaptionWidth, &ShowFuelLow1, &EnterEditMode, &FuelLow1Up, &FuelLow1Down},
    {Tx::BasicFuelLow2, kCaptionWidth, &ShowFuelLow2, &EnterEditMode, &FuelLow2Up, &FuelLow2Down},
    {Tx::BasicBacklightMode, kCaptionWidth, &ShowBacklightMode, &CycleBacklightMode, nullptr, nullptr},
    {Tx::BasicBacklightLevel, kCaptionWidth, &ShowBacklightLevel, &EnterEditMode, &BacklightBrighter,
     &BacklightDimmer},
    {Tx::BasicAltScale, kCaptionWidth, &ShowAltScale, &CycleAltScale, nullptr, nullptr},
    {Tx::BasicAsiScale, kCaptionWidth, &ShowAsiScale, &CycleAsiScale, nullptr, nullptr},
    {Tx::BasicTapeResolution, kCaptionWidth, &ShowTapeResolution, &CycleTapeResolution, nullptr, nullptr},
    {Tx::BasicFuelFlowScale, kCaptionWidth, &ShowFuelFlowScale, &CycleFuelFlowScale, nullptr, nullptr},
    {Tx::BasicStallSpeed, kCaptionWidth, &ShowStallSpeed, &EnterEditMode, &AdjustStallSpeed, &AdjustStallSpeed},
    {Tx::BasicFlapSpeed, kCaptionWidth, &ShowFlapSpeed, &EnterEditMode, &AdjustFlapSpeed, &AdjustFlapSpeed},
    {Tx::BasicManoeuvringSpeed, kCaptionWidth, &ShowManoeuvringSpeed, &EnterEditMode, &AdjustManoeuvringSpeed,
     &AdjustManoeuvringSpeed},
    {Tx::BasicNeverExceed, kCaptionWidth, &ShowNeverExceed, &EnterEditMode, &AdjustNeverExceed,
     &AdjustNeverExceed},
    {Tx::BasicAltitudeAlarm, kAltitudeAlarmWidth, &ShowAltitudeAlarm, &EnterEditMode, &AdjustAltitudeAlarm,
     &AdjustAltitudeAlarm},
};

}  // namespace

const MenuTable kBasicSetupTable = {kBasicEntries, 16, false, Tx::MenuTitleBasic};

}  // namespace kelva
