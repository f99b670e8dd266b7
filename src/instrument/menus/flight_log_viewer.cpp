// The flight log viewer of the main menu: the log in pages of eight entries,
// two text lines per flight, starting at the page that holds the newest
// flight. Next pages towards older flights, Prev towards newer ones; both
// wrap around the ring, and a page without flights is never shown.
#include <cstdint>

#include "common/little_endian.h"
#include "hardware/display.h"
#include "hardware/e2_store.h"
#include "instrument/core/firmware.h"
#include "instrument/core/flight_log.h"
#include "instrument/display/primitives.h"
#include "instrument/menus/menu_engine.h"
#include "instrument/menus/setup_screens.h"
#include "text/texts.h"

namespace kelva {

namespace {

constexpr uint16_t kPageBytes = 128;  // eight 16-byte entries
constexpr uint16_t kEntryBytes = 16;
constexpr int kEntriesPerPage = 8;
constexpr uint16_t kLastPage = 3968;
constexpr uint16_t kLogEnd = 4096;
constexpr uint8_t kFreeEntry = 0xFF;
// Half-seconds the "No flights logged" note stays without a key.
constexpr uint8_t kNoteHalfSeconds = 6;

int UsedEntries(uint16_t page) {
  int used = 0;
  for (int k = 0; k < kEntriesPerPage; ++k)
    if (E2ReadByte(static_cast<uint16_t>(page + kEntryBytes * k)) != kFreeEntry) ++used;
  return used;
}

// "T/O: dd/mm hh:mm hh:mm" — take-off date and time, then the flight time.
void WriteTakeoffLine(const uint8_t* entry, uint8_t line) {
  Text40& t = Lcd.TextBuffer;
  t.assign(Text(Tx::LogTakeoff));
  t.append(TwoDigits(entry[0])).push('/').append(TwoDigits(entry[1])).push(' ');
  t.append(TwoDigits(entry[2])).push(':').append(TwoDigits(entry[3])).push(' ');
  t.append(TwoDigits(entry[5])).append(TimeSeparator()).append(FormatMinutes(entry[4]));
  SetTextCursor(0, line);
  WriteText();
}

// Highest altitude and airspeed of the flight, the Hobbs meter at its end
// and the pilot number when one was set.
void WriteMaximaLine(const uint8_t* entry, uint8_t line) {
  Text40& t = Lcd.TextBuffer;
  t.assign(Text(Tx::LogAltitude));
  // The logged altitude itself, not the present one: the unsigned altitude
  // text of the altitude readout would read 0 while the aircraft is below
  // the reference level.
  t.append(FormatAltitudeFeet(ReadLe16(entry + 8))).push(AltitudeUnitSymbol());
  t.append(Text(Tx::LogSpeed)).append(FormatAirspeed(ReadLe16(entry + 6))).push(SpeedUnitSymbol());
  t.append(Text(Tx::LogHobbs)).append(TwoDigits(entry[12])).append(TwoDigits(entry[11]));
  t.append(TimeSeparator()).append(FormatMinutes(entry[10]));
  if (entry[13] != 0) {
    t.append(Text(Tx::LogPilot));
    AppendDecimal(t, entry[13]);
  }
  SetTextCursor(0, line);
  WriteText();
}

void DrawLogPage(uint16_t page) {
  ClearScreen();
  uint8_t entry[kEntryBytes];
  for (int k = 0; k < kEntriesPerPage; ++k) {
    E2ReadRecord(static_cast<uint16_t>(page + kEntryBytes * k), entry);
    if (entry[0] == kFreeEntry) continue;
    WriteTakeoffLine(entry, static_cast<uint8_t>(3 * k));
    WriteMaximaLine(entry, static_cast<uint8_t>(3 * k + 1));
  }
  WriteTextAt(7, 29, Text(Tx::LogPaging));
}

void ShowEmptyLog() {
  WriteTextAt(12, 14, Text(Tx::LogNoFlights));
  Core.HalfSecondCount = 0;
  for (;;) {
    if (MenuServiceStep() && Core.KeyCode != kKeyNone) return;  // the menu consumes the key
    if (Core.StopRequest) return;
    if (Core.HalfSecondCount > kNoteHalfSeconds) break;
  }
  // Closed by itself: no key is left for the menu, so ask it to redraw
  // over the note.
  Menu.MenuRedraw = 1;
}

}  // namespace

void ViewFlightLog() {
  ClearScreen();
  Lcd.DoubleHeight = 0;
  Lcd.InverseText = 0;
  FindNewestLogEntry();
  ReadLogEntry();
  if (Flight.LogRecord[0] == kFreeEntry) {
    ShowEmptyLog();
    return;
  }
  uint16_t page = static_cast<uint16_t>(Flight.LogOffset & ~(kPageBytes - 1));
  uint16_t shown = kLogStart;
  for (;;) {
    // A page without flights is skipped: the last page shown comes back.
    if (UsedEntries(page) == 0) {
      if (UsedEntries(shown) == 0) return;  // the log was emptied meanwhile
      page = shown;
    }
    DrawLogPage(page);
    shown = page;
    switch (WaitScreenKey()) {
      case kKeyNext:
        page = page < kLogStart + kPageBytes ? kLastPage : static_cast<uint16_t>(page - kPageBytes);
        break;
      case kKeyPrev:
        page = page + kPageBytes >= kLogEnd ? kLogStart : static_cast<uint16_t>(page + kPageBytes);
        break;
      default:
        return;  // any other key (or closing) leaves; the menu consumes the key
    }
    Core.HalfSecondCount = 0;
  }
}

}  // namespace kelva
