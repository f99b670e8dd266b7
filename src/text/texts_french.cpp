// The French edition's texts. A text without a French entry (a new English
// text not yet translated) shows in English; the text table test names it.
#include "text/french_table.h"

namespace kelva {

std::string_view Text(Tx id) {
  const FrenchEntry& entry = kFrenchTable[static_cast<std::size_t>(id)];
  return entry.kind == FrenchKind::Missing ? kEnglishTexts[static_cast<std::size_t>(id)] : entry.text;
}

}  // namespace kelva
