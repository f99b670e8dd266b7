// The pilot's flight functions of the main menu. The state here is working
// memory only (not kept in the E2 image): the takeoff distance measurement,
// which the half-second update advances, and the speed of the fuel range line.
#pragma once

#include <cstdint>

namespace kelva {

// TakeoffState values.
enum TakeoffStates : uint8_t {
  kTakeoffInactive = 0,
  kTakeoffArmed = 1,
  kTakeoffRolling = 2,
  kTakeoffMeasured = 3,
};

struct FlightFunctionsState {
  uint8_t TakeoffState = kTakeoffInactive;
  // Sum of the half-second true airspeed samples during the roll (the units
  // of the air distance; metres = value x 100 / 753).
  uint32_t TakeoffDistance = 0;
  // Altitude in feet when the measurement was armed.
  int32_t TakeoffStartAltitude = 0;
  // Speed of the fuel range line, mph.
  uint16_t RangeSpeed = 0;
};
extern FlightFunctionsState FlightFunctions;

void ResetFlightFunctions();

// Moves the takeoff distance measurement on with the latest true airspeed and
// altitude; an open takeoff screen is asked to redraw when its state changes.
void AdvanceTakeoffMeasurement();
// Every half second of the main loop and of every menu wait: the air data
// and engine values, then the takeoff measurement.
void HalfSecondStep();

}  // namespace kelva
