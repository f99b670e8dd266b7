/*
 * Keeps the flight timers, their records in the clock chip's RAM and the flight log in the E2
 * store. SecondTasks runs on every fast pass. Once a second, when SecondTick is set, it counts
 * flight, stopwatch and Hobbs time. While in flight it tracks the peak airspeed and altitude and
 * writes the flight record alternately to its two copies; the engine time record goes to both
 * copies. It ends with DetectFlight, which starts and ends flights from the airspeed, rotor and
 * engine RPM. EndFlight appends a 16-byte entry to a ring, marking the next entry free with 0xFF;
 * FindNewestLogEntry finds the entry before that mark.
 */
#include "instrument/core/flight_log.h"

#include <cstring>

#include "common/little_endian.h"
#include "hardware/clock_chip.h"
#include "hardware/e2_store.h"
#include "hardware/host_port.h"
#include "instrument/core/air_data.h"
#include "instrument/core/firmware.h"
#include "instrument/core/settings.h"

namespace kelva {

FlightLogState Flight;

void ResetFlightLog() { Flight = FlightLogState{}; }

// Field order: day, month, hour, minute, flight minutes, flight hours, max speed and max altitude
// as little-endian words, then the check byte. The log entry reuses the first ten bytes.
void PackFlightRecord(uint8_t out[11]) {
  out[0] = Flight.TakeoffDay;
  out[1] = Flight.TakeoffMonth;
  out[2] = Flight.TakeoffHour;
  out[3] = Flight.TakeoffMinute;
  out[4] = Flight.FlightMinutes;
  out[5] = Flight.FlightHours;
  WriteLe16(out + 6, Flight.MaxSpeed);
  WriteLe16(out + 8, Flight.MaxAltitude);
  out[10] = Flight.FlightRecordCheck;
}

void UnpackFlightRecord(const uint8_t in[11]) {
  Flight.TakeoffDay = in[0];
  Flight.TakeoffMonth = in[1];
  Flight.TakeoffHour = in[2];
  Flight.TakeoffMinute = in[3];
  Flight.FlightMinutes = in[4];
  Flight.FlightHours = in[5];
  Flight.MaxSpeed = ReadLe16(in + 6);
  Flight.MaxAltitude = ReadLe16(in + 8);
  Flight.FlightRecordCheck = in[10];
}

// Three little-endian 32-bit values followed by the check byte.
void PackFuelRecord(uint8_t out[13]) {
  WriteLe32(out, static_cast<uint32_t>(Flight.FuelRemaining));
  WriteLe32(out + 4, static_cast<uint32_t>(Flight.AirDistanceSum));
  WriteLe32(out + 8, static_cast<uint32_t>(Flight.FuelUsed));
  out[12] = Flight.FuelRecordCheck;
}

void UnpackFuelRecord(const uint8_t in[13]) {
  Flight.FuelRemaining = static_cast<int32_t>(ReadLe32(in));
  Flight.AirDistanceSum = static_cast<int32_t>(ReadLe32(in + 4));
  Flight.FuelUsed = static_cast<int32_t>(ReadLe32(in + 8));
  Flight.FuelRecordCheck = in[12];
}

// The log entry copies the first three bytes (Hobbs minutes, hours and hundreds of hours).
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

namespace {

// Converts two BCD digits to binary: 0x59 gives 5 x 10 + 9 = 59.
uint8_t BcdToBinary(uint8_t b) { return static_cast<uint8_t>((b & 15) + (b / 16) * 10); }

void CountFlightTime() {
  if (!Core.InFlight) return;
  // Counts only while in flight, and marks the flight record for writing once per completed
  // minute.
  if (++Flight.FlightSeconds <= 59) return;
  Flight.FlightRecordDirty = 1;
  Flight.FlightSeconds = 0;
  if (++Flight.FlightMinutes <= 59) return;
  Flight.FlightMinutes = 0;
  // Each minute past 99:59 repeats this roll-over and reset, and still marks the record dirty.
  if (++Flight.FlightHours > 99) {
    // The flight time stops at 99:59.
    Flight.FlightHours = 99;
    Flight.FlightMinutes = 59;
  }
}

void CountStopwatch() {
  if (!Flight.StopwatchRunning) return;
  if (++Flight.StopwatchSeconds <= 59) return;
  Flight.StopwatchSeconds = 0;
  if (++Flight.StopwatchMinutes <= 59) return;
  Flight.StopwatchMinutes = 0;
  // The stopwatch wraps to 0:00:00 after 99:59:59.
  if (++Flight.StopwatchHours > 99) Flight.StopwatchHours = 0;
}

// Counts the maintenance time down by one engine minute and stops at 0:00. A zero minute count
// borrows an hour, so 2:00 becomes 1:59.
void CountMaintenanceMinute() {
  if (Flight.MaintHours == 0 && Flight.MaintMinutes == 0) return;
  if (Flight.MaintMinutes > 0) {
    --Flight.MaintMinutes;
  } else {
    Flight.MaintMinutes = 59;
    if (Flight.MaintHours > 0) --Flight.MaintHours;
  }
}

void CountHobbs() {
  // Hobbs time runs only while the engine RPM is strictly above the trigger setting.
  if (Air.EngineRpm <= Cfg.E2HobbsTriggerRpm) return;
  if (++Flight.HobbsSeconds <= 59) return;
  // This flag makes SecondTasks write the engine time record at the end of each Hobbs minute.
  Flight.EngineMinuteFlag = 1;
  Flight.HobbsSeconds = 0;
  if (++Flight.HobbsMinutes > 59) {
    ++Flight.HobbsHours;
    Flight.HobbsMinutes = 0;
  }
  // HobbsHours carries into HobbsHundreds, so the total wraps to zero after 9999:59.
  if (Flight.HobbsHours > 99) {
    Flight.HobbsHours = 0;
    if (++Flight.HobbsHundreds > 99) Flight.HobbsHundreds = 0;
  }
  CountMaintenanceMinute();
}

void TryToEndFlight() {
  // Ends the flight only when option bit 6 is set and FlightEndDelay has run out.
  if (Core.FlightEndDelay == 0 && OptionBit(6)) EndFlight();
}

void DetectFlight() {
  // In flight with the rotor gauge showing, a rotor below 70 % ends the flight once the delay has
  // run out. Otherwise, an airspeed byte of 20 or more reloads the delay, so the flight ends 30 s
  // after the airspeed drops below 20. Out of flight, a start needs option bit 6 and either a
  // rotor of 80 % or more, or an airspeed byte above 29 with the RPM above the flight log trigger.
  if (Core.InFlight) {
    if (RotorGaugeOnPage()) {
      if (Air.RotorPercent < 70) TryToEndFlight();
    } else if (Air.AirspeedByte >= 20) {
      Core.FlightEndDelay = 30;
    } else {
      TryToEndFlight();
    }
  } else if (RotorGaugeOnPage()) {
    if (OptionBit(6) && Air.RotorPercent >= 80) StartFlight();
  } else if (OptionBit(6) && Air.AirspeedByte > 29 && Air.EngineRpm > Cfg.E2FlightLogTriggerRpm) {
    StartFlight();
  }
}

// The first free log entry, or the first entry when none is free.
uint16_t FindFreeLogEntry(bool pump) {
  // Entries are 16 bytes each from kLogStart, and a first byte of 0xFF marks a free entry. When
  // all kLogEntries entries are used, this returns 0, not an offset. With pump set, host messages
  // are handled after each entry is read.
  uint16_t offset = kLogStart;
  for (int n = 0; n < kLogEntries; ++n) {
    if (E2ReadByte(offset) == 0xFF) return offset;
    offset = static_cast<uint16_t>(offset + 16);
    if (pump) Host().PumpMessages();
  }
  return 0;
}

}  // namespace

void ReadClockTime() {
  uint8_t regs[5];
  // Reads clock registers 2 to 6 in BCD: seconds, minutes, hours, the day (with the year's low two
  // bits in its top bits) and the month.
  ClockRead(regs, 2, 5);
  Flight.ClockSecond = BcdToBinary(regs[0]);
  Flight.ClockMinute = BcdToBinary(regs[1]);
  Flight.ClockHour = BcdToBinary(regs[2]);
  // The top two bits of the day register replace only the low two bits of YearHigh.
  Flight.YearHigh = static_cast<uint8_t>((Flight.YearHigh & 0xFC) | (regs[3] / 64));
  Flight.ClockDay = BcdToBinary(regs[3] & 0x3F);
  Flight.ClockMonth = BcdToBinary(regs[4] & 0x1F);
}

void SecondTasks() {
  // The per-second part runs only on the pass where FastPass has set SecondTick.
  if (Core.SecondTick) {
    CountFlightTime();
    CountStopwatch();
    CountHobbs();
    if (Core.FlightEndDelay > 0) --Core.FlightEndDelay;
    ++Flight.FuelStoreCount;
    // The fuel record is written every fourth second, at counts 3, 7, 11 and so on.
    if ((Flight.FuelStoreCount & 3) == 3) StoreFuelRecord();
  }
  // Peaks are followed on every pass while in flight, not just once a second.
  if (Core.InFlight) {
    if (Air.AirspeedByte > Flight.MaxSpeed) {
      Flight.MaxSpeed = Air.AirspeedByte;
      Flight.FlightRecordDirty = 1;
    }
    if (Air.AltitudeClamped > Flight.MaxAltitude) {
      Flight.MaxAltitude = Air.AltitudeClamped;
      Flight.FlightRecordDirty = 1;
    }
  }
  // The dirty flag is cleared even out of flight, where nothing is written.
  if (Flight.FlightRecordDirty) {
    Flight.FlightRecordDirty = 0;
    if (Core.InFlight) {
      // Consecutive writes alternate between the two copies, so a power loss
      // during one write leaves the other intact. The check byte counts the
      // writes: power-on takes the copy written last.
      ++Flight.FlightRecordCheck;
      uint8_t record[11];
      PackFlightRecord(record);
      if (Flight.FlightCopyToggle) {
        ClockWrite(record, kFlightRecordA, 11);
        Flight.FlightCopyToggle = 0;
      } else {
        ClockWrite(record, kFlightRecordB, 11);
        Flight.FlightCopyToggle = 1;
      }
    }
  }
  if (Flight.EngineMinuteFlag) {
    Flight.EngineMinuteFlag = 0;
    uint8_t record[6];
    PackEngineTimeRecord(record);
    // Engine time goes to both copies at once; LoadClockRecords reads copy A.
    ClockWrite(record, kEngineTimeRecordA, 6);
    ClockWrite(record, kEngineTimeRecordB, 6);
  }
  DetectFlight();
}

void StartFlight() {
  if (Air.DualPanelSlave) return;  // the master keeps the log
  // With option bit 7, the air distance starts from zero at each flight.
  if (OptionBit(7)) Flight.AirDistanceSum = 0;
  Core.InFlight = 1;
  // The delay keeps the flight from ending within its first 30 seconds.
  Core.FlightEndDelay = 30;
  // Saves InFlight in the QNH record, where LoadClockRecords finds it at the next start.
  StoreQnhRecord();
  NewFlightRecord();
}

void NewFlightRecord() {
  // The take-off time comes from the last clock read, which happens once a second.
  Flight.TakeoffDay = Flight.ClockDay;
  Flight.TakeoffMonth = Flight.ClockMonth;
  Flight.TakeoffHour = Flight.ClockHour;
  Flight.TakeoffMinute = Flight.ClockMinute;
  Flight.FlightHours = 0;
  Flight.FlightMinutes = 0;
  // The peaks start from the current readings.
  Flight.MaxSpeed = Air.AirspeedByte;
  Flight.MaxAltitude = Air.AltitudeClamped;
  Flight.FlightSeconds = 0;
  Flight.FlightRecordDirty = 1;
}

void EndFlight() {
  if (Air.DualPanelSlave) return;
  // Every flight end on a master clears the alarm lamp requests.
  Core.AlarmLampRequest = 0;
  // A flight shorter than one minute leaves no log entry.
  if (Flight.FlightHours != 0 || Flight.FlightMinutes != 0) {
    uint16_t offset = FindFreeLogEntry(true);
    // A full ring (0 from the search) starts again at the first entry.
    Flight.LogOffset = offset != 0 ? offset : kLogStart;
    Host().PumpMessages();
    uint8_t entry[17];
    uint8_t flight[11];
    uint8_t engine[6];
    PackFlightRecord(flight);
    PackEngineTimeRecord(engine);
    // Entry bytes: the flight record without its check byte (0-9), Hobbs minutes, hours and
    // hundreds (10-12), the pilot number (13), two zero bytes, then 0xFF over the next entry's
    // first byte.
    std::memcpy(entry, flight, 10);
    std::memcpy(entry + 10, engine, 3);
    entry[13] = Cfg.E2PilotNumber;
    entry[14] = 0;
    entry[15] = 0;
    entry[16] = 0xFF;  // the free mark of the following entry
    Host().PumpMessages();
    // The last entry of the ring has no following entry inside the image.
    E2StoreAt(Flight.LogOffset, entry, Flight.LogOffset == kLogLast ? 16 : 17);
  }
  // InFlight is stored as 0 whether or not an entry was written.
  Core.InFlight = 0;
  StoreQnhRecord();
}

void StoreFuelRecord() {
  uint8_t record[13];
  PackFuelRecord(record);
  ClockWrite(record, kFuelRecordA, 13);
  ClockWrite(record, kFuelRecordB, 13);
}

void FindNewestLogEntry() {
  uint16_t offset = FindFreeLogEntry(false);
  // No free entry is left only after an entry was written at the end of the
  // ring (that write has no following entry to mark free): it is the newest.
  if (offset == 0) offset = kLogLast + 16;
  // The newest entry is the one just before the first free one: a first free entry at kLogStart +
  // 32 gives kLogStart + 16.
  offset = static_cast<uint16_t>(offset - 16);
  // If the first entry is the free one, the search wraps back to the last entry of the ring.
  if (offset == kLogStart - 16) offset = kLogLast;
  Flight.LogOffset = offset;
}

// Reads the entry at LogOffset, as set by EndFlight or FindNewestLogEntry, into LogRecord.
void ReadLogEntry() { E2ReadRecord(Flight.LogOffset, Flight.LogRecord); }

}  // namespace kelva
