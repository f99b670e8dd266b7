// The English edition's texts. Linked into the English programs; the French
// programs link texts_french.cpp in its place.
#include "text/english_table.h"

namespace kelva {

std::string_view Text(Tx id) { return kEnglishTexts[static_cast<std::size_t>(id)]; }

}  // namespace kelva
