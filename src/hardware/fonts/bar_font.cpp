// Bar-graph cells of the text layer, codes 0x80..0x88: code 0x80 + k fills
// the k leftmost pixels of rows 1..6. Rows 0 and 7 stay clear, keeping bars
// on neighbouring text rows apart, and 0x88 fills no more than 0x87: the
// eighth column is the gap to the next cell.
#include "hardware/display.h"

namespace kelva {
namespace {

struct Font {
  uint8_t glyph[9][8];
};

constexpr Font Build() {
  Font font{};
  for (int k = 1; k <= 8; ++k) {
    const int filled = k < 7 ? k : 7;
    const uint8_t row = static_cast<uint8_t>(0xFF << (8 - filled));
    for (int r = 1; r <= 6; ++r) font.glyph[k][r] = row;
  }
  return font;
}

constexpr Font kFont = Build();
static_assert(kFont.glyph[1][1] == 0x80 && kFont.glyph[7][6] == 0xFE && kFont.glyph[8][3] == 0xFE &&
              kFont.glyph[0][3] == 0 && kFont.glyph[5][0] == 0 && kFont.glyph[5][7] == 0);

}  // namespace

const uint8_t (&BarFont)[9][8] = kFont.glyph;

}  // namespace kelva
