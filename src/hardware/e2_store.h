// The instrument's 4096-byte E2 (EEPROM) store as bytes: kept in memory and
// written to "e2.rom" in the program folder by every store. What the bytes
// mean is the business of the layers above (the settings fields packed from
// offset 0, instrument/core/settings_store; the flight log's 16-byte records
// from 768 upward).
#pragma once

#include <cstddef>
#include <cstdint>

namespace kelva {

constexpr int kE2Size = 4096;

struct E2StoreState {
  uint8_t E2Image[kE2Size] = {};
  // "e2.rom" could not be loaded nor moved aside: it is never written.
  bool FileBlocked = false;
};
extern E2StoreState E2Store;

void ResetE2Store();

// Loads "e2.rom" from the program folder when it exists. A file that cannot
// be loaded whole is reported and moved aside (LoadImageFile): a shorter or
// unreadable one leaves the image as it was, a longer one gives its first
// 4096 bytes.
void LoadE2File();

// Writes the whole image to "e2.rom"; a failure is reported. Nothing is
// written while FileBlocked is set.
void WriteE2File();
// Copies bytes into the image at `offset` (cut at its end), then writes the
// file.
void E2StoreBytes(uint16_t offset, const void* source, std::size_t length);
void E2StoreAt(uint16_t offset, const void* source, uint8_t length);
uint8_t E2ReadByte(uint16_t offset);
void E2ReadRecord(uint16_t offset, uint8_t* record16);

}  // namespace kelva
