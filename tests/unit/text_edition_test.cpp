// The French text table against the English one, entry by entry: every text
// has a French entry, each fixed-length translation keeps the English byte
// length, instrument texts stay within the instrument's fonts, and the parts
// of a text the program relies on (accelerators, file patterns, leading
// blanks, control codes) survive the translation.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "text/english_table.h"
#include "text/french_table.h"

namespace kelva {
namespace {

// Texts the instrument draws on its LCD.
constexpr Tx kInstrumentTexts[] = {
#define KELVA_TEXT(id, text) Tx::id,
#include "text/english/core.inc"
#include "text/english/display.inc"
#include "text/english/menus.inc"
#undef KELVA_TEXT
};

bool IsInstrumentText(std::size_t index) {
  return std::find(std::begin(kInstrumentTexts), std::end(kInstrumentTexts), static_cast<Tx>(index)) !=
         std::end(kInstrumentTexts);
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Menu accelerators: '&' before a letter ("&&" is a plain ampersand).
int Accelerators(std::string_view text) {
  int count = 0;
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    if (text[i + 1] != ' ') ++count;
  }
  return count;
}

// Control codes (below a blank) with their positions from the end.
std::vector<std::pair<std::size_t, char>> ControlCodes(std::string_view text) {
  std::vector<std::pair<std::size_t, char>> codes;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (static_cast<unsigned char>(text[i]) < 0x20) codes.emplace_back(text.size() - i, text[i]);
  return codes;
}

TEST(FrenchEdition, EveryTextHasExactlyOneFrenchEntry) {
  for (std::size_t i = 0; i < kTextCount; ++i) {
    EXPECT_NE(kFrenchTable[i].kind, FrenchKind::Missing)
        << kTextNames[i] << " " << Quoted(kEnglishTexts[i])
        << " has no French entry: add KELVA_TEXT, KELVA_FREE_TEXT or KELVA_KEPT to src/text/french/";
    EXPECT_LE(kFrenchTable[i].count, 1) << kTextNames[i] << " has " << int(kFrenchTable[i].count)
                                        << " French entries";
  }
}

TEST(FrenchEdition, FixedTranslationsKeepTheEnglishByteLength) {
  for (std::size_t i = 0; i < kTextCount; ++i) {
    const FrenchEntry& french = kFrenchTable[i];
    if (french.kind == FrenchKind::Fixed) {
      EXPECT_EQ(french.text.size(), kEnglishTexts[i].size())
          << kTextNames[i] << ": " << Quoted(french.text) << " for " << Quoted(kEnglishTexts[i])
          << " (pad with blanks or abbreviate)";
    }
    // Whatever the instrument shows keeps its place on the LCD.
    if (IsInstrumentText(i)) {
      EXPECT_NE(french.kind, FrenchKind::Free) << kTextNames[i] << " is an instrument text: its length is fixed";
    }
  }
}

TEST(FrenchEdition, MainCaptionIs44CharactersInBothEditions) {
  const auto index = static_cast<std::size_t>(Tx::MainCaption);
  EXPECT_EQ(kEnglishTexts[index].size(), 44u);
  EXPECT_EQ(kFrenchTable[index].text.size(), 44u);
  EXPECT_NE(kFrenchTable[index].text, kEnglishTexts[index]);
}

TEST(FrenchEdition, InstrumentTextsUseOnlyTheInstrumentFonts) {
  // The LCD fonts hold printable ASCII (and the control codes the English
  // texts carry): no accented letters.
  for (std::size_t i = 0; i < kTextCount; ++i) {
    if (!IsInstrumentText(i)) continue;
    for (const char c : kFrenchTable[i].text) {
      const auto byte = static_cast<unsigned char>(c);
      const bool printable = byte >= 0x20 && byte <= 0x7E;
      EXPECT_TRUE(printable || kEnglishTexts[i].find(c) != std::string_view::npos)
          << kTextNames[i] << ": " << Quoted(kFrenchTable[i].text) << " has byte " << int(byte)
          << ", which the instrument cannot draw";
    }
  }
}

TEST(FrenchEdition, TranslationsKeepWhatTheProgramReliesOn) {
  for (std::size_t i = 0; i < kTextCount; ++i) {
    const std::string_view english = kEnglishTexts[i];
    const std::string_view french = kFrenchTable[i].text;
    if (kFrenchTable[i].kind == FrenchKind::Missing) continue;
    const char* name = kTextNames[i];
    // A menu entry keeps its accelerator letter.
    EXPECT_EQ(Accelerators(french), Accelerators(english)) << name << ": " << Quoted(french);
    // A file dialog filter keeps its patterns after the description.
    const std::size_t bar = english.find('|');
    if (bar != std::string_view::npos) {
      ASSERT_NE(french.find('|'), std::string_view::npos) << name << ": " << Quoted(french);
      EXPECT_EQ(french.substr(french.find('|')), english.substr(bar)) << name;
    }
    // A fragment that follows another text keeps the blank between them.
    if (!english.empty() && english.front() == ' ') {
      EXPECT_TRUE(!french.empty() && french.front() == ' ') << name << ": " << Quoted(french);
    }
    // Control codes (a special glyph at the end of a caption) stay in place.
    EXPECT_EQ(ControlCodes(french), ControlCodes(english)) << name << ": " << Quoted(french);
  }
}

}  // namespace
}  // namespace kelva
