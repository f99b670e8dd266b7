/*
 * Writes one item's variant into its options byte in Cfg, using page 1's bits 1..3 or page 2's
 * bits 5..7 as Core.CurrentPage chooses.
 */
#include "instrument/core/item_options.h"

#include "instrument/core/firmware.h"
#include "instrument/core/settings.h"

namespace kelva {
namespace {

bool ValidItem(int item) { return item >= 0 && item < kNumberOfItems; }

}  // namespace

void SetItemVariant(int item, uint8_t variant) {
  if (!ValidItem(item)) return;
  uint8_t& options = Cfg.E2ItemOptions[item];
  // Example: variant 5 on page 2 with options 0x11 gives (0x11 & 0x1F) | 0xA0 = 0xB1.
  if (Core.CurrentPage == 0)
    options = static_cast<uint8_t>((options & 0xF1) | ((variant & 7) << 1));
  else
    options = static_cast<uint8_t>((options & 0x1F) | ((variant & 7) << 5));
}

}  // namespace kelva
