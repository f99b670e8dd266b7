#include "instrument/display/flight_items.h"

namespace kelva {

FlightItemsState FlightItems;

void ResetFlightItems() { FlightItems = FlightItemsState{}; }

void ResetFlightItemsDrawnState() {
  FlightItems.LastPitch = 0xFFF;
  FlightItems.LastRoll = 0xFFF;
  FlightItems.HorizonState = 0;
  FlightItems.LastSlip = 255;
}

void DrawAltitudeStatic() {}
void DrawAirspeedStatic() {}
void DrawClimbStatic() {}
void DrawSpeedBandStatic() {}
void DrawAttitudeStatic() {}
void DrawTurnStatic() {}
void DrawSlipStatic() {}
void DrawCompassStatic() {}

void UpdateAltitude() {}
void UpdateAirspeed() {}
void UpdateClimb() {}
void UpdateSpeedBand() {}
void UpdateAttitude() {}
void UpdateTurn() {}
void UpdateSlip() {}
void UpdateCompass() {}

}  // namespace kelva
