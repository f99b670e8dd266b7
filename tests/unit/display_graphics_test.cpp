// Graphics layer: pixels, lines, small-font text, edit-field frames and the
// attitude overlay that follows every mini bitmap copy.
#include "display_test_util.h"
#include "instrument/core/firmware.h"
#include "instrument/core/settings.h"
#include "instrument/display/flight_items.h"
#include "instrument/display/layout.h"

namespace kelva {
namespace {

using display_test::BlackGraphPixels;
using display_test::DisplayFixture;
using display_test::GraphBits;
using display_test::PixelSet;

using DisplayGraph = DisplayFixture;

struct PixelCase {
  uint8_t pen;
  uint8_t before;
  uint8_t plotted;  // after PlotPixel
  uint8_t xored;    // after XorPixel
};

TEST_F(DisplayGraph, PlotAndXorFollowThePen) {
  const PixelCase cases[] = {
      {1, kWhite, kBlack, kBlack},      {1, kBlack, kBlack, kWhite},    {1, kBackground, kBlack, kBlack},
      {0, kBlack, kWhite, kWhite},      {0, kBackground, kWhite, kWhite}, {2, kBlack, kWhite, kWhite},
  };
  for (const PixelCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "pen " << int(c.pen) << " on " << int(c.before));
    Lcd.PenOn = c.pen;
    Lcd.GraphLayer[15][15] = c.before;
    PlotPixel(10, 10);
    EXPECT_EQ(GraphPixel(10, 10), c.plotted);
    Lcd.GraphLayer[15][15] = c.before;
    XorPixel(10, 10);
    EXPECT_EQ(GraphPixel(10, 10), c.xored);
  }
}

TEST_F(DisplayGraph, PixelsOffThePictureAreDroppedAndReadAsWhite) {
  Lcd.PenOn = 1;
  PlotPixel(-5, -5);  // the picture's corner, inside the margin
  PlotPixel(-6, 0);
  PlotPixel(325, 0);
  PlotPixel(0, 245);
  EXPECT_EQ(BlackGraphPixels(), (PixelSet{{-5, -5}}));
  EXPECT_EQ(GraphPixel(-6, 0), kWhite);
  EXPECT_EQ(TextPixel(0, 245), kWhite);
}

struct LineCase {
  uint16_t fromX;
  uint8_t fromY;
  uint16_t toX;
  uint8_t toY;
  uint8_t width;
  PixelSet expected;
};

TEST_F(DisplayGraph, LinesThickenOnTheMinorAxisExceptAtTheEnds) {
  const LineCase cases[] = {
      {10, 10, 10, 10, 3, {{10, 10}}},  // zero length: one pixel
      {0, 10, 4, 10, 3, {{0, 10}, {1, 9}, {1, 10}, {1, 11}, {2, 9}, {2, 10}, {2, 11}, {3, 9}, {3, 10}, {3, 11}, {4, 10}}},
      {0, 10, 3, 10, 2, {{0, 10}, {1, 9}, {1, 10}, {2, 9}, {2, 10}, {3, 10}}},
      {5, 0, 5, 3, 3, {{5, 0}, {4, 1}, {5, 1}, {6, 1}, {4, 2}, {5, 2}, {6, 2}, {5, 3}}},
      {4, 2, 0, 0, 1, {{4, 2}, {3, 2}, {2, 1}, {1, 1}, {0, 0}}},
      {0, 0, 3, 3, 1, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},  // a diagonal is y-major
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.fromX << "," << int(c.fromY) << " to " << c.toX << "," << int(c.toY));
    ClearScreen();
    Lcd.PenOn = 1;
    Lcd.LineWidth = c.width;
    SetGraphCursor(c.fromX, c.fromY);
    LineTo(c.toX, c.toY);
    EXPECT_EQ(BlackGraphPixels(), c.expected);
    EXPECT_EQ(Lcd.GraphX, c.toX);
    EXPECT_EQ(Lcd.GraphY, c.toY);
  }
}

TEST_F(DisplayGraph, LineEndIsClampedToTheLcd) {
  Lcd.PenOn = 1;
  SetGraphCursor(0, 0);
  LineTo(400, 250);
  EXPECT_EQ(Lcd.GraphX, 319);
  EXPECT_EQ(Lcd.GraphY, 239);
  const PixelSet drawn = BlackGraphPixels();
  EXPECT_EQ(drawn.size(), 320u);  // x-major: one pixel per column
  EXPECT_EQ(drawn.count({319, 239}), 1u);
  EXPECT_EQ(drawn.count({0, 0}), 1u);
}

TEST_F(DisplayGraph, ErasingALineMakesItTransparent) {
  Lcd.PenOn = 1;
  SetGraphCursor(0, 5);
  LineTo(20, 5);
  Lcd.PenOn = 0;
  SetGraphCursor(0, 5);
  LineTo(20, 5);
  EXPECT_EQ(GraphBits(0, 5, 21), std::string(21, 'w'));
}

TEST_F(DisplayGraph, XorLineTwiceRestoresTheLayer) {
  Lcd.PenOn = 1;
  SetGraphCursor(0, 20);
  LineTo(60, 20);  // something to cross
  Lcd.GraphLayer[5 + 5][10 + 5] = kBackground;  // the lines' start point
  const PixelSet before = BlackGraphPixels();
  Lcd.LineWidth = 3;
  for (int pass = 0; pass < 2; ++pass) {
    SetGraphCursor(10, 5);
    XorLineTo(50, 40);
  }
  EXPECT_EQ(BlackGraphPixels(), before);
  // A background pixel is not black, so the line turned it black and then
  // white: XOR only preserves black and white.
  EXPECT_EQ(GraphPixel(10, 5), kWhite);
}

TEST_F(DisplayGraph, GraphTextErasedWithPenOffIsOpaqueBackground) {
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 7; ++x) Lcd.GraphLayer[y + 5][x + 5] = kBlack;
  Lcd.PenOn = 0;
  SetGraphCursor(0, 0);
  Lcd.TextBuffer.assign("A");
  DrawGraphText();
  // 'A' row 0 is .###. in bits 6..2: cell columns 2..4 are glyph pixels.
  EXPECT_EQ(GraphBits(0, 0, 7), "##...##");
  EXPECT_EQ(GraphBits(0, 3, 7), "#.....#");
}

TEST_F(DisplayGraph, GraphTextDrawsOverWhatIsThereInBothFonts) {
  Lcd.PenOn = 1;
  SetGraphCursor(20, 30);
  Lcd.TextBuffer.clear();
  Lcd.TextBuffer.push('0');
  Lcd.TextBuffer.push(0xAE);  // arrow up
  DrawGraphText();
  // The small cell's seventh column is blank and lies under the next cell.
  for (int j = 0; j < 7; ++j) {
    std::string expected;
    for (int k = 0; k < 6; ++k) expected += (SmallFont['0' - 0x20][j] >> (7 - k)) & 1 ? '#' : 'w';
    EXPECT_EQ(GraphBits(20, 30 + j, 6), expected) << j;
  }
  for (int j = 0; j < 8; ++j) {
    std::string expected;
    for (int k = 0; k < 8; ++k) expected += (SymbolFont[0xAE - 0x90][j] >> (7 - k)) & 1 ? '#' : 'w';
    EXPECT_EQ(GraphBits(26, 30 + j, 8), expected) << j;
  }
  EXPECT_EQ(Lcd.GraphX, 34);
  EXPECT_EQ(Lcd.GraphY, 30);
}

struct AdvanceCase {
  uint16_t x;
  uint8_t code;
  uint16_t after;
};

TEST_F(DisplayGraph, GraphTextStopsAdvancingAtTheRightEdge) {
  const AdvanceCase cases[] = {
      {312, 'a', 318}, {313, 'a', 313}, {310, 0x9E, 318}, {311, 0x9E, 311}, {0, 0x01, 6}, {0, 0xC0, 8},
  };
  for (const AdvanceCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << " code " << int(c.code));
    SetGraphCursor(c.x, 0);
    Lcd.TextBuffer.clear();
    Lcd.TextBuffer.push(c.code);
    DrawGraphText();
    EXPECT_EQ(Lcd.GraphX, c.after);
  }
}

TEST_F(DisplayGraph, FieldFrameIsOpenAtTheTop) {
  Lcd.PenOn = 1;
  DrawFieldFrame(3, 0, 38);  // the menu selection frame
  const PixelSet drawn = BlackGraphPixels();
  PixelSet expected;
  for (int y = 24; y <= 31; ++y) expected.insert({4, y}), expected.insert({316, y});
  for (int x = 4; x <= 316; ++x) expected.insert({x, 31});
  EXPECT_EQ(drawn, expected);

  Lcd.PenOn = 0;
  DrawFieldFrame(3, 0, 38);
  EXPECT_TRUE(BlackGraphPixels().empty());
  EXPECT_EQ(GraphPixel(4, 31), kWhite);
}

TEST_F(DisplayGraph, DoubleHeightFieldFrameIsSixteenRowsHigh) {
  Lcd.PenOn = 1;
  Lcd.DoubleHeight = 1;
  DrawFieldFrame(2, 5, 3);
  EXPECT_EQ(GraphPixel(44, 16), kBlack);
  EXPECT_EQ(GraphPixel(44, 31), kBlack);
  EXPECT_EQ(GraphPixel(44, 32), kWhite);
  EXPECT_EQ(GraphBits(44, 31, 34), std::string(33, '#') + "w");  // 44..76
  EXPECT_EQ(GraphPixel(76, 16), kBlack);
}

// Attitude overlay geometry relative to the item's place.
struct OverlayCase {
  uint8_t page;        // Core.CurrentPage
  uint8_t options;     // E2ItemOptions[15]
  bool drawn;
};

TEST_F(DisplayGraph, MiniCopyIsFollowedByTheOverlayWhenTheAttitudeItemIsShown) {
  const OverlayCase cases[] = {
      {0, 0x01, true}, {0, 0x10, false}, {1, 0x10, true}, {1, 0x01, false},
  };
  for (const OverlayCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "page " << int(c.page) << " options " << int(c.options));
    ClearScreen();
    Core.CurrentPage = c.page;
    Cfg.E2ItemOptions[15] = c.options;
    Cfg.E2ItemLocation1[15] = {4, 60};
    Cfg.E2ItemLocation2[15] = {4, 60};
    Lcd.LineWidth = 1;
    Lcd.PenOn = 1;
    for (uint8_t& b : Lcd.MiniBitmap) b = 0;
    Lcd.MiniBitmap[7 * 56 + 8] = 0x10;  // pixel (60, 8): under the first pitch line
    Lcd.MiniBitmap[0] = 0x01;           // pixel (0, 0): away from the symbol
    BlitMiniToGraph(0, 60);
    Button14Click();  // what the attitude item does after each copy
    const int x = 32;  // item column 4
    const int y = 60;
    EXPECT_EQ(GraphPixel(0, 60), kBlack);
    if (!c.drawn) {
      EXPECT_EQ(BlackGraphPixels().size(), 2u);
      EXPECT_EQ(Lcd.LineWidth, 1);
      continue;
    }
    EXPECT_EQ(Lcd.LineWidth, 3);
    EXPECT_EQ(Layout.ItemX, x);
    EXPECT_EQ(Layout.ItemRow, y);
    EXPECT_EQ(GraphBits(x + 25, y + 8, 32), "###w" + std::string(27, '#') + "w");  // XOR over the set pixel
    EXPECT_EQ(GraphPixel(x + 40, y + 48), kBlack);                        // the lowest pitch line
    EXPECT_EQ(GraphPixel(x + 44, y + 31), kBlack);                        // a circle point
    EXPECT_EQ(GraphPixel(x + 40, y + 33), kWhite);  // the circle's bottom point cancels out
    EXPECT_EQ(GraphPixel(x + 40, y + 17), kBlack);  // the fin's tip
  }
}

}  // namespace
}  // namespace kelva
