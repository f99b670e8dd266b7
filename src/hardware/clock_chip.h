// The clock chip: a 256-byte register file and battery-backed RAM whose time
// registers follow the host's local time. Kept in "RTC.ram".
#pragma once

#include <cstdint>

namespace kelva {

struct ClockChipState {
  uint8_t ClockRam[256] = {};
  // "RTC.ram" could not be loaded nor moved aside: it is never written.
  bool FileBlocked = false;
};
extern ClockChipState Clock;

void ResetClockChip();
uint8_t ToBcd(int v);
void ClockRead(void* destination, uint8_t offset, uint8_t count);
void ClockWrite(const void* source, uint8_t offset, uint8_t count);
// Loads "RTC.ram" when it exists (a damaged one is reported and moved aside,
// see LoadImageFile); writes it back.
void LoadClockFile();
void SaveClockFile();

}  // namespace kelva
