// The built-in engine presets of the engine quick select: per engine choice
// and page, the recommended engine monitor settings and a layout script that
// places the engine items on that page.
#pragma once

#include <cstdint>

#include "text/texts.h"

namespace kelva {

constexpr int kEngineChoiceCount = 9;
// The last choice, "Hide all engine items", carries no settings.
constexpr int kHideAllEngineItems = 8;
// The engine items every preset script addresses, in script order.
constexpr int kEngineItemCount = 11;
constexpr uint8_t kEngineItemOrder[kEngineItemCount] = {3, 4, 5, 9, 10, 11, 12, 6, 7, 8, 13};
// The settings block: the bytes of the engine monitor fields 41..53 (E2
// offsets 128..151), little-endian like the E2 image.
constexpr int kEngineSettingsBytes = 24;
constexpr int kEngineSettingsFirstField = 41;
constexpr int kEngineSettingsLastField = 53;
// Item count, eleven entries of up to four bytes, label count.
constexpr int kEngineScriptMax = 1 + kEngineItemCount * 4 + 1;

struct EnginePreset {
  uint8_t flag;  // 0: no settings block
  uint8_t settings[kEngineSettingsBytes];
  uint8_t script[kEngineScriptMax];
};

// The preset of an engine choice (0..8) for page 1 or 2.
const EnginePreset& EnginePresetFor(int choice, int page);
// The name of an engine choice as the quick select lists it.
Tx EngineChoiceName(int choice);

}  // namespace kelva
