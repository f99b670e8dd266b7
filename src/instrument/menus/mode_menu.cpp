// "Mode setup menu": display units and operating modes, each an option bit
// (or a unit code) that Select changes.
#include <cstdint>

#include "instrument/core/settings.h"
#include "instrument/menus/menu_catalogue.h"
#include "instrument/menus/menu_values.h"

namespace kelva {

using namespace menus;

namespace {

// This menu is left-aligned, so padding every caption to 25 characters starts all values in the
// same column.
constexpr uint8_t kCaptionWidth = 25;

// E2FuelUnits codes 0 to 4 index this list in order; any other code shows as unknown.
constexpr Tx kFuelUnits[] = {Tx::FuelUnitLiters, Tx::FuelUnitUsGallons, Tx::FuelUnitImpGallons,
                             Tx::FuelUnitKilograms, Tx::FuelUnitPounds};
constexpr Tx kMapUnits[] = {Tx::MapUnitMillibar, Tx::MapUnitBars, Tx::MapUnitPsi, Tx::MapUnitInchHg};

// "Distance/Speed units:" runs nm, miles, km, miles, nm.
void ShowDistanceUnits() {
  // The miles bit takes precedence over kilometres; with miles clear, the kilometres bit chooses
  // between km and nm.
  if (OptionBit(kOptMiles))
    Put(Tx::UnitMiles);
  else
    Put(OptionBit(kOptKilometres) ? Tx::UnitKm : Tx::UnitNm);
}
// Miles is set on every other Select, and the kilometres bit flips on each of those Selects.
// Starting from both bits clear, this gives nm, miles, km, miles, then nm again.
void NextDistanceUnits() {
  if (OptionBit(kOptMiles)) {
    SetOptionBit(kOptMiles, false);
  } else {
    ToggleOptionBit(kOptKilometres);
    SetOptionBit(kOptMiles, true);
  }
}

void ShowFuelUnits() { Put(ListText(kFuelUnits, 5, Cfg.E2FuelUnits)); }
// Select runs codes 0 to 4 and then back to 0; an out-of-range code also restarts at 0.
void NextFuelUnits() { Cfg.E2FuelUnits = CycleCode(Cfg.E2FuelUnits, 0, 4); }
void ShowMapUnits() { Put(ListText(kMapUnits, 4, Cfg.E2MapUnits)); }
// Codes run 0 to 3 to match the four texts in kMapUnits.
void NextMapUnits() { Cfg.E2MapUnits = CycleCode(Cfg.E2MapUnits, 0, 3); }

const MenuEntry kModeEntries[] = {
    BitEntry<kOptFeet, Tx::UnitFeet, Tx::UnitMeters>::Entry(Tx::ModeAltitudeUnits, kCaptionWidth),
    BitEntry<kOptMillibar, Tx::UnitMillibar, Tx::UnitInchesHg>::Entry(Tx::ModeBaroUnits, kCaptionWidth),
    {Tx::ModeDistanceUnits, kCaptionWidth, &ShowDistanceUnits, &NextDistanceUnits, nullptr, nullptr},
    {Tx::ModeFuelUnits, kCaptionWidth, &ShowFuelUnits, &NextFuelUnits, nullptr, nullptr},
    BitEntry<kOptCelsius, Tx::UnitDegC, Tx::UnitDegF>::Entry(Tx::ModeTempUnits, kCaptionWidth),
    BitEntry<kOptPsi, Tx::UnitPsi, Tx::UnitBar>::Entry(Tx::ModeOilUnits, kCaptionWidth),
    {Tx::ModeMapUnits, kCaptionWidth, &ShowMapUnits, &NextMapUnits, nullptr, nullptr},
    BitEntry<kOptAutoFlightDetect, Tx::DetectAutomatic, Tx::DetectManual>::Entry(Tx::ModeFlightDetect, kCaptionWidth),
    BitEntry<kOptDistanceResetAtStart, Tx::DistanceResetFlightStart, Tx::DistanceResetManual>::Entry(
        Tx::ModeDistanceReset, kCaptionWidth),
    BitEntry<kOptDecimalHours, Tx::HoursDecimals, Tx::HoursMinutes>::Entry(Tx::ModeHourFraction, kCaptionWidth),
    BitEntry<kOptMaster, Tx::QuorvexMaster, Tx::QuorvexSlave>::Entry(Tx::ModeQuorvex, kCaptionWidth),
    BitEntry<kOptDualPanel, Tx::ChoiceYes, Tx::ChoiceNo>::Entry(Tx::ModeDualPanel, kCaptionWidth),
};

}  // namespace

// The count 12 matches the twelve entries of kModeEntries; false draws the menu left-aligned.
const MenuTable kModeTable = {kModeEntries, 12, false, Tx::MenuTitleMode};

}  // namespace kelva
