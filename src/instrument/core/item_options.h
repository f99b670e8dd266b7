// The options byte of each screen item, read for the current page
// (Core.CurrentPage): bit 0 shown on page 1 and bits 1..3 its variant, bit 4
// shown on page 2 and bits 5..7 its variant.
#pragma once

#include <cstdint>

namespace kelva {

// Item numbers outside 0..78 are never shown and have variant 0.
bool ItemShown(int item);
uint8_t ItemVariant(int item);
// Replaces the current page's variant bits, keeping the other page's bits.
void SetItemVariant(int item, uint8_t variant);

}  // namespace kelva
