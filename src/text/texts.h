// The user-visible texts of the program, host and instrument alike, come from
// one text table per edition; a program links one of them (texts_english.cpp
// or texts_french.cpp), the rest of the program is the same. Code names a
// text by its identifier; the edition supplies the bytes. Every edition keeps
// the byte length of each English text (shorter translations are padded with
// blanks), so screen columns and caption widths are the same in every edition.
//
// The identifiers are listed in the English table fragments under
// text/english/*.inc as KELVA_TEXT(Identifier, "English text"); the French
// fragments under text/french/*.inc give each its French text.
#pragma once

#include <cstdint>
#include <string_view>

namespace kelva {

enum class Tx : uint16_t {
#define KELVA_TEXT(id, text) id,
#include "text/english/all.inc"
#undef KELVA_TEXT
  Count
};

// The text of the edition this program was built with.
std::string_view Text(Tx id);

}  // namespace kelva
