// Display controller emulation: the text layer written a byte (8 pixels) at a
// time through the address register, the graphics layer with pixels, lines
// and small-font text, the mini bitmap the application composes off screen,
// and the start-up logo. Every pixel lands directly in the two pictures of
// `Lcd`; nothing here allocates or lets the host handle events.
#include "hardware/display.h"

#include <cstring>
#include <new>
#include <type_traits>

#include "hardware/host_port.h"

namespace kelva {

DisplayState Lcd;

namespace {

DisplayTraceSink* g_sink = nullptr;

constexpr int kTextRowBytes = 40;
constexpr unsigned kTextMemorySize = 10240;  // 256 rows of 40 bytes
constexpr int kMiniWidth = 80;
constexpr int kMiniHeight = 56;
constexpr int kMiniColumnBytes = 56;
constexpr uint8_t kBlankGlyph[8] = {};

// The eight pixels of a text byte, the leftmost (bit 7) first in memory.
struct BytePixels {
  uint8_t pixels[256][8];
  constexpr BytePixels() : pixels() {
    for (int value = 0; value < 256; ++value)
      for (int i = 0; i < 8; ++i) pixels[value][i] = (value >> (7 - i)) & 1 ? kBlack : kBackground;
  }
};
constexpr BytePixels kBytePixels;

// The text memory's bytes as the pictures show them (inverse applied, bit 7
// the leftmost pixel, set = black), by column and then row so that the rows
// of a character cell lie side by side. Every write of the text layer keeps
// it up to date; WriteText compares whole cells with it and leaves alone
// those that already show what it would write. Rows below the picture are
// never changed here: writes there change nothing anyway.
uint8_t g_textBytes[kTextRowBytes][kTextMemorySize / kTextRowBytes] = {};

// Text-layer generations: every change of a byte of g_textBytes counts in
// its block of one column by eight rows and in that band of eight rows, a
// clear in the epoch. WriteText remembers, for the last call at each place,
// the sums of the generations of the bands and of the blocks it covers:
// while the epoch and either sum are the same, its cells still show what it
// wrote, and the same call again changes nothing. The band sums decide most
// calls at once; the block sums those that share a band with a change.
constexpr int kTextBands = kTextMemorySize / kTextRowBytes / 8;  // 32
uint32_t g_blockGeneration[kTextBands][kTextRowBytes] = {};
uint32_t g_bandGeneration[kTextBands] = {};
uint32_t g_textEpoch = 0;

inline void NoteBlockChanged(int column, int band) {
  ++g_blockGeneration[band][column];
  ++g_bandGeneration[band];
}
inline void NoteByteChanged(int column, int row) { NoteBlockChanged(column, row >> 3); }

void NoteTextPixel(int px, int py, uint8_t colour) {
  const int x = px - kLcdMargin;
  const int row = py - kLcdMargin;
  if (x < 0 || x >= kLcdWidth || row < 0) return;
  uint8_t& b = g_textBytes[x / 8][row];
  const uint8_t mask = static_cast<uint8_t>(0x80u >> (x % 8));
  const uint8_t now = colour == kBlack ? static_cast<uint8_t>(b | mask) : static_cast<uint8_t>(b & ~mask);
  if (now == b) return;
  b = now;
  NoteByteChanged(x / 8, row);
}

// The last WriteText at a place, found by a small hash of the place.
struct WrittenText {
  uint32_t key = 0;  // PlaceKey of the call, 0 while unused
  Text40 text;
  uint32_t epoch = 0;
  uint32_t generations = 0;      // sum over the blocks covered
  uint32_t bandGenerations = 0;  // sum over the bands covered
  uint16_t endAddress = 0;   // the address register afterwards
  uint8_t addressMoved = 0;  // a glyph was written (else the register stays)
  uint8_t endColumn = 0;
};
constexpr unsigned kWrittenSlots = 512;
WrittenText g_written[kWrittenSlots];

// Place and attributes of a call in one word, never 0.
uint32_t PlaceKey(int column, int row, bool doubleHeight, bool inverse) {
  return 0x1000000u | static_cast<uint32_t>(column) | static_cast<uint32_t>(row) << 8 |
         static_cast<uint32_t>(doubleHeight) << 16 | static_cast<uint32_t>(inverse) << 17;
}

WrittenText& WrittenSlot(int column, int row) {
  return g_written[(static_cast<unsigned>(row) * 41u + static_cast<unsigned>(column) * 7u) % kWrittenSlots];
}

// Sum of the generations of the blocks under `count` characters from
// `column` on (the cursor stops in the last column), rows row..row+rows-1.
uint32_t CoveredGenerations(int column, int row, int rows, std::size_t count) {
  const int firstBand = row >> 3;
  const int lastBand = (row + rows - 1) >> 3;
  int lastColumn = column + static_cast<int>(count) - 1;
  if (lastColumn > kTextRowBytes - 1) lastColumn = kTextRowBytes - 1;
  uint32_t sum = 0;
  for (int band = firstBand; band <= lastBand; ++band)
    for (int c = column; c <= lastColumn; ++c) sum += g_blockGeneration[band][c];
  return sum;
}

// Sum of the generations of the bands of rows row..row+rows-1 (8 or 16
// rows inside the text memory: two or three bands at most).
uint32_t CoveredBandGenerations(int row, int rows) {
  const int first = row >> 3;
  const int last = (row + rows - 1) >> 3;
  uint32_t sum = g_bandGeneration[first];
  if (last > first) sum += g_bandGeneration[first + 1];
  if (last > first + 1) sum += g_bandGeneration[first + 2];
  return sum;
}

// The first `count` (1..40) characters of two texts are the same; compared
// eight at a time (a text holds 40 characters, so whole words stay inside).
bool SameChars(const uint8_t (&a)[40], const uint8_t (&b)[40], std::size_t count) {
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    uint64_t x, y;
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    if (x != y) return false;
  }
  if (i == count) return true;
  uint64_t x, y;
  std::memcpy(&x, a + i, 8);
  std::memcpy(&y, b + i, 8);
  // The bytes of the remaining characters, whatever the byte order.
  static constexpr uint8_t kOnesThenZeros[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  uint64_t m;
  std::memcpy(&m, kOnesThenZeros + 8 - (count - i), 8);
  return ((x ^ y) & m) == 0;
}

bool InPicture(int px, int py) { return px >= 0 && py >= 0 && px < kPictureWidth && py < kPictureHeight; }

// Both painters take LCD coordinates; the margin is added here.
void PaintText(int x, int y, uint8_t colour) {
  const int px = x + kLcdMargin;
  const int py = y + kLcdMargin;
  if (InPicture(px, py)) {
    Lcd.TextLayer[py][px] = colour;
    NoteTextPixel(px, py, colour);
  }
}

void PaintGraph(int x, int y, uint8_t colour) {
  const int px = x + kLcdMargin;
  const int py = y + kLcdMargin;
  if (InPicture(px, py)) Lcd.GraphLayer[py][px] = colour;
}

uint8_t PenColour() { return Lcd.PenOn == 1 ? kBlack : kWhite; }

void ClearText() {
  std::memset(Lcd.TextLayer, kBackground, sizeof Lcd.TextLayer);
  std::memset(g_textBytes, 0, sizeof g_textBytes);
  ++g_textEpoch;
}
void FillGraph(uint8_t colour) { std::memset(Lcd.GraphLayer, colour, sizeof Lcd.GraphLayer); }

// The 8 x 8 cell WriteText draws for code c, or nullptr when it draws nothing
// (big-digit codes in double height). Codes without a glyph of their own
// draw a blank cell, like a space.
const uint8_t* TextGlyph(uint8_t c, bool doubleHeight) {
  if (c >= 0x20 && c <= 0x7F) return TextFont[c - 0x20];
  if (c >= 0x80 && c <= 0x88) return doubleHeight ? kBlankGlyph : BarFont[c - 0x80];
  if (c >= 0x90 && c <= 0xB2) return SymbolFont[c - 0x90];
  if (c >= 0xC0) {
    if (doubleHeight) return nullptr;
    return c <= 0xF3 ? BigDigitFont[c - 0xC0] : kBlankGlyph;
  }
  return kBlankGlyph;
}

// Bresenham line from the graphics cursor (cx, cy) to (x, y) as the
// controller driver draws it: thickening pixels on the minor axis at every
// step but the last, so both end points stay one pixel wide. `Coord` is the
// coordinate arithmetic: int for the LCD, wrapping signed bytes for the mini
// bitmap.
template <typename Coord, typename Plot>
void TraceLine(Coord& cx, Coord& cy, Coord x, Coord y, Plot plot) {
  const Coord dx = Coord(x - cx);
  const Coord dy = Coord(y - cy);
  const Coord sx = Coord(Sign(dx));
  const Coord sy = Coord(Sign(dy));
  const Coord ax = Coord(dx < 0 ? -int(dx) : int(dx));
  const Coord ay = Coord(dy < 0 ? -int(dy) : int(dy));
  plot(cx, cy);
  if (ax > ay) {
    Coord e = Coord(-(ax / 2));
    while (cx != x) {
      e = Coord(e + ay);
      cx = Coord(cx + sx);
      if (e > 0) {
        cy = Coord(cy + sy);
        e = Coord(e - ax);
      }
      plot(cx, cy);
      if (cx != x) {
        if (Lcd.LineWidth > 1) plot(cx, Coord(cy - 1));
        if (Lcd.LineWidth > 2) plot(cx, Coord(cy + 1));
      }
    }
  } else {
    Coord e = Coord(-(ay / 2));
    while (cy != y) {
      e = Coord(e + ax);
      cy = Coord(cy + sy);
      if (e > 0) {
        cx = Coord(cx + sx);
        e = Coord(e - ay);
      }
      plot(cx, cy);
      if (cy != y) {
        if (Lcd.LineWidth > 1) plot(Coord(cx - 1), cy);
        if (Lcd.LineWidth > 2) plot(Coord(cx + 1), cy);
      }
    }
  }
}

template <typename Plot>
void LcdLine(uint16_t x, uint8_t y, Plot plot) {
  int tx = x > kLcdWidth - 1 ? kLcdWidth - 1 : x;
  int ty = y > kLcdHeight - 1 ? kLcdHeight - 1 : y;
  int cx = Lcd.GraphX;
  int cy = Lcd.GraphY;
  TraceLine<int>(cx, cy, tx, ty, plot);
  Lcd.GraphX = static_cast<uint16_t>(cx);
  Lcd.GraphY = static_cast<uint8_t>(cy);
  ++Lcd.Revision;
}

// Signed 8-bit arithmetic that wraps like the controller driver's bytes.
struct Byte {
  int8_t v;
  constexpr Byte(int value = 0) : v(static_cast<int8_t>(static_cast<uint8_t>(value))) {}
  constexpr operator int() const { return v; }
};

void SetMini(int x, int y) {
  uint8_t& b = Lcd.MiniBitmap[(x / 8) * kMiniColumnBytes + y];
  b = static_cast<uint8_t>(b | (1u << (x % 8)));
}

bool MiniSet(int x, int y) { return (Lcd.MiniBitmap[(x / 8) * kMiniColumnBytes + y] >> (x % 8)) & 1u; }

// One row of MiniFillFromCorner: right from x0 up to a set pixel or the edge,
// then left from x0 - 1. True when any pixel was set.
bool FillRow(int x0, int y) {
  bool changed = false;
  for (int x = x0; x < kMiniWidth && !MiniSet(x, y); ++x) {
    SetMini(x, y);
    changed = true;
  }
  for (int x = x0 - 1; x >= 0 && !MiniSet(x, y); --x) {
    SetMini(x, y);
    changed = true;
  }
  return changed;
}

}  // namespace

static_assert(std::is_trivially_destructible<DisplayState>::value, "the display state is rebuilt in place");

void ResetDisplay() {
  // Rebuilt in place: the state is far too large for a temporary copy. The
  // revision keeps counting so that a host never mistakes the fresh pictures
  // for ones it has already shown.
  const uint32_t revision = Lcd.Revision;
  new (&Lcd) DisplayState();
  ClearText();
  FillGraph(kWhite);
  Lcd.Revision = revision + 1;
}

void SetDisplayTraceSink(DisplayTraceSink* sink) { g_sink = sink; }

// ---------------------------------------------------------------------------
// Text layer.

void LcdSetAddress(uint16_t address) { Lcd.LcdAddress = address; }

void LcdWriteByte(uint8_t value) {
  const unsigned address = Lcd.LcdAddress % kTextMemorySize;
  const int row = static_cast<int>(address / kTextRowBytes);
  const int column = static_cast<int>(address % kTextRowBytes);
  // Rows 240..255 lie below the LCD; what reaches the margin is painted.
  const int py = row + kLcdMargin;
  if (py < kPictureHeight) {
    const uint8_t bits = Lcd.InverseText ? static_cast<uint8_t>(~value) : value;
    if (g_textBytes[column][row] != bits) NoteByteChanged(column, row);
    g_textBytes[column][row] = bits;
    uint8_t* pixel = &Lcd.TextLayer[py][8 * column + kLcdMargin];
    // The half-second refresh writes mostly what is there already.
    if (std::memcmp(pixel, kBytePixels.pixels[bits], 8) != 0) {
      std::memcpy(pixel, kBytePixels.pixels[bits], 8);
      ++Lcd.Revision;
    }
  }
  ++Lcd.LcdAddress;
}

void SetTextCursor(uint8_t column, uint8_t line) {
  Lcd.TextColumn = column;
  Lcd.TextRow = static_cast<uint8_t>(line * 8);
}

void SetTextCursorPixel(uint8_t column, uint8_t row) {
  Lcd.TextColumn = column;
  Lcd.TextRow = row;
}

namespace {

// WriteText's painting, for a call that is not a repeat; `slot` (or
// nullptr outside the text memory) then remembers the call. Kept out of
// WriteText so that the repeats, most calls, stay short.
[[gnu::noinline]] void PaintTextCells(WrittenText* slot) {
  const bool doubleHeight = Lcd.DoubleHeight != 0;
  const uint8_t invert = Lcd.InverseText ? 0xFF : 0x00;
  const int rows = doubleHeight ? 16 : 8;
  const int startColumn = Lcd.TextColumn;
  const int startRow = Lcd.TextRow;
  const std::size_t count = Lcd.TextBuffer.size();
  bool glyphWritten = false;
  for (std::size_t i = 0; i < Lcd.TextBuffer.size(); ++i) {
    const uint8_t* glyph = TextGlyph(Lcd.TextBuffer[i], doubleHeight);
    if (glyph) {
      glyphWritten = true;
      const uint16_t cell = static_cast<uint16_t>(Lcd.TextColumn + Lcd.TextRow * kTextRowBytes);
      // Inside the text memory (no wrap round), only the rows of the cell
      // that show other bytes are painted; the address register ends where
      // the byte writes would have left it.
      if (Lcd.TextColumn < kTextRowBytes && Lcd.TextRow + rows <= 256) {
        const int column = Lcd.TextColumn;
        const int row0 = Lcd.TextRow;
        uint8_t* shown = &g_textBytes[column][row0];
        // Rows below the picture change nothing.
        const int visible = rows < kPictureHeight - kLcdMargin - row0 ? rows : kPictureHeight - kLcdMargin - row0;
        // The bytes the cell should show; a cell that shows them already (the
        // common case) is passed over in one comparison.
        uint8_t want[16];
        bool same;
        if (doubleHeight) {
          for (int r = 0; r < 8; ++r) want[2 * r] = want[2 * r + 1] = static_cast<uint8_t>(glyph[r] ^ invert);
          same = std::memcmp(want, shown, 16) == 0;
        } else {
          uint64_t rows8, have;
          std::memcpy(&rows8, glyph, 8);
          rows8 ^= invert ? ~uint64_t{0} : uint64_t{0};
          std::memcpy(want, &rows8, 8);
          std::memcpy(&have, shown, 8);
          same = rows8 == have;
        }
        if (visible == rows && same) {
          Lcd.LcdAddress = static_cast<uint16_t>(cell + (rows - 1) * kTextRowBytes + 1);
          if (Lcd.TextColumn < 39) ++Lcd.TextColumn;
          continue;
        }
        uint32_t changed = 0;
        for (int r = 0; r < visible; ++r) {
          const uint8_t bits = want[r];
          if (shown[r] == bits) continue;
          shown[r] = bits;
          std::memcpy(&Lcd.TextLayer[row0 + r + kLcdMargin][8 * column + kLcdMargin], kBytePixels.pixels[bits], 8);
          ++changed;
        }
        if (changed != 0) {
          // A change anywhere in a block counts once: the counts only tell
          // that something changed.
          for (int band = row0 >> 3; band <= (row0 + visible - 1) >> 3; ++band) NoteBlockChanged(column, band);
          Lcd.Revision += changed;
        }
        Lcd.LcdAddress = static_cast<uint16_t>(cell + (rows - 1) * kTextRowBytes + 1);
        if (Lcd.TextColumn < 39) ++Lcd.TextColumn;
        continue;
      }
      for (int j = 0; j < 8; ++j) {
        if (doubleHeight) {
          LcdSetAddress(static_cast<uint16_t>(cell + 2 * j * kTextRowBytes));
          LcdWriteByte(glyph[j]);
          LcdSetAddress(static_cast<uint16_t>(cell + (2 * j + 1) * kTextRowBytes));
          LcdWriteByte(glyph[j]);
        } else {
          LcdSetAddress(static_cast<uint16_t>(cell + j * kTextRowBytes));
          LcdWriteByte(glyph[j]);
        }
      }
    }
    // The cursor stops in the last column: further characters overwrite it.
    if (Lcd.TextColumn < 39) ++Lcd.TextColumn;
  }
  if (!slot) return;
  slot->key = PlaceKey(startColumn, startRow, doubleHeight, invert != 0);
  slot->text = Lcd.TextBuffer;
  slot->epoch = g_textEpoch;
  slot->generations = CoveredGenerations(startColumn, startRow, rows, count);
  slot->bandGenerations = CoveredBandGenerations(startRow, rows);
  slot->endAddress = Lcd.LcdAddress;
  slot->addressMoved = glyphWritten ? 1 : 0;
  slot->endColumn = Lcd.TextColumn;
}

}  // namespace

void WriteText() {
  if (g_sink)
    g_sink->OnWriteText(Lcd.TextColumn, Lcd.TextRow, Lcd.DoubleHeight != 0, Lcd.InverseText != 0, Lcd.TextBuffer);
  // The half-second refresh writes mostly the same texts at the same places:
  // a call equal to the last one at its place, whose cells nothing has
  // changed since, would change nothing but the cursor and address.
  const int startColumn = Lcd.TextColumn;
  const int startRow = Lcd.TextRow;
  const int rows = Lcd.DoubleHeight != 0 ? 16 : 8;
  const std::size_t count = Lcd.TextBuffer.size();
  if (startColumn >= kTextRowBytes || startRow + rows > 256 || count == 0) {
    PaintTextCells(nullptr);
    return;
  }
  WrittenText& slot = WrittenSlot(startColumn, startRow);
  const uint32_t key = PlaceKey(startColumn, startRow, Lcd.DoubleHeight != 0, Lcd.InverseText != 0);
  if (slot.key == key && slot.epoch == g_textEpoch && slot.text.length == count &&
      SameChars(slot.text.chars, Lcd.TextBuffer.chars, count)) {
    const uint32_t bands = CoveredBandGenerations(startRow, rows);
    bool unchanged = slot.bandGenerations == bands;
    if (!unchanged && slot.generations == CoveredGenerations(startColumn, startRow, rows, count)) {
      // Changes elsewhere in its bands only.
      slot.bandGenerations = bands;
      unchanged = true;
    }
    if (unchanged) {
      if (slot.addressMoved) Lcd.LcdAddress = slot.endAddress;
      Lcd.TextColumn = slot.endColumn;
      return;
    }
  }
  PaintTextCells(&slot);
}

void WriteTextAt(uint8_t column, uint8_t line, std::string_view text) {
  Lcd.TextBuffer.assign(text);  // keeps at most 40 characters
  SetTextCursor(column, line);
  WriteText();
}

void ClearTextLayer() {
  if (g_sink) g_sink->OnClearTextLayer();
  ClearText();
  ++Lcd.Revision;
}

void ClearScreen() {
  if (g_sink) g_sink->OnClearScreen();
  ClearText();
  FillGraph(kWhite);
  ++Lcd.Revision;
}

void BlitMiniToText(uint8_t column, uint8_t y, uint8_t columns, uint8_t rows, uint8_t firstRow) {
  // Callers stay inside the bitmap; the limits keep a careless call there too.
  const int lastColumn = columns < 10 ? columns : 10;
  const int x0 = column * 8;
  for (int c = 0; c < lastColumn; ++c) {
    for (int r = 0; r < rows && firstRow + r < kMiniHeight; ++r) {
      const uint8_t bits = Lcd.MiniBitmap[c * kMiniColumnBytes + firstRow + r];
      for (int k = 0; k < 8; ++k) PaintText(x0 + 8 * c + k, y + r, (bits >> k) & 1 ? kBlack : kBackground);
    }
  }
  ++Lcd.Revision;
}

void DrawDialPicture(uint16_t x0, uint8_t y0) {
  for (int column = 0; column < 9; ++column) {
    for (int row = 0; row < 104; ++row) {
      const uint8_t bits = DialPicture[column * 104 + row];
      for (int k = 0; k < 8; ++k)
        PaintText(x0 + 8 * column + k, y0 + row, (bits >> (7 - k)) & 1 ? kBlack : kBackground);
    }
  }
  ++Lcd.Revision;
}

void DrawLogo() {
  const uint8_t* data = Lcd.LogoLoaded ? Lcd.LogoBuffer : BuiltInLogo;
  const std::size_t size = Lcd.LogoLoaded ? sizeof Lcd.LogoBuffer : sizeof BuiltInLogo;
  std::size_t p = 0;
  // Bytes past the end of the data read as 0x00, so missing lines are empty.
  auto next = [&]() -> uint8_t { return p < size ? data[p++] : (++p, 0); };
  for (int line = 0; line < 120; ++line) {
    LcdSetAddress(static_cast<uint16_t>(line * kTextRowBytes));
    uint8_t b = next();
    if (b == 0x00) {
      // An empty line repeats the row above; the first row has none above.
      uint8_t* row = &Lcd.TextLayer[line + kLcdMargin][kLcdMargin];
      if (line == 0)
        std::memset(row, kBackground, kLcdWidth);
      else
        std::memcpy(row, &Lcd.TextLayer[line - 1 + kLcdMargin][kLcdMargin], kLcdWidth);
      for (int column = 0; column < kTextRowBytes; ++column)
        g_textBytes[column][line] = line == 0 ? 0 : g_textBytes[column][line - 1];
      ++g_textEpoch;
      continue;
    }
    for (; b != 0x00; b = next()) {
      if (b < 0x80) {
        for (int i = 0; i < b; ++i) LcdWriteByte(0x00);
      } else {
        for (int i = 0; i < (b & 0x7F); ++i) LcdWriteByte(next());
      }
    }
  }
  ++Lcd.Revision;
}

// ---------------------------------------------------------------------------
// Graphics layer.

void SetGraphCursor(uint16_t x, uint8_t y) {
  Lcd.GraphX = x;
  Lcd.GraphY = y;
}

void PlotPixel(int x, int y) {
  PaintGraph(x, y, PenColour());
  ++Lcd.Revision;
}

void XorPixel(int x, int y) {
  uint8_t colour = kWhite;
  if (Lcd.PenOn == 1) colour = GraphPixel(x, y) == kBlack ? kWhite : kBlack;
  PaintGraph(x, y, colour);
  ++Lcd.Revision;
}

void LineTo(uint16_t x, uint8_t y) {
  const uint8_t colour = PenColour();
  LcdLine(x, y, [colour](int px, int py) { PaintGraph(px, py, colour); });
}

void XorLineTo(uint16_t x, uint8_t y) {
  LcdLine(x, y, [](int px, int py) { XorPixel(px, py); });
}

void DrawGraphText() {
  if (g_sink) g_sink->OnGraphText(Lcd.GraphX, Lcd.GraphY, Lcd.PenOn, Lcd.TextBuffer);
  // Erasing text paints opaque background, unlike erasing pixels or lines.
  const uint8_t colour = Lcd.PenOn != 0 ? kBlack : kBackground;
  for (std::size_t i = 0; i < Lcd.TextBuffer.size(); ++i) {
    const uint8_t c = Lcd.TextBuffer[i];
    const bool small = c < 0x80;
    const uint8_t* glyph = nullptr;
    if (small && c >= 0x20 && c <= 0x7E) glyph = SmallFont[c - 0x20];
    if (!small && c >= 0x90 && c <= 0xB2) glyph = SymbolFont[c - 0x90];
    const int size = small ? 7 : 8;
    if (glyph) {
      for (int j = 0; j < size; ++j)
        for (int k = 0; k < size; ++k)
          if ((glyph[j] >> (7 - k)) & 1) PaintGraph(Lcd.GraphX + k, Lcd.GraphY + j, colour);
    }
    // Near the right edge the position stops: characters overwrite the last.
    if (small && Lcd.GraphX < 313) Lcd.GraphX = static_cast<uint16_t>(Lcd.GraphX + 6);
    if (!small && Lcd.GraphX < 311) Lcd.GraphX = static_cast<uint16_t>(Lcd.GraphX + 8);
  }
  ++Lcd.Revision;
}

void DrawFieldFrame(uint8_t line, uint8_t column, uint8_t length) {
  // Open at the top: the sides stand in the middle of the cells just left
  // and just right of the field.
  const int h = Lcd.DoubleHeight ? 15 : 7;
  const int w = length + 1;
  const int top = 8 * line;
  const int left = 8 * column + 4;
  const int right = 8 * (column + w) + 4;
  const uint8_t colour = PenColour();
  for (int s = 0; s <= h; ++s) {
    PaintGraph(left, top + s, colour);
    PaintGraph(right, top + s, colour);
  }
  for (int s = 0; s <= 8 * w; ++s) PaintGraph(left + s, top + h, colour);
  ++Lcd.Revision;
}

void BlitMiniToGraph(uint8_t column, uint8_t y) {
  const int x0 = column * 8;
  for (int c = 0; c < 10; ++c) {
    for (int r = 0; r < kMiniHeight; ++r) {
      const uint8_t bits = Lcd.MiniBitmap[c * kMiniColumnBytes + r];
      for (int k = 0; k < 8; ++k) PaintGraph(x0 + 8 * c + k, y + r, (bits >> k) & 1 ? kBlack : kWhite);
    }
  }
  ++Lcd.Revision;
}

// ---------------------------------------------------------------------------
// Mini bitmap.

void MiniPlot(int x, int y) {
  if (x < 0 || y < 0 || x >= kMiniWidth || y >= kMiniHeight) return;
  uint8_t& b = Lcd.MiniBitmap[(x / 8) * kMiniColumnBytes + y];
  const uint8_t mask = static_cast<uint8_t>(1u << (x % 8));
  b = Lcd.PenOn == 1 ? static_cast<uint8_t>(b | mask) : static_cast<uint8_t>(b & ~mask);
}

void MiniLineTo(uint8_t x, uint8_t y) {
  // The driver works in signed bytes here: the end point is clamped to
  // 127 / 63 only, and points off the bitmap fall away in MiniPlot.
  Byte cx(Lcd.GraphX & 0xFF);
  Byte cy(Lcd.GraphY);
  TraceLine<Byte>(cx, cy, Byte(x > 127 ? 127 : x), Byte(y > 63 ? 63 : y),
                  [](Byte px, Byte py) { MiniPlot(px, py); });
  Lcd.GraphX = static_cast<uint8_t>(cx.v);
  Lcd.GraphY = static_cast<uint8_t>(cy.v);
}

void MiniFillFromCorner(uint8_t corner) {
  if (corner > 3) return;
  const int x0 = corner == 0 || corner == 3 ? 0 : kMiniWidth - 1;
  const int y0 = corner < 2 ? 0 : kMiniHeight - 1;
  // Down from the corner row while rows change, then up from the row above.
  for (int y = y0;; ++y)
    if (!FillRow(x0, y) || y + 1 > kMiniHeight - 1) break;
  for (int y = y0 - 1; y >= 0; --y)
    if (!FillRow(x0, y)) break;
}

void MiniWriteText(std::string_view text, uint8_t row) {
  for (int i = 0; i < 7; ++i) {
    const int y = row + i;
    int x = 0;
    for (const char ch : text) {
      const uint8_t c = static_cast<uint8_t>(ch);
      if (c >= 0x20 && c <= 0x7E) {
        const uint8_t bits = SmallFont[c - 0x20][i];
        for (int k = 0; k < 5; ++k)
          if (((bits >> (6 - k)) & 1) != 0 && x + k < kMiniWidth && y < kMiniHeight) SetMini(x + k, y);
      }
      x += 6;
    }
  }
}

bool MiniPixel(int x, int y) {
  if (x < 0 || y < 0 || x >= kMiniWidth || y >= kMiniHeight) return false;
  return MiniSet(x, y);
}

// ---------------------------------------------------------------------------
// Lamp and helpers.

void LampOn() { Host().SetLamp(true); }
void LampOff() { Host().SetLamp(false); }

int ByteToSigned(uint16_t v) { return v <= 127 ? v : (v % 256) - 256; }
int Sign(int32_t v) { return (v > 0) - (v < 0); }
int32_t ClampToRange(int32_t value, int32_t lo, int32_t hi, int32_t defaultValue) {
  return value >= lo && value <= hi ? value : defaultValue;
}

uint8_t TextPixel(int x, int y) {
  const int px = x + kLcdMargin;
  const int py = y + kLcdMargin;
  return InPicture(px, py) ? Lcd.TextLayer[py][px] : static_cast<uint8_t>(kWhite);
}

uint8_t GraphPixel(int x, int y) {
  const int px = x + kLcdMargin;
  const int py = y + kLcdMargin;
  return InPicture(px, py) ? Lcd.GraphLayer[py][px] : static_cast<uint8_t>(kWhite);
}

uint8_t CompositePixel(int x, int y) {
  const uint8_t graph = GraphPixel(x, y);
  return graph != kWhite ? graph : TextPixel(x, y);
}

}  // namespace kelva
