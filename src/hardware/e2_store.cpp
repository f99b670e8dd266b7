#include "hardware/e2_store.h"

#include <cstring>
#include <string>
#include <vector>

#include "hardware/host_port.h"
#include "instrument/core/settings.h"

namespace kelva {

E2StoreState E2Store;

namespace {

void WriteImageFile(const std::string& path, const uint8_t* image) {
  if (!Host().WriteFile(path, image, kE2Size)) ReportFileError(path);
}

void WriteE2File() {
  // A file that could not be loaded nor moved aside is left as it is.
  if (E2Store.FileBlocked) return;
  WriteImageFile(Host().ProgramFolder() + "e2.rom", E2Store.E2Image);
}

void BuildImage(const Settings& source, uint8_t* image) {
  std::memset(image, 0xFF, kE2Size);
  uint16_t offset = 0;
  for (int i = 0; i < kFieldCount; ++i) {
    std::memcpy(image + offset, FieldBytes(source, i), E2FieldTable[i].length);
    offset = static_cast<uint16_t>(offset + E2FieldTable[i].length);
  }
}

void BuildFactoryImage(uint8_t* image) {
  Settings defaults = kFactorySettings;
  defaults.E2AltScale = Cfg.E2AltScale;  // field 27 takes the current value
  BuildImage(defaults, image);
}

}  // namespace

void ResetE2Store() { E2Store = E2StoreState{}; }

void LoadE2File() {
  bool blocked = false;
  LoadImageFile("e2.rom", E2Store.E2Image, kE2Size, blocked);
  if (blocked) E2Store.FileBlocked = true;
}

void E2LoadAll() {
  for (int i = 0; i < kFieldCount; ++i)
    std::memcpy(FieldBytes(Cfg, i), E2Store.E2Image + FieldOffset(i), E2FieldTable[i].length);
}

void E2StoreAll() {
  for (int i = 0; i < kFieldCount; ++i)
    std::memcpy(E2Store.E2Image + FieldOffset(i), FieldBytes(Cfg, i), E2FieldTable[i].length);
  WriteE2File();
}

void E2StoreField(int index, const void* source, uint16_t length) {
  uint16_t offset = FieldOffset(index);
  if (offset + length > kE2Size) length = static_cast<uint16_t>(kE2Size - offset);
  std::memcpy(E2Store.E2Image + offset, source, length);
  WriteE2File();
}

void E2StoreAt(uint16_t offset, const void* source, uint8_t length) {
  std::size_t n = length;
  if (offset >= kE2Size) return;
  if (offset + n > kE2Size) n = kE2Size - offset;
  std::memcpy(E2Store.E2Image + offset, source, n);
  WriteE2File();
}

uint8_t E2ReadByte(uint16_t offset) { return E2Store.E2Image[offset % kE2Size]; }

void E2ReadRecord(uint16_t offset, uint8_t* record16) {
  for (int i = 0; i < 16; ++i) record16[i] = E2Store.E2Image[(offset + i) % kE2Size];
}

uint16_t FieldToBuffer(int index) {
  uint8_t length = E2FieldTable[index].length;
  std::memcpy(E2Store.FieldBuffer, FieldBytes(Cfg, index), length);
  return length;
}

void BufferToField(int index) {
  std::memcpy(FieldBytes(Cfg, index), E2Store.FieldBuffer, E2FieldTable[index].length);
}

void SaveCurrentE2() {
  BuildImage(Cfg, E2Store.BuiltImage);
  E2Store.E2UsedLength = kE2UsedLength;
  WriteImageFile("CurrentE2.bin", E2Store.BuiltImage);
}

void BuildDefaultE2(bool noFile) {
  BuildFactoryImage(E2Store.BuiltImage);
  E2Store.E2UsedLength = kE2UsedLength;
  if (!noFile) WriteImageFile("e2.rom", E2Store.BuiltImage);
}

bool WriteFactoryE2(const char* path) {
  BuildDefaultE2(true);
  return Host().WriteFile(path, E2Store.BuiltImage, kE2Size);
}

}  // namespace kelva
