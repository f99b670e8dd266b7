/*
 * Formats and draws the flight screen's numeric readouts and the unit words beside the big digits.
 * Most Update routines build their text in the display's shared text buffer from the air data,
 * flight log or core state, then look up the item's place on the layout and draw it there,
 * silently skipping items the layout does not show. ConvertOutsideAirTemp turns the ambient probe
 * reading into the Readouts values, and UpdateIce refreshes them on every pass before judging the
 * icing band.
 */
#include "instrument/display/readouts.h"

#include "hardware/display.h"
#include "instrument/core/air_data.h"
#include "instrument/core/firmware.h"
#include "instrument/core/flight_log.h"
#include "instrument/core/settings.h"
#include "instrument/display/layout.h"
#include "instrument/display/primitives.h"
#include "text/texts.h"

namespace kelva {

ReadoutsState Readouts;

namespace {

// Item numbers passed to the layout lookup and draw routines, one per readout or unit word.
constexpr int kItemDensityAlt = 19;
constexpr int kItemAirPressure = 20;
constexpr int kItemClock = 21;
constexpr int kItemFlightTime = 22;
constexpr int kItemGlideRatio = 23;
constexpr int kItemAmbientTemp = 24;
constexpr int kItemAirDistance = 25;
constexpr int kItemVoltage = 26;
constexpr int kItemMaintenance = 27;
constexpr int kItemHobbs = 28;
constexpr int kItemFuelRange = 29;
constexpr int kItemEndurance = 30;
constexpr int kItemQnh = 31;
constexpr int kItemTas = 32;
constexpr int kItemStopwatch = 33;
constexpr int kItemAltUnitWord = 34;
constexpr int kItemAsiUnitWord = 35;
constexpr int kItemVsiUnitWord = 36;
constexpr int kItemGForce = 37;
constexpr int kItemIce = 38;

// The ambient temperature reading is degrees C + 123; 0 means no probe.
constexpr int kAmbientOffset = 123;
// A value of this size marks an unknown endurance, and the air distance is clamped just below it.
constexpr uint16_t kNotAvailable = 65535;
// Glide ratios above this (tenths) are not worth showing.
constexpr uint32_t kGlideRatioShown = 900;
// Outside-air band (degrees C, exclusive) in which icing is likely.
constexpr int kIceBandLow = -4;
constexpr int kIceBandHigh = 6;
// Half-second airspeed samples per tenth of a mile (mph x 2 x 3600 / 10).
constexpr int32_t kAirDistanceDivisor = 720;

// Every readout writes this one buffer, so each routine must format and draw before the next one
// overwrites it.
Text40& Buffer() { return Lcd.TextBuffer; }

// A blank of n characters overwrites the readout's previous text; it is used for blink phases and
// for values not worth showing.
void Spaces(int n) {
  Buffer().clear();
  for (int i = 0; i < n; ++i) Buffer().push(' ');
}

// Looks the readout up and writes TextBuffer there; false when not shown.
bool Show(int item) {
  if (!LoadItemLocation(item)) return false;
  DrawItemText(item);
  return true;
}

void UnitWord(int item, Tx text) {
  Buffer().assign(Text(text));
  Lcd.PenOn = 1;
  DrawItemGraphText(item);
}

}  // namespace

// Puts the temperature back to 0 and marks it invalid until the probe is read again.
void ResetReadouts() { Readouts = ReadoutsState{}; }

void ConvertOutsideAirTemp() {
  const uint8_t raw = Air.AmbientTempRaw;
  Readouts.OutsideAirTempValid = raw != 0;
  if (raw == 0) {
    Readouts.OutsideAirTemp = 0;
    Readouts.OutsideAirTempShown = 0;
    return;
  }
  // For example, raw 143 gives t = 20 C, and with OptionBit(5) clear it is shown as 9*20/5+32 = 68
  // F. Raw 113 gives -10 C, which becomes -18+32 = 14 F.
  const int t = raw - kAmbientOffset;
  Readouts.OutsideAirTemp = static_cast<int16_t>(t);
  Readouts.OutsideAirTempShown = static_cast<int16_t>(OptionBit(5) ? t : 9 * t / 5 + 32);
}

void UpdateDensityAlt() {
  if (!LoadItemLocation(kItemDensityAlt)) return;
  // The probe reading itself decides, not a flag left behind by whichever
  // readout formatted the temperature last.
  if (Air.AmbientTempRaw == 0) {
    Buffer().assign(Text(Tx::ReadoutNoTemperature));
  } else {
    const int32_t alt = Air.AltitudeClamped;
    // This is raw - 123 + 273. At 5000 ft with raw 143, t = 293 and isa = 278, so d = 15*1186/10 =
    // 1779 and the density altitude is 6779.
    const int32_t t = 150 + Air.AmbientTempRaw;  // kelvin
    const int32_t isa = 288 - alt / 500;
    const int32_t d = (t - isa) * 1186 / 10;
    uint16_t density = static_cast<uint16_t>(alt + d);
    // A negative sum wraps to a large uint16, so anything above 60000 is shown as 0.
    if (density > 60000) density = 0;
    Buffer() = FormatAltitudeFeet(density);
    Buffer().push(AltitudeUnitSymbol());
  }
  DrawItemText(kItemDensityAlt);
}

void UpdateAirPressure() {
  Buffer() = FormatBaro(StaticPressureEighths(Air.StaticReading));
  Show(kItemAirPressure);
}

void UpdateClock() {
  Buffer() = TwoDigits(Flight.ClockHour);
  Buffer().push(':');
  Buffer().append(TwoDigits(Flight.ClockMinute));
  Show(kItemClock);
}

void UpdateFlightTime() {
  // Blank on alternate blink phases.
  if (Core.InFlight && Core.BlinkPhase) {
    // The readout blinks while a flight is being timed.
    Spaces(5);
  } else {
    Buffer() = FormatInt(Flight.FlightHours, 2);
    Buffer().append(TimeSeparator());
    Buffer().append(FormatMinutes(Flight.FlightMinutes));
  }
  Show(kItemFlightTime);
}

void UpdateGlideRatio() {
  if (Air.GlideRatio > kGlideRatioShown) {
    Spaces(6);
  } else {
    // The prefix character differs between climbing and descending.
    const uint8_t prefix = Air.Climbing ? 174 : 175;
    Buffer() = FormatRatio(static_cast<uint16_t>(Air.GlideRatio), prefix, 5);
    // The last digit is the tenths, so 125 reads 12.5.
    Buffer().insert(Buffer().size() - 1, '.');  // tenths
  }
  Show(kItemGlideRatio);
}

void UpdateAmbientTemp() {
  Buffer() = FormatAmbientTemp(Air.AmbientTempRaw, 4);
  Buffer().push(TempUnitSymbol());
  Show(kItemAmbientTemp);
}

void UpdateAirDistance() {
  // One hour at 100 mph is 7200 samples of 100, which is 720000 / 720 = 1000 tenths, or 100 miles.
  int32_t tenths = Flight.AirDistanceSum / kAirDistanceDivisor;
  // Keep a long distance clear of the "not available" value.
  if (tenths < 0) tenths = 0;
  if (tenths >= kNotAvailable) tenths = kNotAvailable - 1;
  Buffer() = FormatDistance(static_cast<uint16_t>(tenths), true);
  Buffer().push(DistanceUnitSymbol());
  Show(kItemAirDistance);
}

void UpdateVoltage() {
  Buffer() = FormatVoltage(Air.SupplyVoltage);
  Show(kItemVoltage);
}

void UpdateMaintenance() {
  Buffer() = FormatInt(Flight.MaintHours, 3);
  Buffer().append(Text(Tx::ReadoutHoursUnit));
  Show(kItemMaintenance);
}

void UpdateHobbs() {
  Buffer() = TwoDigits(Flight.HobbsHundreds);
  Buffer().append(TwoDigits(Flight.HobbsHours));
  Buffer().append(TimeSeparator());
  Buffer().append(FormatMinutes(Flight.HobbsMinutes));
  Show(kItemHobbs);
}

void UpdateFuelRange() {
  Buffer() = FormatDistance(Air.FuelRange, false);
  Buffer().push(DistanceUnitSymbol());
  Show(kItemFuelRange);
}

void UpdateEndurance() {
  const uint16_t minutes = Air.FuelEndurance;
  // Otherwise hours:minutes, so 135 minutes reads " 2:15".
  if (minutes == kNotAvailable) {
    Buffer().assign(Text(Tx::ReadoutEnduranceUnknown));
  } else {
    Buffer() = FormatInt(minutes / 60, 2);
    Buffer().push(':');
    Buffer().append(TwoDigits(minutes % 60));
  }
  Show(kItemEndurance);
}

void UpdateTas() {
  Buffer() = FormatInt(ConvertSpeed(Air.TrueAirspeed), 3);
  Show(kItemTas);
}

void UpdateStopwatch() {
  // Minutes:seconds for the first hour, then hours:minutes.
  if (Flight.StopwatchHours != 0) {
    Buffer() = TwoDigits(Flight.StopwatchHours);
    Buffer().push(':');
    Buffer().append(TwoDigits(Flight.StopwatchMinutes));
  } else {
    Buffer() = TwoDigits(Flight.StopwatchMinutes);
    Buffer().push(':');
    Buffer().append(TwoDigits(Flight.StopwatchSeconds));
  }
  Show(kItemStopwatch);
}

void UpdateGForce() {
  // 8.8 fixed point: integer part into bits 16..31, fraction into bits 8..15.
  Buffer() = FormatFixed(static_cast<uint32_t>(Air.GForce) << 8);
  Show(kItemGForce);
}

void UpdateIce() {
  // When the layout does not show the item, the alarm bit is left as it was.
  if (!LoadItemLocation(kItemIce)) return;
  ConvertOutsideAirTemp();
  const int t = Readouts.OutsideAirTemp;
  // The warning needs the ice alarm enabled, a probe present, a temperature strictly between -4
  // and 6 C (so -3..5) and live engine data.
  const bool warn = (Cfg.E2AlarmEnables & kAlarmIce) != 0 && Readouts.OutsideAirTempValid && t > kIceBandLow &&
                    t < kIceBandHigh && Core.EngineDataTimeout > 0;
  if (!warn) ClearAlarm(kAlarmIce);
  // While warning, the text alternates with the temperature on blink phases. The alarm is only
  // cleared when the conditions end, so it stays set through the blank phases.
  if (warn && !Core.BlinkPhase) {
    SetAlarm(kAlarmIce);
    Buffer().assign(Text(Tx::ReadoutIceWarning));
    Lcd.DoubleHeight = 1;
    SetTextCursorPixel(static_cast<uint8_t>(Layout.ItemColumn), Layout.ItemRow);
    WriteText();
  } else {
    Buffer().assign("  ");
    if (Readouts.OutsideAirTempValid)
      Buffer().append(FormatInt(Readouts.OutsideAirTempShown, 3));
    else
      Buffer().append(FormatAmbientTemp(0, 3));
    Buffer().push(TempUnitSymbol());
    Buffer().append("  ");
    DrawItemText(kItemIce);
  }
  // The warning branch switched to double height, so it is switched back here for the text drawn
  // after this readout.
  Lcd.DoubleHeight = 0;
}

void DrawQnh() {
  Buffer() = FormatBaro(Core.Qnh);
  Show(kItemQnh);
}

void DrawAltUnitWord() { UnitWord(kItemAltUnitWord, AltitudeUnitWord()); }

void DrawAsiUnitWord() { UnitWord(kItemAsiUnitWord, SpeedUnitWord()); }

// OptionBit(0) chooses feet per minute, otherwise metres per second.
void DrawVsiUnitWord() { UnitWord(kItemVsiUnitWord, OptionBit(0) ? Tx::UnitWordFpm : Tx::UnitWordMps); }

}  // namespace kelva
