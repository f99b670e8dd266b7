// Names of the 79 screen items (the panel designer's list and the design-mode
// marker) and the texts of the 20 text labels, items 49..68.
#pragma once

#include <string_view>

#include "common/short_string.h"

namespace kelva {

constexpr int kFirstLabelItem = 49;
constexpr int kLabelCount = 20;

// A label text slot: a length byte and up to six characters (7 bytes).
using LabelSlot = ShortString<6>;
static_assert(sizeof(LabelSlot) == 7, "label slots are seven bytes");

// The name of item 0..78; "Unused entry" for the unused numbers. An item
// number outside 0..78 also gives "Unused entry".
std::string_view ItemName(int item);

// Label text slot n (0..19) of item 49 + n; an empty slot outside 0..19.
const LabelSlot& LabelText(int n);

}  // namespace kelva
