// The mini bitmap: pixels, signed-byte lines, the corner fill and small text.
#include <string>

#include "display_test_util.h"

namespace kelva {
namespace {

using display_test::DisplayFixture;

using DisplayMini = DisplayFixture;

int CountSet(int y0 = 0, int y1 = 55) {
  int n = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = 0; x < 80; ++x) n += MiniPixel(x, y);
  return n;
}

TEST_F(DisplayMini, PixelBitOrderIsLeftmostInBitZero) {
  Lcd.PenOn = 1;
  MiniPlot(9, 3);
  EXPECT_EQ(Lcd.MiniBitmap[1 * 56 + 3], 0x02);
  MiniPlot(80, 0);
  MiniPlot(0, 56);
  MiniPlot(-1, 0);
  EXPECT_EQ(CountSet(), 1);
  Lcd.PenOn = 0;
  MiniPlot(9, 3);
  EXPECT_EQ(CountSet(), 0);
}

struct MiniLineCase {
  uint16_t graphX;
  uint8_t graphY;
  uint8_t toX, toY;
  int pixels;              // pixels set inside the bitmap
  uint16_t endX;
  uint8_t endY;
};

TEST_F(DisplayMini, LinesUseSignedBytesAndDropPointsOffTheBitmap) {
  const MiniLineCase cases[] = {
      {0x1FF, 0, 3, 0, 4, 3, 0},       // the start is the low byte: x = -1, dropped
      {70, 50, 200, 100, 10, 127, 63},  // end clamped to (127, 63), not to the bitmap
      {0, 0, 79, 0, 80, 79, 0},
      {20, 200, 20, 2, 3, 20, 2},      // y = 200 is -56: the line comes down from above
  };
  for (const MiniLineCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.graphX << "," << int(c.graphY) << " to " << int(c.toX) << ","
                                      << int(c.toY));
    for (uint8_t& b : Lcd.MiniBitmap) b = 0;
    Lcd.PenOn = 1;
    Lcd.LineWidth = 1;
    SetGraphCursor(c.graphX, c.graphY);
    MiniLineTo(c.toX, c.toY);
    EXPECT_EQ(CountSet(), c.pixels);
    EXPECT_EQ(Lcd.GraphX, c.endX);
    EXPECT_EQ(Lcd.GraphY, c.endY);
  }
}

struct FillCase {
  uint8_t corner;
  int lineRow;     // a full-width line in this row; -1: none
  int firstFilled, lastFilled;
};

TEST_F(DisplayMini, CornerFillStopsAtAHorizontalLine) {
  const FillCase cases[] = {
      {0, -1, 0, 55}, {2, -1, 0, 55}, {0, 20, 0, 19}, {1, 20, 0, 19}, {2, 20, 21, 55}, {3, 20, 21, 55},
  };
  for (const FillCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "corner " << int(c.corner) << " line " << c.lineRow);
    for (uint8_t& b : Lcd.MiniBitmap) b = 0;
    Lcd.PenOn = 1;
    if (c.lineRow >= 0)
      for (int x = 0; x < 80; ++x) MiniPlot(x, c.lineRow);
    Lcd.PenOn = 0;  // the fill does not look at the pen
    MiniFillFromCorner(c.corner);
    for (int y = 0; y < 56; ++y) {
      const bool filled = (y >= c.firstFilled && y <= c.lastFilled) || y == c.lineRow;
      EXPECT_EQ(CountSet(y, y), filled ? 80 : 0) << "row " << y;
    }
  }
}

TEST_F(DisplayMini, CornerFillFloodsOnlyItsSideOfAnOutline) {
  // A sloping horizon: the fill from the top-left covers the rows above it
  // and, in every row, only the part left of the line.
  Lcd.PenOn = 1;
  SetGraphCursor(0, 40);
  MiniLineTo(79, 10);
  MiniFillFromCorner(0);
  EXPECT_TRUE(MiniPixel(0, 39));
  EXPECT_TRUE(MiniPixel(78, 0));
  EXPECT_FALSE(MiniPixel(79, 20));  // right of the line in row 20
  EXPECT_FALSE(MiniPixel(0, 41));   // below the line
}

TEST_F(DisplayMini, TextIsCutAtTheRightAndBottomEdgesAndNeverClears) {
  Lcd.PenOn = 1;
  MiniPlot(5, 2);  // in the blank column between the first two characters
  MiniWriteText("MMMMMMMMMMMMMM", 0);  // 14 characters
  for (int i = 0; i < 7; ++i) {
    const uint8_t row = SmallFont['M' - 0x20][i];
    for (int c = 0; c < 13; ++c)
      for (int k = 0; k < 5; ++k) ASSERT_EQ(MiniPixel(6 * c + k, i), ((row >> (6 - k)) & 1) != 0) << c << "," << i;
    // The 14th character starts at x = 78: only its first two columns fit.
    EXPECT_EQ(MiniPixel(78, i), ((row >> 6) & 1) != 0);
    EXPECT_EQ(MiniPixel(79, i), ((row >> 5) & 1) != 0);
  }
  MiniWriteText("8", 52);  // rows 52..58: the last three fall away
  EXPECT_TRUE(MiniPixel(1, 52));
  EXPECT_TRUE(MiniPixel(0, 53));
  EXPECT_TRUE(MiniPixel(5, 2));  // text only sets pixels
}

}  // namespace
}  // namespace kelva
