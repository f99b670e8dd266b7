// The flight instrument items: altitude (item 0), airspeed (1), vertical
// speed (2), speed band (14), attitude (15), rate of turn (16), slip (17) and
// compass/heading (18). Each has a static routine, run by the full redraw,
// which draws the fixed parts and registers the update routine, and an update
// routine that redraws only what changed since its last call.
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
// The full redraw's reset of the last-drawn values.
void ResetFlightItemsDrawnState();

void DrawAltitudeStatic();
void DrawAirspeedStatic();
void DrawClimbStatic();
void DrawSpeedBandStatic();
void DrawAttitudeStatic();
void DrawTurnStatic();
void DrawSlipStatic();
void DrawCompassStatic();

void UpdateAltitude();
void UpdateAirspeed();
void UpdateClimb();
void UpdateSpeedBand();
void UpdateAttitude();
void UpdateTurn();
void UpdateSlip();
void UpdateCompass();

}  // namespace kelva
