#include "link/logbook_transfer.h"

#include <cstdio>
#include <string>
#include <utility>

#include "common/little_endian.h"
#include "hardware/clock_chip.h"
#include "hardware/e2_store.h"
#include "hardware/host_port.h"
#include "instrument/core/flight_log.h"
#include "instrument/core/settings.h"
#include "link/panel_transfer.h"
#include "text/texts.h"

namespace kelva {

namespace {

constexpr int kOptionBitsField = 7;

CalendarDate Today() {
  const LocalDateTime now = Host().LocalTime();
  return CalendarDate{now.year, now.month, now.day};
}

void TellBlockFailed(unsigned address) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "%03XH", address & 0xFFFFu);
  Host().ShowMessage(std::string(Text(Tx::LogbookBlockFailed)) + hex + std::string(Text(Tx::LogbookBlockFailedEnd)));
}

// Reads the instrument's E2 bytes [first, first + count) in whole blocks
// into `out`; false after telling the user which block failed.
bool ReadInstrumentBytes(unsigned first, std::size_t count, uint8_t* out) {
  for (std::size_t done = 0; done < count; done += kTransferBlockSize) {
    const unsigned address = static_cast<unsigned>(first + done);
    if (!ReadBlock(address, out + done)) {
      TellBlockFailed(address);
      return false;
    }
  }
  return true;
}

}  // namespace

Logbook SimulatedLogbook() { return ReadLogbook(E2Store.E2Image, Clock.ClockRam, Today()); }

bool DownloadLogbook(Logbook& book) {
  // One transfer at a time; a menu event inside another one's waits starts
  // none.
  if (PanelTransfer.Busy) return false;
  PanelTransfer.Busy = 1;
  struct Release {
    ~Release() { PanelTransfer.Busy = 0; }
  } release;
  if (!CheckInstrument()) return false;
  HostPort& host = Host();
  host.StatusClear();
  host.StatusShow();

  // The instrument keeps its settings behind a 4-byte header: its address of
  // an image offset is 4 more.
  const unsigned optionsAddress = FieldOffset(kOptionBitsField) + kInstrumentHeaderSize;
  const unsigned optionsBlock = optionsAddress & ~static_cast<unsigned>(kTransferBlockSize - 1);
  uint8_t options[2 * kTransferBlockSize];
  if (!ReadInstrumentBytes(optionsBlock, sizeof options, options)) return false;

  uint8_t log[kLogBytes];
  if (!ReadInstrumentBytes(kLogStart + kInstrumentHeaderSize, kLogBytes, log)) return false;
  host.StatusHide();

  Logbook read;
  read.flights = ReadFlightLog(log, Today());
  read.units = UnitsFromOptionBits(ReadLe32(options + (optionsAddress - optionsBlock)));
  read.engine.known = false;
  book = std::move(read);
  return true;
}

}  // namespace kelva
