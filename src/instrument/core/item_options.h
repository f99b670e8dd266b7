// The options byte of each screen item, read for the current page
// (Core.CurrentPage): bit 0 shown on page 1 and bits 1..3 its variant, bit 4
// shown on page 2 and bits 5..7 its variant.
#pragma once

#include <cstdint>

#include "instrument/core/firmware.h"
#include "instrument/core/settings.h"

namespace kelva {

// Item numbers outside 0..78 are never shown and have variant 0. Read by
// every item at every refresh: inline.
inline bool ItemShown(int item) {
  if (item < 0 || item >= kNumberOfItems) return false;
  const uint8_t options = Cfg.E2ItemOptions[item];
  return Core.CurrentPage == 0 ? (options & 0x01) != 0 : (options & 0x10) != 0;
}

inline uint8_t ItemVariant(int item) {
  if (item < 0 || item >= kNumberOfItems) return 0;
  const uint8_t options = Cfg.E2ItemOptions[item];
  return static_cast<uint8_t>(Core.CurrentPage == 0 ? (options >> 1) & 7 : (options >> 5) & 7);
}
// Replaces the current page's variant bits, keeping the other page's bits.
void SetItemVariant(int item, uint8_t variant);

}  // namespace kelva
