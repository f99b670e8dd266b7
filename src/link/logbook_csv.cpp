/*
 * Turns a logbook into rows of cells and those rows into one CSV string. LogbookCsv writes the
 * byte order mark, the header row of LogbookHeader, then one row per flight of LogbookCells, each
 * through AppendRow, which joins cells with commas and ends the row with CR LF. Cells stay in the
 * text tables' Latin-1, and only AppendField converts them to UTF-8 and quotes them. Each
 * impossible date, time or flight time adds its text to the remark cell, joined by "; ".
 */
#include "link/logbook_csv.h"

#include <cstdio>

#include "hardware/host_port.h"
#include "text/texts.h"

namespace kelva {

namespace {

std::string Str(Tx id) { return std::string(Text(id)); }

// Knots is also the name for any value outside the two cases above, since that case falls out of
// the switch to the final return.
std::string SpeedUnitName(SpeedUnit unit) {
  switch (unit) {
    case SpeedUnit::Mph: return Str(Tx::LogbookUnitMph);
    case SpeedUnit::Kmh: return Str(Tx::LogbookUnitKmh);
    case SpeedUnit::Knots: break;
  }
  return Str(Tx::LogbookUnitKnots);
}

std::string AltitudeUnitName(AltitudeUnit unit) {
  return Str(unit == AltitudeUnit::Feet ? Tx::LogbookUnitFeet : Tx::LogbookUnitMetres);
}

std::string WithUnit(Tx column, const std::string& unit) { return Str(column) + " (" + unit + ")"; }

std::string TwoDigit(unsigned v) {
  char text[8];
  std::snprintf(text, sizeof text, "%02u", v);
  return text;
}

void AddRemark(std::string& remark, Tx what) {
  if (!remark.empty()) remark += "; ";
  remark += Str(what);
}

// Latin-1 (the text tables' character set) to UTF-8.
void AppendUtf8(std::string& out, const std::string& latin1) {
  // A byte from 0x80 up becomes two bytes: 0xE9 gives 0xC0|3 = 0xC3, then 0x80|0x29 = 0xA9.
  for (unsigned char c : latin1) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
}

void AppendField(std::string& out, const std::string& field) {
  // A field without a comma, quote, CR or LF is written bare; any other is quoted with every quote
  // doubled, so a"b becomes "a""b".
  if (field.find_first_of(",\"\r\n") == std::string::npos) {
    AppendUtf8(out, field);
    return;
  }
  out += '"';
  for (char c : field) {
    if (c == '"') out += '"';
    // Converted one byte at a time, so a Latin-1 letter still becomes its two UTF-8 bytes inside
    // the quotes.
    AppendUtf8(out, std::string(1, c));
  }
  out += '"';
}

void AppendRow(std::string& out, const LogbookRow& row) {
  for (int i = 0; i < kLogbookColumns; ++i) {
    if (i > 0) out += ',';
    AppendField(out, row[i]);
  }
  out += "\r\n";
}

}  // namespace

// 125 minutes gives "2:05"; the hours are not limited to two digits.
std::string HoursMinutes(long minutes) { return std::to_string(minutes / 60) + ":" + TwoDigit(minutes % 60); }

LogbookRow LogbookHeader(const LogbookUnits& units) {
  return {Str(Tx::LogbookColumnDate),
          Str(Tx::LogbookColumnTakeoff),
          Str(Tx::LogbookColumnFlightTime),
          WithUnit(Tx::LogbookColumnSpeed, SpeedUnitName(units.speed)),
          WithUnit(Tx::LogbookColumnAltitude, AltitudeUnitName(units.altitude)),
          Str(Tx::LogbookColumnHobbs),
          Str(Tx::LogbookColumnPilot),
          Str(Tx::LogbookColumnRemark)};
}

LogbookRow LogbookCells(const LoggedFlight& f, const LogbookUnits& units) {
  LogbookRow row;
  std::string remark;
  if (f.dateValid) {
    char date[16];
    std::snprintf(date, sizeof date, "%04d-%02u-%02u", f.year, f.month, f.day);
    row[0] = date;
  } else {
    row[0] = "?\?\?\?-" + TwoDigit(f.month) + "-" + TwoDigit(f.day);
    AddRemark(remark, Tx::LogbookImpossibleDate);
  }
  row[1] = TwoDigit(f.hour) + ":" + TwoDigit(f.minute);
  if (!f.timeValid) AddRemark(remark, Tx::LogbookImpossibleTime);
  row[2] = std::to_string(f.flightHours) + ":" + TwoDigit(f.flightMinutes);
  if (!f.durationValid) AddRemark(remark, Tx::LogbookImpossibleFlightTime);
  row[3] = std::to_string(SpeedInUnit(f.maxSpeedMph, units.speed));
  row[4] = std::to_string(AltitudeInUnit(f.maxAltitudeFeet, units.altitude));
  // The meter's hundreds and hours form one hour count: 12 and 34 give 1234.
  row[5] = std::to_string(f.hobbsHundreds * 100 + f.hobbsHours) + ":" + TwoDigit(f.hobbsMinutes);
  // Pilot 0 means none was set and leaves the cell empty.
  if (f.pilot != 0) row[6] = std::to_string(f.pilot);
  row[7] = remark;
  return row;
}

std::string LogbookCsv(const Logbook& book) {
  std::string out = "\xEF\xBB\xBF";
  AppendRow(out, LogbookHeader(book.units));
  for (const LoggedFlight& f : book.flights) AppendRow(out, LogbookCells(f, book.units));
  return out;
}

bool WriteLogbookCsv(const std::string& path, const Logbook& book) {
  const std::string csv = LogbookCsv(book);
  if (Host().WriteFile(path, reinterpret_cast<const uint8_t*>(csv.data()), csv.size())) return true;
  ReportFileError(path);
  return false;
}

std::array<std::string, 2> LogbookSummary(const Logbook& book) {
  std::array<std::string, 2> lines;
  lines[0] = std::to_string(book.flights.size()) + Str(Tx::LogbookFlightsCount) +
             HoursMinutes(TotalFlightMinutes(book.flights));
  if (!book.engine.known) {
    lines[1] = Str(Tx::LogbookEngineTimesUnknown);
    return lines;
  }
  const EngineTimes& e = book.engine;
  lines[1] = Str(Tx::LogbookHobbs) + std::to_string(e.hobbsHundreds * 100 + e.hobbsHours) + ":" +
             TwoDigit(e.hobbsMinutes) + Str(Tx::LogbookMaintenance) + std::to_string(e.maintHours) + ":" +
             TwoDigit(e.maintMinutes);
  return lines;
}

}  // namespace kelva
