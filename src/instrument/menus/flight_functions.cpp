#include "instrument/menus/flight_functions.h"

namespace kelva {

FlightFunctionsState FlightFunctions;

void ResetFlightFunctions() { FlightFunctions = FlightFunctionsState{}; }

}  // namespace kelva
