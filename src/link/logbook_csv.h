// The logbook as text: the cells of each flight as the flight log window and
// the CSV file show them, and the CSV file itself.
//
// One row per flight, newest first, after a header row that names every
// column and its unit: date (ISO, YYYY-MM-DD, the year worked out as
// instrument/core/logbook.h says), take-off time (hh:mm), flight time
// (h:mm), highest speed and highest altitude (whole numbers in the units set
// on the instrument), the Hobbs meter at landing (h:mm), the pilot number
// (empty when none was set) and a remark naming what is impossible in the
// record. A record with an impossible date or time keeps its numbers as
// stored ("????-13-45", "25:70") and is marked in the remark column.
//
// The file is UTF-8 with a byte order mark (spreadsheets then take the
// accented letters of the French edition as they are), fields separated by
// commas, lines ended by CR LF, a field quoted when it holds a comma, a quote
// or a line break.
#pragma once

#include <array>
#include <string>

#include "instrument/core/logbook.h"

namespace kelva {

enum class LogbookColumn { Date, Takeoff, FlightTime, Speed, Altitude, Hobbs, Pilot, Remark };
constexpr int kLogbookColumns = 8;
using LogbookRow = std::array<std::string, kLogbookColumns>;

// Texts in the edition's character set (Latin-1).
LogbookRow LogbookHeader(const LogbookUnits& units);
LogbookRow LogbookCells(const LoggedFlight& flight, const LogbookUnits& units);
// "h:mm" of a number of minutes.
std::string HoursMinutes(long minutes);

// The whole file, UTF-8.
std::string LogbookCsv(const Logbook& book);
// Writes it (replaced whole or not at all); false after telling the user.
bool WriteLogbookCsv(const std::string& path, const Logbook& book);

// "12 flights, total flight time 31:05" and, for the simulated instrument,
// the Hobbs meter and the maintenance countdown, or the note that an
// instrument over the link does not give them. One line each.
std::array<std::string, 2> LogbookSummary(const Logbook& book);

}  // namespace kelva
