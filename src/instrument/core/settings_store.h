// The settings fields in the E2 image: the 65 working variables copied to and
// from their packed places at the start of the image, one field or all at
// once, and the whole images built from the working variables or the factory
// settings. The byte store and its file are below, in hardware/e2_store.
#pragma once

#include <cstdint>

#include "hardware/e2_store.h"

namespace kelva {

struct SettingsStoreState {
  uint8_t BuiltImage[kE2Size] = {};  // images built by SaveCurrentE2 / BuildDefaultE2
  uint8_t FieldBuffer[256] = {};     // one field in transit (panel exchange)
  uint16_t E2UsedLength = 573;
};
extern SettingsStoreState SettingsStore;

void ResetSettingsStore();

// Every field from the image into the working variables.
void E2LoadAll();
// Every field from the working variables into the image, then "e2.rom".
void E2StoreAll();
// One field (by number) from `source` into the image, then "e2.rom".
void E2StoreField(int index, const void* source, uint16_t length);
// One field between the working variables and FieldBuffer.
uint16_t FieldToBuffer(int index);
void BufferToField(int index);
// Builds the image of the current working variables and writes it as
// "CurrentE2.bin" to the program's data folder; false (the user told) when
// the file could not be written.
bool SaveCurrentE2();
// Builds the factory image; unless noFile, writes it as "e2.rom" to the
// current working directory (the development tool's output).
void BuildDefaultE2(bool noFile);
// The factory image of BuildDefaultE2, written to a chosen path (generator).
bool WriteFactoryE2(const char* path);

}  // namespace kelva
