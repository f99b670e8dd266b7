// Flying the panel: a recorded flight (or live data, see flightgear_live.h)
// played through the instrument's own sensor inputs. The pressure altitude
// and the airspeed become the pressure sensor window's slider positions
// through the inverse of the instrument's altitude and airspeed conversions;
// attitude, heading, turn rate and slip move the attitude/heading sensor
// window's sliders (through flight/sensor_inputs.h) (which post to the sensor mailbox); engine values move the
// engine data unit window's sliders, whose records reach the instrument as
// the unit's own. The windows show what the player does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "flight/flight_track.h"

namespace kelva {

// The pressure window's static slider position (0 at the top) at which the
// instrument shows `feet` with the QNH `qnh` (1/8 hPa) and the altimeter
// calibration `altimeterCal`: the nearest the sensor can give, at the end of
// the slider's travel beyond its range.
int32_t StaticSliderForAltitude(double feet, uint16_t qnh, int32_t altimeterCal);
// The pitot slider position at which the instrument shows `mph` with the
// airspeed zero `asiZero` and calibration `airspeedCal`; 0 mph (and less) is
// the airspeed zero reading.
int32_t PitotSliderForAirspeed(double mph, uint16_t asiZero, uint8_t airspeedCal);

// The climb-rate signal reading at which the instrument's climb rate settles
// at `fpm` (climbing positive) with the altitude slope `altitudeSlope` (feet
// per 100 static counts at the present altitude), the VSI zero and
// calibration, and the climb drift correction `climbDrift`: the nearest the
// signal can give.
int32_t ClimbSignalForRate(double fpm, uint16_t altitudeSlope, uint16_t vsiZero, uint16_t vsiCal, int8_t climbDrift);
// The climb rate (feet per minute, 0..9999) and direction the instrument
// settles at for the climb-rate signal `reading`.
uint32_t SettledClimbRate(int32_t reading, uint16_t altitudeSlope, uint16_t vsiZero, uint16_t vsiCal, int8_t climbDrift,
                          bool& climbing);

constexpr int kReplaySpeedMin = 1;
constexpr int kReplaySpeedMax = 16;

struct FlightPlayerState {
  FlightTrack Track;
  std::string FileName;
  bool Loaded = false;
  bool Playing = false;   // started and not yet at the end
  bool Paused = false;
  int Speed = 1;          // 1x .. 16x
  double Position = 0;    // seconds into the flight
  std::size_t Cursor = 0; // segment of the last interpolation
  int EngineTicks = 0;    // Timer1 ticks since the player's last engine records
};
extern FlightPlayerState Player;

void ResetFlightPlayer();

// Reads a flight file (IGC or CSV). False with the message for the user.
bool LoadFlightFile(const std::string& path, std::string& problem);
// Plays the loaded flight from its current position at `speed` (limited to
// 1..16); the attitude sensor is switched on when it is off.
void PlayFlight(int speed);
void PauseFlight(bool paused);
void SetFlightSpeed(int speed);
// Moves to `seconds` into the flight (limited to the flight) and sets the
// inputs at once.
void SeekFlight(double seconds);
void StopFlight();
// The climb-rate signal follows the static pressure again (a flight source
// stopped driving it).
void ReleaseClimbSignal();

// Every Timer1 tick (25 ms of instrument time): moves the flight on by
// 25 ms and sets the inputs.
void FlightPlayerTick();
// Instrument ticks per 25 ms of the host's time: the replay's speed while
// one plays (its clock, timers and flight log count the flight's own time),
// else 1.
int FlightTimeFactor();

// Sets the instrument's inputs to the values of one moment (those it has).
// Engine values move the engine data unit's sliders; while the unit itself
// is switched off, `postEngineRecords` hands the records over as the unit
// would.
void ApplyFlightValues(const FlightSample& values, bool postEngineRecords);

}  // namespace kelva
