#include "instrument/core/item_options.h"

#include "instrument/core/firmware.h"
#include "instrument/core/settings.h"

namespace kelva {
namespace {

bool ValidItem(int item) { return item >= 0 && item < kNumberOfItems; }

}  // namespace

bool ItemShown(int item) {
  if (!ValidItem(item)) return false;
  uint8_t options = Cfg.E2ItemOptions[item];
  return Core.CurrentPage == 0 ? (options & 0x01) != 0 : (options & 0x10) != 0;
}

uint8_t ItemVariant(int item) {
  if (!ValidItem(item)) return 0;
  uint8_t options = Cfg.E2ItemOptions[item];
  return Core.CurrentPage == 0 ? (options >> 1) & 7 : (options >> 5) & 7;
}

void SetItemVariant(int item, uint8_t variant) {
  if (!ValidItem(item)) return;
  uint8_t& options = Cfg.E2ItemOptions[item];
  if (Core.CurrentPage == 0)
    options = static_cast<uint8_t>((options & 0xF1) | ((variant & 7) << 1));
  else
    options = static_cast<uint8_t>((options & 0x1F) | ((variant & 7) << 5));
}

}  // namespace kelva
