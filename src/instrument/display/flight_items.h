// The flight instrument items: altitude, airspeed, vertical speed, speed band,
// attitude, rate of turn, slip and compass.
#pragma once

#include <cstdint>

namespace kelva {

struct FlightItemsState {
  int32_t LastPitch = 0xFFF;
  int32_t LastRoll = 0xFFF;
  uint8_t HorizonState = 0;
  int32_t LastSlip = 255;
  int8_t SlipOffset = 0;
  uint8_t TurnSource = 0;
};
extern FlightItemsState FlightItems;

void ResetFlightItems();

void UpdateAttitude();
void UpdateSlip();

}  // namespace kelva
