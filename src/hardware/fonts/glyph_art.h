// Compile-time readers for the drawings the fonts and pictures are kept in.
// A drawing is a list of text rows where '#' is a set (black) pixel and '.'
// a clear one. Glyphs are drawn side by side in bands: `height` consecutive
// rows form a band, and each row of a band holds the band's glyphs, each
// `width` characters wide, separated by one blank. A malformed drawing (a
// stray character, a ragged row, a wrong glyph count) fails the build.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kelva::art {

// Raised only while the compiler evaluates a drawing; never at run time.
struct MalformedDrawing {};

constexpr std::size_t Length(const char* s) {
  std::size_t n = 0;
  while (s[n] != '\0') ++n;
  return n;
}

// Pixels [from, from + width) of a row as bits, the first pixel in the
// highest of `width` bits.
constexpr uint32_t RowBits(const char* row, std::size_t from, std::size_t width) {
  uint32_t bits = 0;
  for (std::size_t i = 0; i < width; ++i) {
    const char c = row[from + i];
    if (c != '#' && c != '.') throw MalformedDrawing{};
    bits = (bits << 1) | (c == '#' ? 1u : 0u);
  }
  return bits;
}

// Glyph rows as read from a drawing: rows[g][r] holds the `width` pixels of
// row r of glyph g, leftmost pixel in the highest bit.
template <std::size_t Count, std::size_t Height>
struct GlyphRows {
  uint32_t rows[Count][Height] = {};
};

template <std::size_t Count, std::size_t Height, std::size_t Lines>
constexpr GlyphRows<Count, Height> ReadGlyphs(const char* const (&lines)[Lines], std::size_t width) {
  static_assert(Lines % Height == 0, "a drawing consists of whole bands");
  GlyphRows<Count, Height> out{};
  std::size_t glyph = 0;
  for (std::size_t band = 0; band < Lines / Height; ++band) {
    const std::size_t length = Length(lines[band * Height]);
    if ((length + 1) % (width + 1) != 0) throw MalformedDrawing{};
    const std::size_t perBand = (length + 1) / (width + 1);
    if (glyph + perBand > Count) throw MalformedDrawing{};
    for (std::size_t r = 0; r < Height; ++r) {
      const char* row = lines[band * Height + r];
      if (Length(row) != length) throw MalformedDrawing{};
      for (std::size_t g = 0; g < perBand; ++g) {
        const std::size_t from = g * (width + 1);
        if (g > 0 && row[from - 1] != ' ') throw MalformedDrawing{};
        out.rows[glyph + g][r] = RowBits(row, from, width);
      }
    }
    glyph += perBand;
  }
  if (glyph != Count) throw MalformedDrawing{};
  return out;
}

// A picture of `Height` rows, each exactly `Width` pixels.
template <std::size_t Width, std::size_t Height>
struct Picture {
  bool pixel[Height][Width] = {};
};

template <std::size_t Width, std::size_t Height>
constexpr Picture<Width, Height> ReadPicture(const char* const (&lines)[Height]) {
  Picture<Width, Height> out{};
  for (std::size_t y = 0; y < Height; ++y) {
    if (Length(lines[y]) != Width) throw MalformedDrawing{};
    for (std::size_t x = 0; x < Width; ++x) {
      const char c = lines[y][x];
      if (c != '#' && c != '.') throw MalformedDrawing{};
      out.pixel[y][x] = c == '#';
    }
  }
  return out;
}

}  // namespace kelva::art
