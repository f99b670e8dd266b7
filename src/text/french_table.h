// The French text table. Its fragments (text/french/*.inc) name each text by
// its identifier, in any order:
//   KELVA_TEXT(id, "texte")       a translation of exactly the English text's
//                                 byte length (blanks fill, abbreviations fit);
//   KELVA_FREE_TEXT(id, "texte")  a translation whose length may differ: texts
//                                 of the desktop program around the instrument
//                                 (status bar, About, zoom, replay and live
//                                 data, file and link messages) that hold no
//                                 fixed place on a screen or in a caption;
//   KELVA_KEPT(id)                the English text, kept on purpose.
// Instrument texts (everything the LCD shows) use only the characters of the
// instrument's fonts: printable ASCII, no accents. Host window texts are
// Latin-1, one byte per character, so accented letters are written as \xNN
// escapes and count as one byte.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "text/english_table.h"

namespace kelva {

enum class FrenchKind : unsigned char { Missing, Fixed, Free, Kept };

struct FrenchEntry {
  std::string_view text;
  FrenchKind kind = FrenchKind::Missing;
  unsigned char count = 0;  // entries naming this identifier (1 when sound)
};

constexpr std::array<FrenchEntry, kTextCount> MakeFrenchTable() {
  std::array<FrenchEntry, kTextCount> table{};
  auto put = [&table](Tx id, std::string_view text, FrenchKind kind) {
    FrenchEntry& entry = table[static_cast<std::size_t>(id)];
    entry.text = text;
    entry.kind = kind;
    ++entry.count;
  };
#define KELVA_TEXT(id, text) put(Tx::id, std::string_view(text, sizeof(text) - 1), FrenchKind::Fixed);
#define KELVA_FREE_TEXT(id, text) put(Tx::id, std::string_view(text, sizeof(text) - 1), FrenchKind::Free);
#define KELVA_KEPT(id) put(Tx::id, kEnglishTexts[static_cast<std::size_t>(Tx::id)], FrenchKind::Kept);
#include "text/french/all.inc"
#undef KELVA_TEXT
#undef KELVA_FREE_TEXT
#undef KELVA_KEPT
  return table;
}

inline constexpr std::array<FrenchEntry, kTextCount> kFrenchTable = MakeFrenchTable();

}  // namespace kelva
