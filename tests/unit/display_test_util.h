// Helpers shared by the display tests: a fixture with a fresh program state
// and readers that turn picture pixels into short strings.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "hardware/display.h"
#include "test_host.h"

namespace kelva::display_test {

class DisplayFixture : public ::testing::Test {
 protected:
  kelva::testing::TestHost host;  // resets the program state and becomes the host
};

// n pixels of one layer from (x, y): '#' black, '.' background, 'w' white.
inline std::string Pixels(uint8_t (*read)(int, int), int x, int y, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) {
    const uint8_t c = read(x + i, y);
    s += c == kBlack ? '#' : c == kBackground ? '.' : 'w';
  }
  return s;
}
inline std::string TextBits(int x, int y, int n) { return Pixels(TextPixel, x, y, n); }
inline std::string GraphBits(int x, int y, int n) { return Pixels(GraphPixel, x, y, n); }

// A glyph row (bit 7 leftmost) in the same notation as TextBits.
inline std::string RowBits(uint8_t row) {
  std::string s;
  for (int i = 7; i >= 0; --i) s += (row >> i) & 1 ? '#' : '.';
  return s;
}

using PixelSet = std::set<std::pair<int, int>>;

// Every black graphics pixel over the LCD and its margin.
inline PixelSet BlackGraphPixels() {
  PixelSet set;
  for (int y = -kLcdMargin; y < kLcdHeight + kLcdMargin; ++y)
    for (int x = -kLcdMargin; x < kLcdWidth + kLcdMargin; ++x)
      if (GraphPixel(x, y) == kBlack) set.insert({x, y});
  return set;
}

// Number of text-layer pixels, margin included, that are not background.
inline int TextPixelsNotBackground() {
  int n = 0;
  for (const auto& row : Lcd.TextLayer)
    for (uint8_t c : row) n += c != kBackground;
  return n;
}

}  // namespace kelva::display_test
