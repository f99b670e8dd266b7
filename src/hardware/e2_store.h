// The instrument's 4096-byte E2 (EEPROM) store, kept in memory and written to
// "e2.rom" in the program folder by every store. The 65 settings fields lie
// packed from offset 0; the flight log keeps 16-byte records from 768 upward.
#pragma once

#include <cstdint>

namespace kelva {

constexpr int kE2Size = 4096;

struct E2StoreState {
  uint8_t E2Image[kE2Size] = {};
  uint8_t BuiltImage[kE2Size] = {};  // images built by SaveCurrentE2 / BuildDefaultE2
  uint8_t FieldBuffer[256] = {};     // one field in transit (panel exchange)
  uint16_t E2UsedLength = 573;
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

void E2LoadAll();
void E2StoreAll();
void E2StoreField(int index, const void* source, uint16_t length);
void E2StoreAt(uint16_t offset, const void* source, uint8_t length);
uint8_t E2ReadByte(uint16_t offset);
void E2ReadRecord(uint16_t offset, uint8_t* record16);
uint16_t FieldToBuffer(int index);
void BufferToField(int index);
// Builds the image of the current working variables and writes
// "CurrentE2.bin" to the current working directory.
void SaveCurrentE2();
// Builds the factory image; unless noFile, writes it as "e2.rom" to the
// current working directory (the development tool's output).
void BuildDefaultE2(bool noFile);
// The factory image of BuildDefaultE2, written to a chosen path (generator).
bool WriteFactoryE2(const char* path);

}  // namespace kelva
