// Emulation of the instrument's display controller: a 320 x 240 monochrome LCD
// seen as two stacked 330 x 250 pictures (5-pixel margin), a byte-written
// text layer and a free-drawing graphics layer whose white pixels are
// transparent, plus the 80 x 56 off-screen mini bitmap. The application
// writes the display state variables directly and calls the operations below;
// no operation pumps host events or allocates.
#pragma once

#include <cstdint>

#include "common/short_string.h"

namespace kelva {

constexpr int kLcdWidth = 320;
constexpr int kLcdHeight = 240;
constexpr int kLcdMargin = 5;
constexpr int kPictureWidth = 330;
constexpr int kPictureHeight = 250;

// Pixel colours of the two pictures.
enum Colour : uint8_t {
  kBackground = 0,  // LcdBackground, silver C0C0C0
  kBlack = 1,       // 000000
  kWhite = 2,       // FFFFFF, transparent on the graphics layer
};
constexpr uint32_t kRgbBackground = 0xC0C0C0;
constexpr uint32_t kRgbBlack = 0x000000;
constexpr uint32_t kRgbWhite = 0xFFFFFF;

// Display state of the controller driver (one instance, `Lcd`).
struct DisplayState {
  uint16_t LcdAddress = 0;
  uint8_t TextColumn = 0;
  uint8_t TextRow = 0;
  Text40 TextBuffer;
  uint8_t InverseText = 0;
  uint8_t DoubleHeight = 0;
  uint16_t GraphX = 0;
  uint8_t GraphY = 0;
  uint8_t PenOn = 0;
  uint8_t LineWidth = 1;
  uint8_t MiniBitmap[560] = {};
  uint8_t ContrastRegister = 0;
  uint8_t BacklightRegister = 0;

  // Start-up logo (the file "logo.bin" when present).
  uint8_t LogoBuffer[10000] = {};
  uint8_t LogoLoaded = 0;
  uint16_t LogoLength = 1450;

  // The two pictures, [row][column], row 0..249, column 0..329.
  uint8_t TextLayer[kPictureHeight][kPictureWidth] = {};
  uint8_t GraphLayer[kPictureHeight][kPictureWidth] = {};
  // Counts every change of either picture; hosts repaint when it moves.
  uint32_t Revision = 0;
};
extern DisplayState Lcd;

// Puts the display in its program-start state: text layer background,
// graphics layer white, registers and cursors zero, logo not loaded.
void ResetDisplay();

// Optional observer of the text-producing operations (the headless trace).
class DisplayTraceSink {
 public:
  virtual ~DisplayTraceSink() = default;
  virtual void OnWriteText(int column, int row, bool doubleHeight, bool inverse, const Text40& text) = 0;
  virtual void OnGraphText(int x, int y, int pen, const Text40& text) = 0;
  virtual void OnClearTextLayer() = 0;
  virtual void OnClearScreen() = 0;
};
void SetDisplayTraceSink(DisplayTraceSink* sink);

// Text layer.
void LcdSetAddress(uint16_t address);
void LcdWriteByte(uint8_t value);
void SetTextCursor(uint8_t column, uint8_t line);
void SetTextCursorPixel(uint8_t column, uint8_t row);
void WriteText();
void WriteTextAt(uint8_t column, uint8_t line, std::string_view text);
void ClearTextLayer();
void ClearScreen();
void BlitMiniToText(uint8_t column, uint8_t y, uint8_t columns, uint8_t rows, uint8_t firstRow);
// The 72 x 104 dial face into the text layer, its top left corner at pixel
// (x0, y0).
void DrawDialPicture(uint16_t x0, uint8_t y0);
void DrawLogo();

// Graphics layer.
void SetGraphCursor(uint16_t x, uint8_t y);
void PlotPixel(int x, int y);
void XorPixel(int x, int y);
void LineTo(uint16_t x, uint8_t y);
void XorLineTo(uint16_t x, uint8_t y);
void DrawGraphText();
void DrawFieldFrame(uint8_t line, uint8_t column, uint8_t length);
void BlitMiniToGraph(uint8_t column, uint8_t y);

// Mini bitmap.
void MiniPlot(int x, int y);
void MiniLineTo(uint8_t x, uint8_t y);
void MiniFillFromCorner(uint8_t corner);
void MiniWriteText(std::string_view text, uint8_t row);
bool MiniPixel(int x, int y);  // reads one mini bitmap pixel (tests, composing)

// Lamp.
void LampOn();
void LampOff();

// Helpers of the display driver.
int ByteToSigned(uint16_t v);
int Sign(int32_t v);
int32_t ClampToRange(int32_t value, int32_t lo, int32_t hi, int32_t defaultValue);

// Composite of the two layers at LCD pixel (x, y): the graphics pixel unless
// it is white, else the text pixel. Returns a Colour.
uint8_t CompositePixel(int x, int y);
// Reads one picture pixel at LCD coordinates; outside the picture: kWhite
// (a colour other than black).
uint8_t TextPixel(int x, int y);
uint8_t GraphPixel(int x, int y);

// Fonts and pictures (hardware/fonts). They are built from drawings while
// compiling, hence references to the built tables; use them as arrays.
extern const uint8_t (&TextFont)[96][8];      // 0x20..0x7F
extern const uint8_t (&BarFont)[9][8];        // 0x80..0x88
extern const uint8_t (&BigDigitFont)[52][8];  // 0xC0..0xF3
extern const uint8_t (&SymbolFont)[35][8];    // 0x90..0xB2
extern const uint8_t (&SmallFont)[95][7];     // 0x20..0x7E
extern const uint8_t (&DialPicture)[936];     // 9 byte-columns of 104 rows
extern const uint8_t (&BuiltInLogo)[1450];

}  // namespace kelva
