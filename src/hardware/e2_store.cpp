/*
 * Keeps the E2 image in E2Store and mirrors every store to "e2.rom" at once. LoadE2File fills the
 * image and may set FileBlocked, which then stops WriteE2File for the rest of the run.
 */
#include "hardware/e2_store.h"

#include <cstring>
#include <string>
#include <vector>

#include "hardware/host_port.h"

namespace kelva {

E2StoreState E2Store;

void ResetE2Store() { E2Store = E2StoreState{}; }

void WriteE2File() {
  // A file that could not be loaded nor moved aside is left as it is.
  if (E2Store.FileBlocked) return;
  const std::string path = Host().ProgramFolder() + "e2.rom";
  WriteStoreFile(path, E2Store.E2Image, kE2Size);
}

void LoadE2File() {
  bool blocked = false;
  LoadImageFile("e2.rom", E2Store.E2Image, kE2Size, blocked);
  if (blocked) E2Store.FileBlocked = true;
}

void E2StoreBytes(uint16_t offset, const void* source, std::size_t length) {
  if (offset >= kE2Size) return;
  // A store running past the end is cut: offset 4090 with 10 bytes copies only 6.
  if (offset + length > kE2Size) length = kE2Size - offset;
  std::memcpy(E2Store.E2Image + offset, source, length);
  WriteE2File();
}

void E2StoreAt(uint16_t offset, const void* source, uint8_t length) { E2StoreBytes(offset, source, length); }

uint8_t E2ReadByte(uint16_t offset) { return E2Store.E2Image[offset % kE2Size]; }

void E2ReadRecord(uint16_t offset, uint8_t* record16) {
  // A record near the end wraps: one starting at 4088 takes its last 8 bytes from offset 0 onward.
  for (int i = 0; i < 16; ++i) record16[i] = E2Store.E2Image[(offset + i) % kE2Size];
}

}  // namespace kelva
