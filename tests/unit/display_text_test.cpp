// Text layer: byte addressing, the 8 x 8 text writer, the trace of text
// operations, clearing, the mini bitmap and dial copies.
#include <string>
#include <vector>

#include "display_test_util.h"
#include "display_trace.h"

namespace kelva {
namespace {

using display_test::DisplayFixture;
using display_test::RowBits;
using display_test::TextBits;
using display_test::TextPixelsNotBackground;

using DisplayText = DisplayFixture;

TEST_F(DisplayText, StartsAsBackgroundUnderATransparentGraphicsLayer) {
  EXPECT_EQ(TextPixelsNotBackground(), 0);
  for (const auto& row : Lcd.GraphLayer)
    for (uint8_t c : row) ASSERT_EQ(c, kWhite);
  EXPECT_EQ(Lcd.LogoLength, 1450);
  EXPECT_EQ(Lcd.LogoLoaded, 0);
  EXPECT_EQ(CompositePixel(0, 0), kBackground);
  EXPECT_EQ(CompositePixel(-6, 0), kWhite);  // outside the picture: not black
}

struct ByteWrite {
  uint16_t address;
  int x, y;           // where the 8 pixels land; y < 0: below the picture
  uint16_t next;
};

TEST_F(DisplayText, WriteByteAddressesRowsOfFortyBytesAndWraps) {
  const ByteWrite cases[] = {
      {39, 312, 0, 40},                // last byte of row 0, then row 1 column 0
      {10240, 0, 0, 10241},            // the memory repeats every 256 rows
      {244 * 40 + 3, 24, 244, 9764},   // below the LCD, inside the bottom margin
      {65535, 120, 102, 0},            // 65535 mod 10240 = 4095: row 102, column 15
  };
  for (const ByteWrite& c : cases) {
    SCOPED_TRACE(c.address);
    ResetDisplay();
    LcdSetAddress(c.address);
    LcdWriteByte(0xA5);
    EXPECT_EQ(TextBits(c.x, c.y, 8), "#.#..#.#");
    EXPECT_EQ(TextPixelsNotBackground(), 4);
    EXPECT_EQ(Lcd.LcdAddress, c.next);
  }
}

TEST_F(DisplayText, RowsBeyondThePictureAreLostAndTheNextByteWrapsToTheTop) {
  LcdSetAddress(10239);  // row 255, column 39
  LcdWriteByte(0xFF);
  EXPECT_EQ(TextPixelsNotBackground(), 0);
  EXPECT_EQ(Lcd.LcdAddress, 10240);
  LcdWriteByte(0xFF);
  EXPECT_EQ(TextBits(0, 0, 9), "########.");
}

TEST_F(DisplayText, InverseTextSwapsTheColours) {
  Lcd.InverseText = 1;
  LcdSetAddress(0);
  LcdWriteByte(0x00);
  LcdWriteByte(0x0F);
  EXPECT_EQ(TextBits(0, 0, 16), "############....");
}

TEST_F(DisplayText, SetTextCursorCountsLinesOfEightRows) {
  SetTextCursor(7, 3);
  EXPECT_EQ(Lcd.TextColumn, 7);
  EXPECT_EQ(Lcd.TextRow, 24);
  SetTextCursorPixel(2, 13);
  EXPECT_EQ(Lcd.TextRow, 13);
}

TEST_F(DisplayText, WriteTextDrawsGlyphRowsAtTheCursorWithoutMovingTheRow) {
  SetTextCursorPixel(5, 3);
  Lcd.TextBuffer.assign("0");
  WriteText();
  for (int j = 0; j < 8; ++j) EXPECT_EQ(TextBits(40, 3 + j, 8), RowBits(TextFont['0' - 0x20][j])) << j;
  EXPECT_EQ(Lcd.TextColumn, 6);
  EXPECT_EQ(Lcd.TextRow, 3);
}

TEST_F(DisplayText, TextPastTheLastColumnPilesUpInColumnThirtyNine) {
  WriteTextAt(38, 0, "ABCD");
  for (int j = 0; j < 8; ++j) {
    EXPECT_EQ(TextBits(38 * 8, j, 8), RowBits(TextFont['A' - 0x20][j])) << j;
    EXPECT_EQ(TextBits(39 * 8, j, 8), RowBits(TextFont['D' - 0x20][j])) << j;
  }
  EXPECT_EQ(Lcd.TextColumn, 39);
}

TEST_F(DisplayText, WriteTextAtKeepsFortyCharacters) {
  WriteTextAt(0, 1, std::string(45, 'x'));
  EXPECT_EQ(Lcd.TextBuffer.size(), 40u);
  EXPECT_EQ(Lcd.TextRow, 8);
}

// Which font a code is drawn from, in single and double height.
struct GlyphChoice {
  uint8_t code;
  bool doubleHeight;
  const uint8_t* rows;  // nullptr: the cell is left untouched
};

TEST_F(DisplayText, GlyphChoiceDependsOnCodeAndHeight) {
  static const uint8_t kBlank[8] = {};
  const GlyphChoice cases[] = {
      {'A', false, TextFont['A' - 0x20]},     {'A', true, TextFont['A' - 0x20]},
      {0x7F, false, TextFont[0x5F]},          {0x83, false, BarFont[3]},
      {0x83, true, kBlank},                   {0x95, false, SymbolFont[5]},
      {0x95, true, SymbolFont[5]},            {0xC5, false, BigDigitFont[5]},
      {0xC5, true, nullptr},                  {0xFF, true, nullptr},
      {0x05, false, kBlank},                  {0xB5, false, kBlank},
  };
  for (const GlyphChoice& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << int(c.code) << (c.doubleHeight ? " double" : " single"));
    ResetDisplay();
    // Paint the cells under test black first, so that an untouched cell shows.
    Lcd.InverseText = 1;
    for (int row = 0; row < 16; ++row) {
      LcdSetAddress(static_cast<uint16_t>(row * 40 + 4));
      LcdWriteByte(0);
      LcdWriteByte(0);
    }
    Lcd.InverseText = 0;
    Lcd.DoubleHeight = c.doubleHeight;
    Lcd.TextBuffer.clear();
    Lcd.TextBuffer.push(c.code);
    SetTextCursor(4, 0);
    WriteText();
    EXPECT_EQ(Lcd.TextColumn, 5);  // advances whether or not it drew
    const int height = c.doubleHeight ? 16 : 8;
    for (int y = 0; y < height; ++y) {
      const std::string expected = c.rows ? RowBits(c.rows[c.doubleHeight ? y / 2 : y]) : "########";
      EXPECT_EQ(TextBits(32, y, 8), expected) << "row " << y;
    }
  }
}

TEST_F(DisplayText, DoubleHeightAddressesWrapAtTheEndOfTheMemory) {
  // Rows 250..265 of the address space: 250..255 fall outside the picture,
  // 256.. wrap to rows 0.. at the top.
  Lcd.DoubleHeight = 1;
  SetTextCursorPixel(0, 250);
  Lcd.TextBuffer.assign("A");
  WriteText();
  EXPECT_EQ(TextBits(0, 0, 8), RowBits(TextFont['A' - 0x20][3]));
  EXPECT_EQ(TextBits(0, 9, 8), RowBits(TextFont['A' - 0x20][7]));
}

// The shared trace, plus the order of every call of any kind and whether the
// text was already on the LCD when the sink heard of it.
class CallOrderTrace : public testing::DisplayTrace {
 public:
  void OnWriteText(int column, int row, bool doubleHeight, bool inverse, const Text40& text) override {
    DisplayTrace::OnWriteText(column, row, doubleHeight, inverse, text);
    calls.push_back("text " + std::to_string(column) + "," + std::to_string(row) + (doubleHeight ? " dh" : "") +
                    (inverse ? " inv" : "") + " " + text.str());
    cellDrawnAtCall = TextPixelsNotBackground() != 0;
  }
  void OnGraphText(int x, int y, int pen, const Text40& text) override {
    DisplayTrace::OnGraphText(x, y, pen, text);
    calls.push_back("graph " + std::to_string(x) + "," + std::to_string(y) + " pen " + std::to_string(pen) + " " +
                    text.str());
  }
  void OnClearTextLayer() override {
    DisplayTrace::OnClearTextLayer();
    calls.push_back("clear text");
  }
  void OnClearScreen() override {
    DisplayTrace::OnClearScreen();
    calls.push_back("clear screen");
  }

  std::vector<std::string> calls;
  bool cellDrawnAtCall = true;
};

TEST_F(DisplayText, TraceSinkSeesEachTextOperationOnceWithTheCursorAtTheCall) {
  CallOrderTrace sink;
  Lcd.DoubleHeight = 1;
  Lcd.InverseText = 1;
  WriteTextAt(3, 2, "AB");
  Lcd.DoubleHeight = 0;
  Lcd.InverseText = 0;
  SetGraphCursor(100, 50);
  Lcd.PenOn = 1;
  Lcd.TextBuffer.assign("hi");
  DrawGraphText();
  ClearTextLayer();
  ClearScreen();
  SetDisplayTraceSink(nullptr);

  const std::vector<std::string> expected = {"text 3,16 dh inv AB", "graph 100,50 pen 1 hi", "clear text",
                                             "clear screen"};
  EXPECT_EQ(sink.calls, expected);
  EXPECT_FALSE(sink.cellDrawnAtCall);
}

TEST_F(DisplayText, ClearingCoversThePictureMarginsIncluded) {
  for (auto& row : Lcd.TextLayer)
    for (uint8_t& c : row) c = kBlack;
  for (auto& row : Lcd.GraphLayer)
    for (uint8_t& c : row) c = kBlack;
  ClearTextLayer();
  EXPECT_EQ(TextPixelsNotBackground(), 0);
  EXPECT_EQ(GraphPixel(0, 0), kBlack);  // the graphics layer is not touched
  ClearScreen();
  for (const auto& row : Lcd.GraphLayer)
    for (uint8_t c : row) ASSERT_EQ(c, kWhite);
}

TEST_F(DisplayText, EveryPictureChangeMovesTheRevision) {
  using Operation = void (*)();
  const Operation operations[] = {
      [] { LcdWriteByte(1); },       [] { WriteTextAt(0, 0, "A"); }, [] { ClearTextLayer(); },
      [] { ClearScreen(); },         [] { PlotPixel(3, 3); },        [] { LineTo(9, 9); },
      [] { DrawGraphText(); },       [] { DrawLogo(); },             [] { DrawDialPicture(0, 0); },
      [] { BlitMiniToGraph(0, 0); }, [] { BlitMiniToText(0, 0, 1, 1, 0); },
  };
  for (Operation operation : operations) {
    const uint32_t before = Lcd.Revision;
    operation();
    EXPECT_NE(Lcd.Revision, before);
  }
}

TEST_F(DisplayText, MiniBitmapCopiesWithItsOwnBitOrder) {
  Lcd.MiniBitmap[0 * 56 + 5] = 0x01;  // column 0, row 5: leftmost pixel
  Lcd.MiniBitmap[1 * 56 + 5] = 0x80;  // column 1, row 5: rightmost pixel
  Lcd.MiniBitmap[0 * 56 + 6] = 0xFF;
  Lcd.InverseText = 1;  // the copy paints directly, not through the text writer
  BlitMiniToText(2, 100, 2, 2, 5);
  EXPECT_EQ(TextBits(16, 100, 16), "#..............#");
  EXPECT_EQ(TextBits(16, 101, 16), "########........");
  EXPECT_EQ(TextPixelsNotBackground(), 10);
}

TEST_F(DisplayText, DialPictureLandsWhereItIsPut) {
  DrawDialPicture(40, 20);
  int black = 0;
  for (int i = 0; i < 9; ++i) {
    for (int row = 0; row < 104; ++row) {
      ASSERT_EQ(TextBits(40 + 8 * i, 20 + row, 8), RowBits(DialPicture[i * 104 + row])) << i << "," << row;
      black += __builtin_popcount(DialPicture[i * 104 + row]);
    }
  }
  EXPECT_EQ(TextPixelsNotBackground(), black);
  EXPECT_GT(black, 0);
}

}  // namespace
}  // namespace kelva
