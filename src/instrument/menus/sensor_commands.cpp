/*
 * Holds command senders that do nothing and the shared SensorReport that the sensor screens read.
 * ResetSensorReport returns every report field to zero.
 */
#include "instrument/menus/sensor_commands.h"

namespace kelva {

SensorReportState SensorReport;

void ResetSensorReport() { SensorReport = SensorReportState{}; }

void SendTiltModeCommand(uint8_t) {}
void SendAttitudeModeCommand() {}
void SendHeadingReference(int) {}

void SendDeviationStart() {}
void SendDeviationDone() {}
void SendDeviationCancel() {}
void SendDeviationClear() {}

void SendBumpFactor(uint16_t) {}
void SendSlewFactor(uint16_t) {}

}  // namespace kelva
