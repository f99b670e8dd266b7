// Timers, flight detection and the flight log: the clock values, flight time,
// Hobbs meter and maintenance countdown, stopwatch, the fuel totals and the
// 208-entry flight log in the E2 image. The clock-RAM records that keep the
// running totals are packed and unpacked here.
#pragma once

#include <cstdint>

namespace kelva {

// Clock RAM offsets of the application's records.
constexpr uint8_t kQnhRecordOffset = 32;
constexpr uint8_t kContrastOffset = 42;
constexpr uint8_t kFlightRecordA = 48;
constexpr uint8_t kFlightRecordB = 64;
constexpr uint8_t kFuelRecordA = 80;
constexpr uint8_t kFuelRecordB = 96;
constexpr uint8_t kEngineTimeRecordA = 144;
constexpr uint8_t kEngineTimeRecordB = 152;
constexpr uint16_t kLogStart = 768;
constexpr uint16_t kLogLast = 4080;
constexpr int kLogEntries = 208;

struct FlightLogState {
  // Clock values (plain numbers).
  uint8_t ClockSecond = 0;
  uint8_t ClockMinute = 0;
  uint8_t ClockHour = 0;
  uint8_t ClockDay = 0;
  uint8_t ClockMonth = 0;
  uint8_t YearHigh = 0;

  // FlightRecord (10 data bytes + check).
  uint8_t TakeoffDay = 0;
  uint8_t TakeoffMonth = 0;
  uint8_t TakeoffHour = 0;
  uint8_t TakeoffMinute = 0;
  uint8_t FlightMinutes = 0;
  uint8_t FlightHours = 0;
  uint16_t MaxSpeed = 0;
  uint16_t MaxAltitude = 0;
  // The check byte of the flight record counts its writes (wrapping), so the
  // copy written last is the one whose count is one ahead of the other's.
  uint8_t FlightRecordCheck = 0;
  uint8_t FlightSeconds = 0;
  uint8_t FlightRecordDirty = 0;
  uint8_t FlightCopyToggle = 0;

  // FuelRecord (12 data bytes + check).
  int32_t FuelRemaining = 0;
  int32_t AirDistanceSum = 0;
  int32_t FuelUsed = 0;
  uint8_t FuelRecordCheck = 0;
  uint8_t FuelStoreCount = 0;

  // EngineTimeRecord (5 data bytes + check).
  uint8_t HobbsMinutes = 0;
  uint8_t HobbsHours = 0;
  uint8_t HobbsHundreds = 0;
  uint8_t MaintMinutes = 0;
  uint8_t MaintHours = 0;
  uint8_t EngineTimeCheck = 0;
  uint8_t HobbsSeconds = 0;
  uint8_t EngineMinuteFlag = 0;

  // Stopwatch.
  uint8_t StopwatchRunning = 0;
  uint8_t StopwatchSeconds = 0;
  uint8_t StopwatchMinutes = 0;
  uint8_t StopwatchHours = 0;

  // Log access for the viewer.
  uint16_t LogOffset = 0;
  uint8_t LogRecord[16] = {};
};
extern FlightLogState Flight;

void ResetFlightLog();

// Record images of the clock RAM.
void PackFlightRecord(uint8_t out[11]);
void UnpackFlightRecord(const uint8_t in[11]);
void PackFuelRecord(uint8_t out[13]);
void UnpackFuelRecord(const uint8_t in[13]);
void PackEngineTimeRecord(uint8_t out[6]);
void UnpackEngineTimeRecord(const uint8_t in[6]);

void ReadClockTime();
void SecondTasks();
void StartFlight();
void EndFlight();
void NewFlightRecord();
void StoreFuelRecord();
void FindNewestLogEntry();
void ReadLogEntry();

}  // namespace kelva
