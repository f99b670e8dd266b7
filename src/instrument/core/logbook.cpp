#include "instrument/core/logbook.h"

#include "common/little_endian.h"
#include "instrument/core/flight_log.h"
#include "instrument/core/settings.h"

namespace kelva {

namespace {

// Option bits that choose the display units.
constexpr int kFeetBit = 0;
constexpr int kMilesBit = 2;
constexpr int kKilometresBit = 3;
constexpr int kOptionBitsField = 7;
constexpr uint8_t kFreeEntry = 0xFF;

constexpr uint8_t kDaysInMonth[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

bool LeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Day and month that a calendar has in some year (29 February included: the
// year is not known when the record is judged).
bool PossibleDate(uint8_t day, uint8_t month) {
  return month >= 1 && month <= 12 && day >= 1 && day <= kDaysInMonth[month - 1];
}

LoggedFlight DecodeEntry(const uint8_t* e, int slot) {
  LoggedFlight f;
  f.slot = slot;
  f.day = e[0];
  f.month = e[1];
  f.hour = e[2];
  f.minute = e[3];
  f.flightMinutes = e[4];
  f.flightHours = e[5];
  f.maxSpeedMph = ReadLe16(e + 6);
  f.maxAltitudeFeet = ReadLe16(e + 8);
  f.hobbsMinutes = e[10];
  f.hobbsHours = e[11];
  f.hobbsHundreds = e[12];
  f.pilot = e[13];
  f.dateValid = PossibleDate(f.day, f.month);
  f.timeValid = f.hour <= 23 && f.minute <= 59;
  f.durationValid = f.flightHours <= 99 && f.flightMinutes <= 59;
  return f;
}

// Month, day, hour and minute as one number that orders take-offs in a year.
long MomentInYear(const LoggedFlight& f) {
  return ((static_cast<long>(f.month) * 32 + f.day) * 24 + (f.timeValid ? f.hour : 0)) * 60 +
         (f.timeValid ? f.minute : 0);
}

// Years backwards from today along the flights, newest first.
void AssignYears(std::vector<LoggedFlight>& flights, const CalendarDate& today) {
  int year = today.year;
  long later = ((static_cast<long>(today.month) * 32 + today.day) * 24 + 23) * 60 + 59;
  for (LoggedFlight& f : flights) {
    if (!f.dateValid) continue;
    const long moment = MomentInYear(f);
    if (moment > later) --year;
    // 29 February in a year without it: the flight is from a leap year
    // further back.
    while (f.month == 2 && f.day == 29 && !LeapYear(year) && year > 0) --year;
    f.year = year;
    later = moment;
  }
}

}  // namespace

LogbookUnits UnitsFromOptionBits(uint32_t optionBits) {
  LogbookUnits units;
  if ((optionBits >> kMilesBit) & 1u)
    units.speed = SpeedUnit::Mph;
  else if ((optionBits >> kKilometresBit) & 1u)
    units.speed = SpeedUnit::Kmh;
  else
    units.speed = SpeedUnit::Knots;
  units.altitude = ((optionBits >> kFeetBit) & 1u) ? AltitudeUnit::Feet : AltitudeUnit::Metres;
  return units;
}

uint32_t SpeedInUnit(uint16_t mph, SpeedUnit unit) {
  switch (unit) {
    case SpeedUnit::Mph: return mph;
    case SpeedUnit::Kmh: return mph * 1609u / 1000u;
    case SpeedUnit::Knots: break;
  }
  return mph * 869u / 1000u;
}

uint32_t AltitudeInUnit(uint16_t feet, AltitudeUnit unit) {
  return unit == AltitudeUnit::Feet ? feet : feet * 1000u / 3281u;
}

std::vector<LoggedFlight> ReadFlightLog(const uint8_t* log, const CalendarDate& today) {
  // The newest entry is the one before the first free entry; with none free,
  // the last of the ring.
  int firstFree = -1;
  for (int n = 0; n < kLogEntries && firstFree < 0; ++n)
    if (log[n * kLogEntryBytes] == kFreeEntry) firstFree = n;
  const int newest = firstFree < 0 ? kLogEntries - 1 : (firstFree + kLogEntries - 1) % kLogEntries;

  std::vector<LoggedFlight> flights;
  flights.reserve(kLogEntries);
  for (int back = 0; back < kLogEntries; ++back) {
    const int slot = (newest - back + kLogEntries) % kLogEntries;
    const uint8_t* entry = log + slot * kLogEntryBytes;
    if (entry[0] == kFreeEntry) continue;
    flights.push_back(DecodeEntry(entry, slot));
  }
  AssignYears(flights, today);
  return flights;
}

Logbook ReadLogbook(const uint8_t* e2Image, const uint8_t* clockRam, const CalendarDate& today) {
  Logbook book;
  book.flights = ReadFlightLog(e2Image + kLogStart, today);
  book.units = UnitsFromOptionBits(ReadLe32(e2Image + FieldOffset(kOptionBitsField)));
  if (clockRam) {
    const uint8_t* r = clockRam + kEngineTimeRecordA;
    book.engine.known = true;
    book.engine.hobbsMinutes = r[0];
    book.engine.hobbsHours = r[1];
    book.engine.hobbsHundreds = r[2];
    book.engine.maintMinutes = r[3];
    book.engine.maintHours = r[4];
  }
  return book;
}

long TotalFlightMinutes(const std::vector<LoggedFlight>& flights) {
  long total = 0;
  for (const LoggedFlight& f : flights)
    if (f.durationValid) total += f.DurationMinutes();
  return total;
}

}  // namespace kelva
