/*
 * Emulates the clock chip's 256-byte RAM. Each read first refreshes the time registers 2..6 from
 * the host's local time in BCD. Writes go straight into the RAM, and the whole RAM is loaded from
 * and saved to RTC.ram.
 */
#include "hardware/clock_chip.h"

#include <cstring>
#include <string>
#include <vector>

#include "hardware/host_port.h"

namespace kelva {

ClockChipState Clock;

void ResetClockChip() { Clock = ClockChipState{}; }

// Two decimal digits go into one byte, with the tens in the high nibble: 47 gives 4*16+7 = 0x47.
// Only 0..99 fit.
uint8_t ToBcd(int v) { return static_cast<uint8_t>((v / 10) * 16 + (v % 10)); }

void ClockRead(void* destination, uint8_t offset, uint8_t count) {
  LocalDateTime now = Host().LocalTime();
  Clock.ClockRam[0] = 0;
  Clock.ClockRam[1] = 0;
  Clock.ClockRam[2] = ToBcd(now.second);
  Clock.ClockRam[3] = ToBcd(now.minute);
  Clock.ClockRam[4] = ToBcd(now.hour);
  // The day register's top two bits carry the year modulo 4: a year with remainder 2 and day 15
  // gives 0x80 | 0x15 = 0x95.
  Clock.ClockRam[5] = static_cast<uint8_t>(ToBcd(now.day) | ((now.year % 4) * 64));
  Clock.ClockRam[6] = ToBcd(now.month);
  uint8_t* out = static_cast<uint8_t*>(destination);
  // Offsets wrap at 256, so a read running past the end continues at byte 0.
  for (int i = 0; i < count; ++i) out[i] = Clock.ClockRam[(offset + i) & 0xFF];
}

void ClockWrite(const void* source, uint8_t offset, uint8_t count) {
  const uint8_t* in = static_cast<const uint8_t*>(source);
  for (int i = 0; i < count; ++i) Clock.ClockRam[(offset + i) & 0xFF] = in[i];
}

void LoadClockFile() {
  bool blocked = false;
  LoadImageFile("RTC.ram", Clock.ClockRam, sizeof Clock.ClockRam, blocked);
  if (blocked) Clock.FileBlocked = true;
}

void SaveClockFile() {
  if (Clock.FileBlocked) return;
  const std::string path = Host().ProgramFolder() + "RTC.ram";
  WriteStoreFile(path, Clock.ClockRam, sizeof Clock.ClockRam);
}

}  // namespace kelva
