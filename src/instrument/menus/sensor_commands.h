// Commands to the attitude/heading sensor, and what the sensor reports back
// to the screens that command it. This program simulates the sensor without a
// command channel, so the commands do nothing and the report stays empty; an
// implementation that talks to a real sensor fills them in.
#pragma once

#include <cstdint>

namespace kelva {

enum HeadingReference : int {
  kHeadingNorth = 0,
  kHeadingSouth = 1,
  kHeadingEast = 2,
  kHeadingWest = 3,
};

void SendTiltModeCommand(uint8_t mode);
void SendAttitudeModeCommand();
void SendHeadingReference(int reference);

// Deviation compensation: start recording while the compass is turned, then
// take the recording (done) or drop it (cancel); clear removes a stored one.
void SendDeviationStart();
void SendDeviationDone();
void SendDeviationCancel();
void SendDeviationClear();

// Bump and slew filter factors (50..500).
void SendBumpFactor(uint16_t factor);
void SendSlewFactor(uint16_t factor);

// What the sensor reports to the deviation and inclination screens.
struct SensorReportState {
  // Magnetometer values and their extremes during a compensation run.
  int32_t EastWest = 0;
  int32_t NorthSouth = 0;
  int32_t Vertical = 0;
  int32_t EastWestMax = 0;
  int32_t EastWestMin = 0;
  int32_t NorthSouthMax = 0;
  int32_t NorthSouthMin = 0;
  int32_t VerticalMin = 0;
  int32_t VerticalMax = 0;
  // Set when the sensor has a vertical magnetometer axis.
  uint8_t VerticalAxis = 0;
  // Set when an inclination measurement has a result; the value in 16.16
  // fixed point degrees.
  uint8_t InclinationReady = 0;
  uint32_t Inclination = 0;
};
extern SensorReportState SensorReport;

void ResetSensorReport();

}  // namespace kelva
