// The pilot's main menu: flight start and end, pilot number, flight log, fuel
// range at a chosen speed, calculated and used fuel, stopwatch, air distance,
// takeoff distance measurement, and the ways into the setup menus.
#include <cstdint>

#include "instrument/core/air_data.h"
#include "instrument/core/firmware.h"
#include "instrument/core/flight_log.h"
#include "instrument/core/settings.h"
#include "instrument/display/primitives.h"
#include "instrument/menus/flight_functions.h"
#include "instrument/menus/menu_catalogue.h"
#include "instrument/menus/menu_values.h"
#include "instrument/menus/setup_screens.h"

namespace kelva {

using namespace menus;

namespace {

constexpr uint16_t kRangeUnknown = 65535;

// "Flight:"
void ShowFlightState() {
  if (OptionBit(kOptAutoFlightDetect))
    Put(Core.InFlight ? Tx::FlightAutoInFlight : Tx::FlightAutoGround);
  else
    Put(Core.InFlight ? Tx::FlightEndPress : Tx::FlightStartPress);
}

void SelectFlightState() {
  if (OptionBit(kOptAutoFlightDetect)) return;
  if (Core.InFlight)
    EndFlight();
  else
    StartFlight();
}

// "Pilot for Flight log:"
void ShowPilot() { PutNumber(Cfg.E2PilotNumber); }
void PilotUp() { StepClamped(Cfg.E2PilotNumber, 1, 99, true); }
void PilotDown() { StepClamped(Cfg.E2PilotNumber, 1, 99, false); }

// The fuel range line: miles at RangeSpeed with the fuel of the tanks that
// the range calculation mode names.
uint16_t RangeAtChosenSpeed() {
  if (Air.FuelFlow == 0 || Core.EngineDataTimeout == 0) return kRangeUnknown;
  uint32_t fuel;
  switch (Cfg.E2RangeMode) {
    case 0: fuel = Air.Tank1Contents; break;
    case 1: fuel = Air.Tank2Contents; break;
    default: fuel = static_cast<uint32_t>(Air.Tank1Contents) + Air.Tank2Contents; break;
  }
  // A range that does not fit the display's 16 bits shows as the largest
  // number rather than a wrapped (wrongly small) one; 65535 means unknown.
  uint64_t range = static_cast<uint64_t>(fuel) * 100u * FlightFunctions.RangeSpeed / Air.FuelFlow;
  return static_cast<uint16_t>(range < kRangeUnknown ? range : kRangeUnknown - 1);
}

void ShowRange() {
  Put(Tx::RangeAt);
  Put(FormatAirspeed(FlightFunctions.RangeSpeed));
  PutChar(SpeedUnitSymbol());
  Put(Tx::RangeIs);
  Put(FormatDistance(RangeAtChosenSpeed(), false));
  PutChar(DistanceUnitSymbol());
}

void RangeSpeedUp() {
  if (FlightFunctions.RangeSpeed < UINT16_MAX) ++FlightFunctions.RangeSpeed;
}
void RangeSpeedDown() {
  if (FlightFunctions.RangeSpeed > 0) --FlightFunctions.RangeSpeed;
}

// "FuelLevel Calc.:" — the fuel on board as the pilot states it; the
// remaining fuel count follows in flow sender pulses.
void ShowCalculatedFuel() {
  Put(FormatFuelLevel(Air.CalculatedFuel, 0));
  PutChar(FuelUnitSymbol());
  Put(Tx::FuelCalcHint);
}

void RecomputeFuelRemaining() {
  uint32_t pulsesPerLiter = OptionBit(kOptTurbineSender) ? Cfg.E2FuelKFactor : Air.InjectorDivisor;
  Flight.FuelRemaining = static_cast<int32_t>(static_cast<uint32_t>(Air.CalculatedFuel) * pulsesPerLiter);
  StoreFuelRecord();
}

void CalculatedFuelUp() {
  StepClamped(Air.CalculatedFuel, 0, 999, true);
  RecomputeFuelRemaining();
}
void CalculatedFuelDown() {
  StepClamped(Air.CalculatedFuel, 0, 999, false);
  RecomputeFuelRemaining();
}

// "Fuel Accu:"
void ShowFuelUsed() {
  Put(FormatFuelUsed());
  PutChar(FuelUnitSymbol());
  Put(Tx::FuelAccuHint);
}
void ResetFuelUsed() {
  Flight.FuelUsed = 0;
  StoreFuelRecord();
}

// The stopwatch line.
void ShowStopwatch() { Put(Flight.StopwatchRunning ? Tx::StopwatchRunningHint : Tx::StopwatchStoppedHint); }
void StopwatchStartStop() { Flight.StopwatchRunning = Flight.StopwatchRunning ? 0 : 1; }
void StopwatchZero() {
  Flight.StopwatchSeconds = 0;
  Flight.StopwatchMinutes = 0;
  Flight.StopwatchHours = 0;
}

// "Reset distance counter"
void ResetDistance() {
  Flight.AirDistanceSum = 0;
  StoreFuelRecord();
}

// The takeoff distance line; the half-second update advances the
// measurement and asks for redraws while it runs.
void ShowTakeoff() {
  switch (FlightFunctions.TakeoffState) {
    case kTakeoffInactive: Put(Tx::TakeoffInactive); break;
    case kTakeoffArmed: Put(Tx::TakeoffArmed); break;
    case kTakeoffRolling: Put(Tx::TakeoffRolling); break;
    default:
      Put(Tx::TakeoffMeasured);
      PutNumber(static_cast<int32_t>(static_cast<uint64_t>(FlightFunctions.TakeoffDistance) * 100u / 753u));
      Put(Tx::TakeoffMetres);
      break;
  }
}

void ArmTakeoff() {
  FlightFunctions.TakeoffState = FlightFunctions.TakeoffState == kTakeoffInactive ? kTakeoffArmed : kTakeoffInactive;
  FlightFunctions.TakeoffDistance = 0;
  FlightFunctions.TakeoffStartAltitude = Air.Altitude;
}

// A centred menu line is the caption as it stands, then the value straight
// after it; only the pilot caption carries its own trailing blank.
const MenuEntry kMainEntries[] = {
    {Tx::MainFlight, 0, &ShowFlightState, &SelectFlightState, nullptr, nullptr},
    {Tx::MainPilot, 22, &ShowPilot, &DirectAdjust, &PilotUp, &PilotDown},
    {Tx::MainViewLog, 0, nullptr, &ViewFlightLog, nullptr, nullptr},
    {Tx::Empty, 0, &ShowRange, &DirectAdjust, &RangeSpeedUp, &RangeSpeedDown},
    {Tx::MainFuelCalc, 0, &ShowCalculatedFuel, &DirectAdjust, &CalculatedFuelUp,
     &CalculatedFuelDown},
    {Tx::MainFuelAccu, 0, &ShowFuelUsed, &ResetFuelUsed, nullptr, nullptr},
    {Tx::Empty, 0, &ShowStopwatch, &DirectAdjust, &StopwatchStartStop, &StopwatchZero},
    {Tx::MainResetDistance, 0, nullptr, &ResetDistance, nullptr, nullptr},
    {Tx::Empty, 0, &ShowTakeoff, &ArmTakeoff, nullptr, nullptr},
    {Tx::MainHorizonCompass, 0, nullptr, &RunHorizonCompassSetup, nullptr, nullptr},
    {Tx::MainAircraftSetup, 0, nullptr, &RunAircraftSetup, nullptr, nullptr},
    {Tx::MainSystemSetup, 0, nullptr, &RunSystemSetup, nullptr, nullptr},
};

}  // namespace

const MenuTable kMainMenuTable = {kMainEntries, 12, true, Tx::MenuTitleMain};

void RunMenuTable(const MenuTable& menu) { RunMenu(menu.entries, menu.count, menu.centred, Text(menu.title)); }

void RunMainMenu() {
  // The range line starts at the present speed; + and - change it only while
  // the menu stays open.
  FlightFunctions.RangeSpeed = Air.TrueAirspeed;
  RunMenuTable(kMainMenuTable);
}

}  // namespace kelva
