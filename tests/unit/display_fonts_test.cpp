// Fonts, the start-up logo and the display driver's small helpers.
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "display_test_util.h"

namespace kelva {
namespace {

using display_test::DisplayFixture;
using display_test::RowBits;
using display_test::TextBits;
using display_test::TextPixelsNotBackground;

// ---------------------------------------------------------------------------
// Fonts.

struct GlyphExample {
  // Row bytes of one glyph; rows is 8 for the text font and 7 for the small font.
  const char* name;
  const uint8_t* glyph;
  int rows;
  uint8_t expected[8];
};

// Every font table here starts at the space, so a character's glyph is at index c - 0x20.
TEST(Fonts, KeepTheEstablishedLetterAAndDigitZero) {
  const GlyphExample examples[] = {
      {"text A", TextFont['A' - 0x20], 8, {0x38, 0x6C, 0xC6, 0xC6, 0xFE, 0xC6, 0xC6, 0x00}},
      {"text 0", TextFont['0' - 0x20], 8, {0x7C, 0xC6, 0xC6, 0xC6, 0xC6, 0xC6, 0x7C, 0x00}},
      {"small A", SmallFont['A' - 0x20], 7, {0x38, 0x44, 0x44, 0x7C, 0x44, 0x44, 0x44}},
      {"small 0", SmallFont['0' - 0x20], 7, {0x38, 0x44, 0x44, 0x44, 0x44, 0x44, 0x38}},
  };
  for (const GlyphExample& e : examples)
    for (int r = 0; r < e.rows; ++r) EXPECT_EQ(e.glyph[r], e.expected[r]) << e.name << " row " << r;
}

TEST(Fonts, TextGlyphsLeaveTheGapColumnAndOnlyDescendersReachRowSeven) {
  const std::string descenders = ",;Q_gjpqy";
  for (int c = 0x20; c <= 0x7F; ++c) {
    const uint8_t* g = TextFont[c - 0x20];
    // Bit 0 is the right column and stays clear in every row as the gap between characters. Row 7
    // is inked only for the listed descenders, and only the space has no pixel at all.
    for (int r = 0; r < 8; ++r) EXPECT_EQ(g[r] & 0x01, 0) << std::hex << c;
    const bool descender = descenders.find(static_cast<char>(c)) != std::string::npos;
    EXPECT_EQ(g[7] != 0, descender) << std::hex << c;
    int pixels = 0;
    for (int r = 0; r < 8; ++r) pixels += __builtin_popcount(g[r]);
    EXPECT_EQ(pixels == 0, c == ' ') << std::hex << c;
  }
}

TEST(Fonts, SmallGlyphsUseFivePixelsInBitsSixToTwo) {
  for (int c = 0x20; c <= 0x7E; ++c) {
    int pixels = 0;
    for (int r = 0; r < 7; ++r) {
      // Mask 0x83 covers bits 7, 1 and 0, so each row may use only bits 6 to 2, which is five
      // columns.
      EXPECT_EQ(SmallFont[c - 0x20][r] & 0x83, 0) << std::hex << c;
      pixels += __builtin_popcount(SmallFont[c - 0x20][r]);
    }
    EXPECT_EQ(pixels == 0, c == ' ') << std::hex << c;
  }
}

// Cell k has its k leftmost columns set on rows 1 to 6, up to 7 columns (0xFE) for k 7 and 8; rows
// 0 and 7 stay empty.
TEST(Fonts, BarCellsFillFromTheLeftUpToSevenColumns) {
  const uint8_t rows[9] = {0x00, 0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE, 0xFE};
  for (int k = 0; k <= 8; ++k) {
    EXPECT_EQ(BarFont[k][0], 0) << k;
    EXPECT_EQ(BarFont[k][7], 0) << k;
    for (int r = 1; r <= 6; ++r) EXPECT_EQ(BarFont[k][r], rows[k]) << k << " row " << r;
  }
}

// Rows of big symbol k as 16-pixel strings, assembled from its quarters.
std::string BigRow(int k, int row) {
  // Symbol k is four 8 x 8 cells starting at 4k. Cells 4k and 4k + 1 hold rows 0 to 7, and cells
  // 4k + 2 and 4k + 3 hold rows 8 to 15, each row read as left cell then right cell. Row 8 of
  // symbol 0 is row 0 of cells 2 and 3.
  const int half = row < 8 ? 0 : 2;
  return RowBits(BigDigitFont[4 * k + half][row % 8]) + RowBits(BigDigitFont[4 * k + half + 1][row % 8]);
}

TEST(Fonts, BigSymbolsOccupyTheirRows) {
  struct Rows {
    int k, first, last;
  };
  // Symbols 0, 1, 4, 7 and 9 use all 16 rows. Symbol 10 uses only rows 7 to 9, symbol 11 rows 11
  // to 15, and symbol 12 rows 2 to 14.
  const Rows cases[] = {{0, 0, 15}, {1, 0, 15}, {4, 0, 15}, {7, 0, 15}, {9, 0, 15},
                        {10, 7, 9}, {11, 11, 15}, {12, 2, 14}};
  for (const Rows& c : cases) {
    for (int row = 0; row < 16; ++row) {
      const bool inked = BigRow(c.k, row).find('#') != std::string::npos;
      EXPECT_EQ(inked, row >= c.first && row <= c.last) << "symbol " << c.k << " row " << row;
    }
  }
  // Strokes four pixels wide: the sides of the zero, the bar of the minus.
  EXPECT_EQ(BigRow(0, 8), ".####......####.");
  // The first run of twelve inked pixels starts at column 2 of row 8.
  EXPECT_EQ(BigRow(10, 8).find("############"), 2u);
}

TEST(Fonts, EverySymbolCellIsDrawnExceptTheEmptyHalfOfFF) {
  // Symbol codes 0x90 to 0xB2 map to SymbolFont[c - 0x90], and only 0x93 is blank.
  for (int c = 0x90; c <= 0xB2; ++c) {
    int pixels = 0;
    for (int r = 0; r < 8; ++r) pixels += __builtin_popcount(SymbolFont[c - 0x90][r]);
    EXPECT_EQ(pixels == 0, c == 0x93) << std::hex << c;
  }
}

// ---------------------------------------------------------------------------
// Start-up logo.

using DisplayLogo = DisplayFixture;

// Inks the 120 logo rows inside the margin, so the tests can see which pixels the logo clears and
// which it leaves.
void PaintLogoRowsBlack() {
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < kLcdWidth; ++x) Lcd.TextLayer[y + kLcdMargin][x + kLcdMargin] = kBlack;
}

// Replaces any previous file with the given bytes and zeros behind them. LogoLoaded makes DrawLogo
// use this buffer instead of the built-in logo.
void LoadLogo(std::initializer_list<uint8_t> bytes) {
  std::fill(std::begin(Lcd.LogoBuffer), std::end(Lcd.LogoBuffer), 0);
  std::copy(bytes.begin(), bytes.end(), Lcd.LogoBuffer);
  Lcd.LogoLength = static_cast<uint16_t>(bytes.size());
  Lcd.LogoLoaded = 1;
}

TEST_F(DisplayLogo, BuiltInLogoCodesAllLinesWithinItsSize) {
  static_assert(sizeof BuiltInLogo == 1450, "");
  // Walks the format as the tests use it: a line is either a single 0 byte, or records ended by a
  // 0. A record's low 7 bits count bytes; with bit 7 set, that many picture bytes follow, and
  // otherwise that many blank bytes are meant. For example, 0x81 0xF0 is one picture byte.
  std::size_t p = 0;
  for (int line = 0; line < 120; ++line) {
    ASSERT_LT(p, sizeof BuiltInLogo) << "line " << line;
    if (BuiltInLogo[p] == 0) {
      ++p;
      continue;
    }
    int bytes = 0;
    while (p < sizeof BuiltInLogo && BuiltInLogo[p] != 0) {
      const uint8_t b = BuiltInLogo[p++];
      const int n = b & 0x7F;
      bytes += n;
      if (b & 0x80) p += n;
    }
    ASSERT_LT(p, sizeof BuiltInLogo) << "line " << line << " has no end";
    ++p;
    // 40 bytes are 320 pixels, one full row.
    EXPECT_LE(bytes, 40) << "line " << line;
  }
  // The 120 lines use the 1450 bytes exactly, with nothing left over.
  EXPECT_EQ(p, sizeof BuiltInLogo);
}

TEST_F(DisplayLogo, BuiltInLogoDrawsOnTheUpperHalfOnly) {
  Lcd.LogoLoaded = 0;
  DrawLogo();
  int black = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < kLcdWidth; ++x) black += TextPixel(x, y) == kBlack;
  EXPECT_GT(black, 1000);
  // Every non-background pixel on the whole screen must be one of those counted in rows 0 to 119.
  EXPECT_EQ(TextPixelsNotBackground(), black);
}

TEST_F(DisplayLogo, FileOfEmptyLinesLeavesTheRowsBackground) {
  PaintLogoRowsBlack();
  LoadLogo(std::initializer_list<uint8_t>{});
  // LoadLogo set the length to 0; raising it to 120 makes DrawLogo read 120 bytes of the zeroed
  // buffer, each one an empty line.
  Lcd.LogoLength = 120;  // 120 zero bytes
  DrawLogo();
  EXPECT_EQ(TextPixelsNotBackground(), 0);
}

TEST_F(DisplayLogo, RecordsRepeatRowsRunOnAndLeaveTheRestOfTheRow) {
  PaintLogoRowsBlack();
  LoadLogo({
      0x81, 0xF0, 0x00,        // row 0: one picture byte
      0x00,                    // row 1: repeats row 0
      0x02, 0x81, 0x0F, 0x00,  // row 2: two blank bytes, one picture byte
      0x28, 0x81, 0xAA, 0x00,  // row 3: a full blank row, then one byte into row 4
      0x80, 0x00,              // row 4: an empty literal; the row keeps what it has
  });                          // rows 5..: past the data, empty lines repeat row 4
  // Bytes that no record reaches keep the black painted before, which is the rest string.
  DrawLogo();
  const std::string rest(16, '#');
  EXPECT_EQ(TextBits(0, 0, 24), "####...." + rest);
  EXPECT_EQ(TextBits(0, 1, 24), "####...." + rest);
  EXPECT_EQ(TextBits(0, 2, 32), std::string(16, '.') + "....####" + std::string(8, '#'));
  EXPECT_EQ(TextBits(0, 3, 320), std::string(320, '.'));
  EXPECT_EQ(TextBits(0, 4, 24), "#.#.#.#." + rest);
  EXPECT_EQ(TextBits(0, 119, 24), "#.#.#.#." + rest);
  // Row 120 lies below the logo and stays background.
  EXPECT_EQ(TextBits(0, 120, 8), "........");
}

TEST_F(DisplayLogo, InverseTextAppliesToTheLogoBytes) {
  LoadLogo({0x01, 0x81, 0xF0, 0x00});
  Lcd.InverseText = 1;
  DrawLogo();
  // Both the blank byte and the picture byte 0xF0 are inverted, giving eight black pixels and then
  // ....####.
  EXPECT_EQ(TextBits(0, 0, 16), "########....####");
}

TEST_F(DisplayLogo, DamagedFileStaysInsideTheAddressSpace) {
  // Every byte is 0xFF, a record of 127 picture bytes of 0xFF, and LogoLength is set far past the
  // data. The drawing must still end, with the first byte of row 0 and the last byte of row 239
  // inked.
  std::fill(std::begin(Lcd.LogoBuffer), std::end(Lcd.LogoBuffer), 0xFF);  // no line ever ends
  Lcd.LogoLength = 10000;
  Lcd.LogoLoaded = 1;
  DrawLogo();
  EXPECT_EQ(TextBits(0, 0, 8), "########");
  EXPECT_EQ(TextBits(312, 239, 8), "########");
}

// ---------------------------------------------------------------------------
// Helpers and lamp.

using DisplayHelpers = DisplayFixture;

TEST_F(DisplayHelpers, ByteToSignedSignAndClampToRange) {
  const std::pair<uint16_t, int> bytes[] = {{0, 0}, {127, 127}, {128, -128}, {255, -1}, {256, -256}, {0x1FF, -1}};
  for (const auto& [v, expected] : bytes) EXPECT_EQ(ByteToSigned(v), expected) << v;

  // Sign gives -1, 0 or 1, also at the int32 extremes.
  const std::pair<int32_t, int> signs[] = {{-70000, -1}, {0, 0}, {5, 1}, {INT32_MIN, -1}, {INT32_MAX, 1}};
  for (const auto& [v, expected] : signs) EXPECT_EQ(Sign(v), expected) << v;

  // ClampToRange returns the value when it lies within the bounds, both included, and the last
  // argument otherwise.
  EXPECT_EQ(ClampToRange(5, 1, 9, -1), 5);
  EXPECT_EQ(ClampToRange(1, 1, 9, -1), 1);
  EXPECT_EQ(ClampToRange(9, 1, 9, -1), 9);
  EXPECT_EQ(ClampToRange(10, 1, 9, -1), -1);
  EXPECT_EQ(ClampToRange(0, 1, 9, -1), -1);
}

TEST_F(DisplayHelpers, LampGoesThroughTheHost) {
  // The lamp calls reach the host, which records each change in order.
  LampOn();
  EXPECT_TRUE(host.lamp);
  LampOff();
  EXPECT_FALSE(host.lamp);
  EXPECT_EQ(host.lampChanges, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace kelva
