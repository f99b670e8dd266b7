// The pilot's logbook on the PC: the flight log of an E2 image read into
// flight records, newest first, with the units the instrument shows them in.
//
// The log is a ring of 208 entries of 16 bytes from E2 offset 768 (see
// flight_log.h). An entry whose first byte is 0xFF is free; the entry after
// the newest one is kept free, so the newest flight is the one before the
// first free entry. A ring with no free entry at all was last written at its
// end (the entry at 4080 is written without a free mark after it), so its
// newest flight is the last entry and its oldest the first.
//
// The instrument keeps no year with a flight. The reader gives each flight a
// year worked out backwards from a reference date (today): the newest flight
// took off on or before it, and each older flight in the year of the next
// newer one unless it would then come after it, when it is a year earlier.
// A record whose date, time or flight time cannot be (day 0, month 13,
// minute 75, ...) is kept as it is and marked; it takes part in no year
// reckoning.
//
// Nothing here touches the instrument's state: the reader works on bytes the
// caller hands it (the simulated E2 image, or blocks read over the link).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kelva {

constexpr std::size_t kLogBytes = 208 * 16;  // E2 offsets 768..4095
constexpr std::size_t kLogEntryBytes = 16;

enum class SpeedUnit : uint8_t { Mph, Knots, Kmh };
enum class AltitudeUnit : uint8_t { Feet, Metres };

struct LogbookUnits {
  SpeedUnit speed = SpeedUnit::Knots;
  AltitudeUnit altitude = AltitudeUnit::Feet;
};
// The display units of the settings' option bits (E2OptionBits).
LogbookUnits UnitsFromOptionBits(uint32_t optionBits);
// A logged speed (mph) and altitude (feet) in a display unit, worked out as
// the instrument's own screens do, so that both show the same numbers.
uint32_t SpeedInUnit(uint16_t mph, SpeedUnit unit);
uint32_t AltitudeInUnit(uint16_t feet, AltitudeUnit unit);

struct CalendarDate {
  int year = 2000;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
};

struct LoggedFlight {
  int slot = 0;  // entry 0..207 of the ring
  uint8_t day = 0, month = 0, hour = 0, minute = 0;
  uint8_t flightHours = 0, flightMinutes = 0;
  uint16_t maxSpeedMph = 0;
  uint16_t maxAltitudeFeet = 0;
  uint8_t hobbsHundreds = 0, hobbsHours = 0, hobbsMinutes = 0;  // at landing
  uint8_t pilot = 0;  // 0: none set
  bool dateValid = false;
  bool timeValid = false;
  bool durationValid = false;
  int year = 0;  // worked out; 0 when the date is impossible

  bool Sound() const { return dateValid && timeValid && durationValid; }
  int DurationMinutes() const { return flightHours * 60 + flightMinutes; }
};

// The Hobbs meter and the maintenance countdown of the clock chip's RAM.
struct EngineTimes {
  bool known = false;  // false: not readable (an instrument over the link)
  uint8_t hobbsHundreds = 0, hobbsHours = 0, hobbsMinutes = 0;
  uint8_t maintHours = 0, maintMinutes = 0;
};

struct Logbook {
  std::vector<LoggedFlight> flights;  // newest first
  LogbookUnits units;
  EngineTimes engine;
};

// The flights of the 3328 log bytes (E2 offsets 768..4095), newest first.
std::vector<LoggedFlight> ReadFlightLog(const uint8_t* log, const CalendarDate& today);
// A whole 4096-byte E2 image: its flights and its units. `clockRam` (256
// bytes) gives the Hobbs meter and maintenance countdown; nullptr: unknown.
Logbook ReadLogbook(const uint8_t* e2Image, const uint8_t* clockRam, const CalendarDate& today);

// Sum of the flight times of the flights whose flight time is sound, minutes.
long TotalFlightMinutes(const std::vector<LoggedFlight>& flights);

}  // namespace kelva
