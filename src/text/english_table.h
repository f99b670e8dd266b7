// The English text table: one entry per text identifier, in identifier order,
// and the identifiers' names (for messages about a table entry).
#pragma once

#include <cstddef>
#include <string_view>

#include "text/texts.h"

namespace kelva {

inline constexpr std::size_t kTextCount = static_cast<std::size_t>(Tx::Count);

inline constexpr std::string_view kEnglishTexts[] = {
#define KELVA_TEXT(id, text) std::string_view(text, sizeof(text) - 1),
#include "text/english/all.inc"
#undef KELVA_TEXT
};
static_assert(sizeof(kEnglishTexts) / sizeof(kEnglishTexts[0]) == kTextCount,
              "every text identifier has an English text");

inline constexpr const char* kTextNames[] = {
#define KELVA_TEXT(id, text) #id,
#include "text/english/all.inc"
#undef KELVA_TEXT
};

}  // namespace kelva
