/*
 * Keeps the flight log window's state in the global LogbookForm: the logbook, where it came from,
 * the sort column and direction, and the last export folder. The menu handlers replace Book and
 * then call Show. The Changed callback is called whenever the contents or the order change. Table
 * rows, the clipboard text and the CSV export all come from SortedFlights, so each shows the same
 * order.
 */
#include "shell/forms/logbook_form.h"

#include <algorithm>
#include <tuple>

#include "hardware/host_port.h"
#include "link/logbook_transfer.h"
#include "text/texts.h"

namespace kelva {

LogbookFormState LogbookForm;

void ResetLogbookForm() { LogbookForm = LogbookFormState{}; }

namespace {

void Show() {
  if (LogbookForm.Changed) LogbookForm.Changed();
  Host().ShowWindow(HostWindow::FlightLog);
}

// Orders flights by one column; impossible values sort after possible ones
// (ascending), and equal keys keep the newest-first order.
bool Before(const LoggedFlight& a, const LoggedFlight& b, LogbookColumn column) {
  // In each tuple the validity flag comes first, negated, so an invalid entry (true) sorts after
  // every valid one in ascending order. For Remark, flights where Sound() is true come first.
  switch (column) {
    case LogbookColumn::Date:
      return std::make_tuple(!a.dateValid, a.year, a.month, a.day, a.hour, a.minute) <
             std::make_tuple(!b.dateValid, b.year, b.month, b.day, b.hour, b.minute);
    case LogbookColumn::Takeoff:
      return std::make_tuple(!a.timeValid, a.hour, a.minute) < std::make_tuple(!b.timeValid, b.hour, b.minute);
    case LogbookColumn::FlightTime:
      return std::make_tuple(!a.durationValid, a.DurationMinutes()) <
             std::make_tuple(!b.durationValid, b.DurationMinutes());
    case LogbookColumn::Speed: return a.maxSpeedMph < b.maxSpeedMph;
    case LogbookColumn::Altitude: return a.maxAltitudeFeet < b.maxAltitudeFeet;
    case LogbookColumn::Hobbs:
      return std::make_tuple(a.hobbsHundreds, a.hobbsHours, a.hobbsMinutes) <
             std::make_tuple(b.hobbsHundreds, b.hobbsHours, b.hobbsMinutes);
    case LogbookColumn::Pilot: return a.pilot < b.pilot;
    case LogbookColumn::Remark: return a.Sound() && !b.Sound();
  }
  return false;
}

std::vector<LoggedFlight> SortedFlights() {
  std::vector<LoggedFlight> flights = LogbookForm.Book.flights;
  const int column = LogbookForm.SortColumn;
  // With SortColumn -1 or any other index out of range, the stored newest-first order is returned
  // unchanged.
  if (column < 0 || column >= kLogbookColumns) return flights;
  const auto key = static_cast<LogbookColumn>(column);
  const bool descending = LogbookForm.SortDescending;
  // Descending swaps the arguments rather than reversing the result. Because the sort is stable,
  // flights with equal keys still keep their stored order in both directions.
  std::stable_sort(flights.begin(), flights.end(), [&](const LoggedFlight& a, const LoggedFlight& b) {
    return descending ? Before(b, a, key) : Before(a, b, key);
  });
  return flights;
}

void RememberFolder(const std::string& path) {
  // Keeps the trailing '/' on the folder. A path with no '/' leaves LastFolder as it was.
  const std::size_t slash = path.rfind('/');
  if (slash != std::string::npos) LogbookForm.LastFolder = path.substr(0, slash + 1);
}

}  // namespace

void Flightlog1Click() {
  LogbookForm.Book = SimulatedLogbook();
  LogbookForm.FromInstrument = false;
  Show();
}

void DownloadflightlogfromKelva1Click() {
  Logbook book;
  // On a failed download, neither the book nor FromInstrument changes, and the window is not
  // shown.
  if (!DownloadLogbook(book)) return;
  LogbookForm.Book = std::move(book);
  LogbookForm.FromInstrument = true;
  Show();
}

void LogbookReadAgainClick() {
  if (LogbookForm.FromInstrument)
    DownloadflightlogfromKelva1Click();
  else
    Flightlog1Click();
}

void LogbookHeaderClick(int column) {
  if (column < 0 || column >= kLogbookColumns) return;
  // For example, a second click on column 2 while it sorts ascending turns it to descending. A
  // click on column 3 then sorts by column 3, ascending.
  if (LogbookForm.SortColumn == column) {
    LogbookForm.SortDescending = !LogbookForm.SortDescending;
  } else {
    LogbookForm.SortColumn = column;
    LogbookForm.SortDescending = false;
  }
  if (LogbookForm.Changed) LogbookForm.Changed();
}

void LogbookExportClick() {
  FileDialogRequest request;
  request.title = Text(Tx::LogbookSaveTitle);
  request.filter = Text(Tx::LogbookFileFilter);
  request.defaultExtension = "csv";
  request.initialFolder = LogbookForm.LastFolder.empty() ? Host().ProgramFolder() : LogbookForm.LastFolder;
  std::string path;
  if (!Host().AskSaveFileName(request, path)) return;
  RememberFolder(path);
  // The export is a copy of the book with its flights in the order shown; LogbookForm.Book itself
  // is never reordered.
  Logbook shown = LogbookForm.Book;
  shown.flights = SortedFlights();
  WriteLogbookCsv(path, shown);
}

std::vector<LogbookRow> LogbookTableRows() {
  std::vector<LogbookRow> rows;
  for (const LoggedFlight& f : SortedFlights()) rows.push_back(LogbookCells(f, LogbookForm.Book.units));
  return rows;
}

std::string LogbookClipboardText() {
  std::string text;
  auto add = [&text](const LogbookRow& row) {
    // Cells are separated by tabs, with no tab after the last one, and every line, the header
    // included, ends with '\n'.
    for (int i = 0; i < kLogbookColumns; ++i) {
      if (i > 0) text += '\t';
      text += row[i];
    }
    text += '\n';
  };
  add(LogbookHeader(LogbookForm.Book.units));
  for (const LogbookRow& row : LogbookTableRows()) add(row);
  return text;
}

}  // namespace kelva
