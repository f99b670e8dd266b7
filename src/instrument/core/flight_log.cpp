#include "instrument/core/flight_log.h"

#include <cstring>

namespace kelva {

FlightLogState Flight;

void ResetFlightLog() { Flight = FlightLogState{}; }

namespace {

void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, int32_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(u >> (8 * i));
}
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
int32_t Get32(const uint8_t* p) {
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(p[i]) << (8 * i);
  return static_cast<int32_t>(u);
}

}  // namespace

void PackFlightRecord(uint8_t out[11]) {
  out[0] = Flight.TakeoffDay;
  out[1] = Flight.TakeoffMonth;
  out[2] = Flight.TakeoffHour;
  out[3] = Flight.TakeoffMinute;
  out[4] = Flight.FlightMinutes;
  out[5] = Flight.FlightHours;
  Put16(out + 6, Flight.MaxSpeed);
  Put16(out + 8, Flight.MaxAltitude);
  out[10] = Flight.FlightRecordCheck;
}

void UnpackFlightRecord(const uint8_t in[11]) {
  Flight.TakeoffDay = in[0];
  Flight.TakeoffMonth = in[1];
  Flight.TakeoffHour = in[2];
  Flight.TakeoffMinute = in[3];
  Flight.FlightMinutes = in[4];
  Flight.FlightHours = in[5];
  Flight.MaxSpeed = Get16(in + 6);
  Flight.MaxAltitude = Get16(in + 8);
  Flight.FlightRecordCheck = in[10];
}

void PackFuelRecord(uint8_t out[13]) {
  Put32(out, Flight.FuelRemaining);
  Put32(out + 4, Flight.AirDistanceSum);
  Put32(out + 8, Flight.FuelUsed);
  out[12] = Flight.FuelRecordCheck;
}

void UnpackFuelRecord(const uint8_t in[13]) {
  Flight.FuelRemaining = Get32(in);
  Flight.AirDistanceSum = Get32(in + 4);
  Flight.FuelUsed = Get32(in + 8);
  Flight.FuelRecordCheck = in[12];
}

void PackEngineTimeRecord(uint8_t out[6]) {
  out[0] = Flight.HobbsMinutes;
  out[1] = Flight.HobbsHours;
  out[2] = Flight.HobbsHundreds;
  out[3] = Flight.MaintMinutes;
  out[4] = Flight.MaintHours;
  out[5] = Flight.EngineTimeCheck;
}

void UnpackEngineTimeRecord(const uint8_t in[6]) {
  Flight.HobbsMinutes = in[0];
  Flight.HobbsHours = in[1];
  Flight.HobbsHundreds = in[2];
  Flight.MaintMinutes = in[3];
  Flight.MaintHours = in[4];
  Flight.EngineTimeCheck = in[5];
}

void ReadClockTime() {}
void SecondTasks() {}
void StartFlight() {}
void EndFlight() {}
void NewFlightRecord() {}
void StoreFuelRecord() {}
void FindNewestLogEntry() {}
void ReadLogEntry() {}

}  // namespace kelva
