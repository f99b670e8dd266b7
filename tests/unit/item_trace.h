// For the item tests: places items on page 1; DisplayTrace records what the
// item routines write.
#pragma once

#include <string>

#include "display_trace.h"
#include "instrument/core/firmware.h"
#include "instrument/core/settings.h"

namespace kelva::testing {

// Shows an item on page 1 at column x, row y with the given variant.
inline void PlaceItem(int item, uint8_t x, uint8_t y, uint8_t variant = 0) {
  Cfg.E2ItemOptions[item] = static_cast<uint8_t>(0x01 | (variant << 1));
  Cfg.E2ItemLocation1[item] = TItemLocation{x, y};
  Core.CurrentPage = 0;
}

inline std::string Sym(int code) { return std::string(1, static_cast<char>(code)); }

}  // namespace kelva::testing
