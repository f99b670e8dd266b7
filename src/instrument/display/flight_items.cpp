#include "instrument/display/flight_items.h"

namespace kelva {

FlightItemsState FlightItems;

void ResetFlightItems() { FlightItems = FlightItemsState{}; }

void UpdateAttitude() {}
void UpdateSlip() {}

}  // namespace kelva
