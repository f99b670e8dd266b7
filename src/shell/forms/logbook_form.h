// The flight log window's behaviour without a toolkit: which logbook it
// shows (the simulated instrument's or one downloaded from a real
// instrument), its table in the order chosen by a column, the totals, the
// CSV export and the text for the clipboard.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "instrument/core/logbook.h"
#include "link/logbook_csv.h"

namespace kelva {

struct LogbookFormState {
  Logbook Book;
  bool FromInstrument = false;
  // Sort column, or -1: newest first as stored.
  int SortColumn = -1;
  bool SortDescending = false;
  // Where the last export went (the next export starts there).
  std::string LastFolder;
  // Called after the logbook or its order changed (the window redraws).
  std::function<void()> Changed;
};
extern LogbookFormState LogbookForm;

void ResetLogbookForm();

// File -> "Flight log...": reads the simulated instrument's log (switched on
// or not) and shows the window.
void Flightlog1Click();
// Connect -> "Download flight log from Kelva": reads a real instrument's log
// over the link; shows it when every block arrived good, else leaves the
// window as it was.
void DownloadflightlogfromKelva1Click();

// "Read again": the same source once more.
void LogbookReadAgainClick();
// A click on a column header: sorts by it, a second click the other way.
void LogbookHeaderClick(int column);
// "Export CSV...": the save dialog, then the file.
void LogbookExportClick();

// The table's rows in the order shown.
std::vector<LogbookRow> LogbookTableRows();
// Header and rows, tab-separated, one line each (Latin-1), for the clipboard.
std::string LogbookClipboardText();

}  // namespace kelva
