/*
 * Copies the 65 settings fields between Cfg and E2Store.E2Image one at a time through
 * E2FieldTable, and builds whole images from Cfg or from the factory settings. Every build writes
 * into SettingsStore.BuiltImage, so each build replaces the one before it.
 */
#include "instrument/core/settings_store.h"

#include <cstring>
#include <string>

#include "hardware/host_port.h"
#include "instrument/core/settings.h"

namespace kelva {

SettingsStoreState SettingsStore;

void ResetSettingsStore() { SettingsStore = SettingsStoreState{}; }

namespace {

void WriteImageFile(const std::string& path, const uint8_t* image) {
  if (!Host().WriteFile(path, image, kE2Size)) ReportFileError(path);
}

// Fields in order from offset 0; the rest of the image erased (0xFF).
void BuildImage(const Settings& source, uint8_t* image) {
  // Bytes past the 573 of the fields stay 0xFF. This also marks every flight-log entry as free, so
  // a built image carries an empty log.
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

void E2LoadAll() {
  for (int i = 0; i < kFieldCount; ++i)
    std::memcpy(FieldBytes(Cfg, i), E2Store.E2Image + FieldOffset(i), E2FieldTable[i].length);
}

void E2StoreAll() {
  for (int i = 0; i < kFieldCount; ++i)
    std::memcpy(E2Store.E2Image + FieldOffset(i), FieldBytes(Cfg, i), E2FieldTable[i].length);
  // The file is written once, after every field is in the image.
  WriteE2File();
}

void E2StoreField(int index, const void* source, uint16_t length) {
  E2StoreBytes(FieldOffset(index), source, length);
}

uint16_t FieldToBuffer(int index) {
  uint8_t length = E2FieldTable[index].length;
  // The longest field is 158 bytes, which fits the 256-byte buffer.
  std::memcpy(SettingsStore.FieldBuffer, FieldBytes(Cfg, index), length);
  return length;
}

void BufferToField(int index) {
  std::memcpy(FieldBytes(Cfg, index), SettingsStore.FieldBuffer, E2FieldTable[index].length);
}

bool SaveCurrentE2() {
  BuildImage(Cfg, SettingsStore.BuiltImage);
  SettingsStore.E2UsedLength = kE2UsedLength;
  const std::string path = Host().ProgramFolder() + "CurrentE2.bin";
  if (Host().WriteFile(path, SettingsStore.BuiltImage, kE2Size)) return true;
  ReportFileError(path);
  return false;
}

void BuildDefaultE2(bool noFile) {
  BuildFactoryImage(SettingsStore.BuiltImage);
  SettingsStore.E2UsedLength = kE2UsedLength;
  if (!noFile) WriteImageFile("e2.rom", SettingsStore.BuiltImage);
}

bool WriteFactoryE2(const char* path) {
  // The image is built without writing e2.rom. On a failed write this returns false but, unlike
  // SaveCurrentE2, calls no ReportFileError.
  BuildDefaultE2(true);
  return Host().WriteFile(path, SettingsStore.BuiltImage, kE2Size);
}

}  // namespace kelva
