/*
 * Keeps the flight functions' working state and moves the takeoff measurement on each half second:
 * armed waits for any airspeed, rolling sums airspeed samples until the climb ends it, then
 * measured holds the result.
 */
#include "instrument/menus/flight_functions.h"

#include "instrument/core/air_data.h"
#include "instrument/menus/menu_engine.h"

namespace kelva {

FlightFunctionsState FlightFunctions;

void ResetFlightFunctions() { FlightFunctions = FlightFunctionsState{}; }

void AdvanceTakeoffMeasurement() {
  switch (FlightFunctions.TakeoffState) {
    case kTakeoffArmed:
      Menu.MenuRedraw = 1;
      if (Air.TrueAirspeed > 0) FlightFunctions.TakeoffState = kTakeoffRolling;
      break;
    case kTakeoffRolling:
      // With a start of 1000 ft the roll ends once Altitude reaches 1050; that step's airspeed is
      // not added.
      if (FlightFunctions.TakeoffStartAltitude + 50 <= Air.Altitude) {
        FlightFunctions.TakeoffState = kTakeoffMeasured;
        Menu.MenuRedraw = 1;
      } else {
        FlightFunctions.TakeoffDistance += Air.TrueAirspeed;
      }
      break;
    default:
      break;
  }
}

void HalfSecondStep() {
  HalfSecondUpdate();
  AdvanceTakeoffMeasurement();
}

}  // namespace kelva
