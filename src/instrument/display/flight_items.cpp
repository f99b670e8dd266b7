#include "instrument/display/flight_items.h"

#include <cstdlib>
#include <cstring>

#include "hardware/display.h"
#include "hardware/midpoint_circle.h"
#include "instrument/core/air_data.h"
#include "instrument/core/firmware.h"
#include "instrument/core/settings.h"
#include "instrument/display/layout.h"
#include "instrument/display/primitives.h"
#include "text/texts.h"

namespace kelva {

FlightItemsState FlightItems;

void ResetFlightItems() { FlightItems = FlightItemsState{}; }

void ResetFlightItemsDrawnState() {
  const FlightItemsState fresh;
  FlightItems.LastAltitude = fresh.LastAltitude;
  FlightItems.LastAltHandFine = fresh.LastAltHandFine;
  FlightItems.LastAltHandCoarse = fresh.LastAltHandCoarse;
  FlightItems.LastAltTapeBase = fresh.LastAltTapeBase;
  FlightItems.LastAltTapeOffset = fresh.LastAltTapeOffset;
  FlightItems.LastAirspeed = fresh.LastAirspeed;
  FlightItems.LastAsiHand = fresh.LastAsiHand;
  FlightItems.LastAsiTapeBase = fresh.LastAsiTapeBase;
  FlightItems.LastAsiTapeOffset = fresh.LastAsiTapeOffset;
  FlightItems.LastClimbRate = fresh.LastClimbRate;
  FlightItems.LastVsiNeedle = fresh.LastVsiNeedle;
  FlightItems.VsiSegments = fresh.VsiSegments;
  FlightItems.LastBandSpeed = fresh.LastBandSpeed;
  FlightItems.LastPitch = fresh.LastPitch;
  FlightItems.LastRoll = fresh.LastRoll;
  FlightItems.HorizonState = fresh.HorizonState;
  FlightItems.LastTurn = fresh.LastTurn;
  FlightItems.LastSlip = fresh.LastSlip;
  FlightItems.LastHeading = fresh.LastHeading;
  FlightItems.LastCardHeading = fresh.LastCardHeading;
  // VsiWasClimbing, SlipOffset and TurnSource survive a redraw.
}

namespace {

constexpr int8_t kPolylineEnd = -128;

// Tape outlines: (dx, dy) moves from the start point, ended by dx = -128.
constexpr int8_t kAltitudeOutline0[] = {32, 0, 4, 4, 0, 112, -4, 4, -32, 0, -4, -4, 0, -44,
                                        -50, 0, 0, -24, 50, 0, 0, -44, 4, -4, kPolylineEnd, 0};
constexpr int8_t kAltitudeOutline1[] = {32, 0, 4, 4, 0, 44, 50, 0, 0, 24, -50, 0, 0, 44,
                                        -4, 4, -32, 0, -4, -4, 0, -112, 4, -4, kPolylineEnd, 0};
constexpr int8_t kAirspeedOutline0[] = {20, 0, 4, 4, 0, 44, 20, 0, 0, 24, -20, 0, 0, 44,
                                        -4, 4, -20, 0, -4, -4, 0, -112, 4, -4, kPolylineEnd, 0};
constexpr int8_t kAirspeedOutline1[] = {20, 0, 4, 4, 0, 112, -4, 4, -20, 0, -4, -4, 0, -44,
                                        -20, 0, 0, -24, 20, 0, 0, -44, 4, -4, kPolylineEnd, 0};

// Tape step and divisor (display units per pixel row) by E2AltScale and by
// E2TapeResolution.
constexpr int32_t kAltTapeStep[4] = {100, 200, 500, 1000};
constexpr int32_t kAltTapeDivisor[4] = {11, 22, 55, 112};
constexpr int32_t kAsiTapeStep[3] = {10, 20, 50};
constexpr int32_t kAsiTapeDivisor[3] = {1, 2, 6};

// Airspeed dial by E2AsiScale: speed per turn, hand divisor, numerals,
// numeral increment, degrees per numeral.
struct AsiDial {
  uint16_t perTurn;
  uint16_t handDivisor;
  uint8_t numerals;
  uint8_t increment;
  uint8_t degrees;
};
constexpr AsiDial kAsiDials[6] = {
    {80, 89, 8, 1, 45},    {100, 112, 10, 1, 36}, {150, 167, 15, 1, 24},
    {200, 223, 10, 2, 36}, {300, 334, 15, 2, 24}, {400, 445, 10, 4, 36},
};

// Vertical speed chevron thresholds in units of 8 ft/min.
constexpr uint8_t kVsiThresholds[23] = {0,  2,  4,  8,   12,  16,  20,  25,  31,  37,  43, 49,
                                        56, 62, 77, 92, 108, 125, 148, 171, 194, 217, 240};
constexpr int kVsiMaxChevrons = 22;

// Vertical speed dial labels, feet (hundreds of ft/min) and metres (m/s).
constexpr const char* kVsiLabelsFeet[9] = {"-20", "-15", "-10", "-5", "0", "+5", "+10", "+15", "+20"};
constexpr const char* kVsiLabelsMetres[9] = {"-10", "-7", "-5", "-2", "0", "+2", "+5", "+7", "+10"};

// The slip ball, 8 rows, bit 0 leftmost.
constexpr uint8_t kSlipBall[8] = {0x00, 0x3C, 0x7E, 0xFF, 0xFF, 0x7E, 0x3C, 0x00};

constexpr uint8_t kSymbolHeadingTrue = 178;
constexpr uint8_t kSymbolHeadingMagnetic = 177;

// The horizon window in its working coordinates: the mini bitmap spans
// x 216..295 and y 228..283, centre (256, 256).
constexpr int kHorizonLeft = 216;
constexpr int kHorizonRight = 295;
constexpr int kHorizonTop = 228;
constexpr int kHorizonBottom = 283;
constexpr int kHorizonCentre = 256;

// Sine and cosine of any whole angle (the table covers 0..359).
int NormalDegrees(int32_t angle) {
  int32_t a = angle % 360;
  return static_cast<int>(a < 0 ? a + 360 : a);
}
int Sin(int32_t angle) { return Sin255(NormalDegrees(angle)); }
int Cos(int32_t angle) { return Cos255(NormalDegrees(angle)); }

uint8_t Variant(int item) { return ItemVariant(item); }
int X0() { return Layout.ItemX; }
int Y0() { return Layout.ItemRow; }
int C0() { return Layout.ItemColumn; }

void GraphCursor(int x, int y) { SetGraphCursor(static_cast<uint16_t>(x), static_cast<uint8_t>(y)); }
void LineToXY(int x, int y) { LineTo(static_cast<uint16_t>(x), static_cast<uint8_t>(y)); }
void Line(int x1, int y1, int x2, int y2) {
  GraphCursor(x1, y1);
  LineToXY(x2, y2);
}

// TextBuffer at text column `column`, pixel row `y`.
void TextAt(int column, int y) {
  SetTextCursorPixel(static_cast<uint8_t>(column), static_cast<uint8_t>(y));
  WriteText();
}
void DoubleHeightTextAt(int column, int y) {
  Lcd.DoubleHeight = 1;
  TextAt(column, y);
  Lcd.DoubleHeight = 0;
}
void GraphTextAt(int x, int y, std::string_view text) {
  Lcd.TextBuffer.assign(text);
  GraphCursor(x, y);
  DrawGraphText();
}
void Spaces(int count) {
  Lcd.TextBuffer.clear();
  for (int i = 0; i < count; ++i) Lcd.TextBuffer.push(' ');
}

// Floor division and the matching remainder (0..d-1), so that a negative
// value scrolls its tape the same way as a positive one.
int32_t FloorDiv(int32_t a, int32_t d) {
  int32_t q = a / d;
  return (a % d != 0 && a < 0) ? q - 1 : q;
}

// Draws the climb (upward) or descent chevron number i.
void DrawChevron(int i, bool climb) {
  const int b = (Variant(kItemClimb) & 3) == 1 ? X0() + 40 : X0();
  const int y0 = Y0();
  if (climb) {
    Line(b, y0 + 48 - 2 * i, b + 5, y0 + 44 - 2 * i);
    LineToXY(b + 10, y0 + 48 - 2 * i);
  } else {
    Line(b, y0 + 72 + 2 * i, b + 5, y0 + 76 + 2 * i);
    LineToXY(b + 10, y0 + 72 + 2 * i);
  }
}

// Sets the chevrons of one direction to k: erases down or draws up.
void SetChevrons(int k, bool climb) {
  const bool erasing = FlightItems.VsiSegments > k;
  while (FlightItems.VsiSegments > k) {
    --FlightItems.VsiSegments;
    Lcd.PenOn = 0;
    DrawChevron(FlightItems.VsiSegments, climb);
  }
  if (erasing) RestoreFixedGraphicsIn(X0(), Y0(), 56, 121);
  while (FlightItems.VsiSegments < k) {
    Lcd.PenOn = 1;
    DrawChevron(FlightItems.VsiSegments, climb);
    ++FlightItems.VsiSegments;
  }
  Lcd.PenOn = 1;
}

// Position of a speed on the speed band.
int BandY(int32_t speed) {
  const int32_t vs = Cfg.E2SpeedVs;
  const int32_t span = static_cast<int32_t>(Cfg.E2SpeedVne) - vs;
  // Without a valid Vs..Vne range every speed sits at the bottom of the band.
  if (span <= 0) return Y0() + 112;
  return Y0() + 112 - static_cast<int>(((speed - vs) * 112) / span);
}

// The card letters around (cx, cy) for heading h, drawn with the current pen.
void DrawCardLetters(int cx, int cy, int32_t h) {
  const int s = Sin(h) / 11;
  const int c = Cos(h) / 11;
  GraphTextAt(cx - s, cy - c, Text(Tx::CompassNorth));
  GraphTextAt(cx + s, cy + c, Text(Tx::CompassSouth));
  GraphTextAt(cx - c, cy + s, Text(Tx::CompassWest));
  GraphTextAt(cx + c, cy - s, Text(Tx::CompassEast));
}

uint8_t HeadingSymbol() { return OptionBit(12) ? kSymbolHeadingTrue : kSymbolHeadingMagnetic; }

// Cohen-Sutherland outcode of a point of the horizon window.
int OutCode(int64_t x, int64_t y) {
  int code = 0;
  if (y > kHorizonBottom)
    code = 8;
  else if (y < kHorizonTop)
    code = 4;
  if (x >= kHorizonRight + 1)
    code += 2;
  else if (x <= kHorizonLeft - 1)
    code += 1;
  return code;
}

// Fills the ground side of the horizon line through (x1, y1) and (x2, y2),
// in the window's working coordinates: the pixels to the right of the line
// looking from the first point to the second (below it when level, above it
// when inverted). Decided pixel by pixel, so no gap between the steps of a
// thin line and no end of the line lets the fill spill into the sky.
void FillGroundSide(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  const int64_t dx = x2 - x1;
  const int64_t dy = y2 - y1;
  for (int y = 0; y < 56; ++y) {
    for (int x = 0; x < 80; ++x) {
      const int64_t side = dx * (kHorizonTop + y - y1) - dy * (kHorizonLeft + x - x1);
      if (side > 0) MiniPlot(x, y);
    }
  }
}

// Coordinates of the horizon line as the 16-bit unsigned values they are;
// a negative value wraps high and counts as 0.
int32_t HorizonCoordinate(int32_t v) {
  const uint16_t u = static_cast<uint16_t>(v);
  return u > 50000 ? 0 : u;
}

}  // namespace

// ---------------------------------------------------------------------------
// Shared drawing

void DrawCircle(int cx, int cy, int r) {
  MidpointCircle(cx, cy, r, [](int x, int y) { PlotPixel(x, y); });
}

void DrawDialRings() {
  DrawCircle(X0() + 46, Y0() + 46, 44);
  DrawCircle(X0() + 46, Y0() + 46, 43);
  DrawCircle(X0() + 46, Y0() + 46, 5);
}

void DrawDialHand(uint8_t pos, int divisor) {
  if (pos == 255) return;
  const int a = 4 * pos;
  const int s = Sin(a);
  const int c = Cos(a);
  Line(X0() + 46 + s / 38, Y0() + 46 - c / 38, X0() + 46 + s / divisor, Y0() + 46 - c / divisor);
}

void DrawClimbNeedle(uint8_t p) {
  if (p == 255) return;
  const int a = 4 * p;
  const int s = Sin(a);
  const int c = Cos(a);
  Line(X0() + 46 + c / 38, Y0() + 46 + s / 38, X0() + 46 + c / 8, Y0() + 46 + s / 8);
}

void DrawPolyline(const int8_t* moves) {
  for (; moves[0] != kPolylineEnd; moves += 2)
    LineToXY(Lcd.GraphX + moves[0], Lcd.GraphY + moves[1]);
}

void DrawTape(uint8_t column, uint8_t y, int item) {
  const bool altitude = item == kItemAltitude;
  int32_t step;
  int32_t divisor;
  int32_t shown;
  int32_t* lastBase;
  uint8_t* lastOffset;
  if (altitude) {
    const int scale = Cfg.E2AltScale & 3;
    step = kAltTapeStep[scale];
    divisor = kAltTapeDivisor[scale];
    shown = Prim.ShownAltitude;
    lastBase = &FlightItems.LastAltTapeBase;
    lastOffset = &FlightItems.LastAltTapeOffset;
  } else {
    const int resolution = Cfg.E2TapeResolution < 3 ? Cfg.E2TapeResolution : 2;
    step = kAsiTapeStep[resolution];
    divisor = kAsiTapeDivisor[resolution];
    shown = Prim.ShownAirspeed;
    lastBase = &FlightItems.LastAsiTapeBase;
    lastOffset = &FlightItems.LastAsiTapeOffset;
  }
  const int32_t base = FloorDiv(shown, step) + 1;
  const uint8_t offset = static_cast<uint8_t>((shown - (base - 1) * step) / divisor);  // 0..9
  if (base == *lastBase && offset == *lastOffset) return;
  *lastBase = base;
  *lastOffset = offset;

  const int columns = altitude ? 4 : 3;
  const int width = altitude ? 5 : 3;
  const uint8_t blitColumn = static_cast<uint8_t>(altitude ? column + 1 : column);
  const uint8_t firstRow = static_cast<uint8_t>(9 - offset);

  // The values above the readout window, upward from base x step.
  std::memset(Lcd.MiniBitmap, 0, static_cast<std::size_t>(columns) * 56);
  for (int j = 0; j <= 5; ++j)
    if (base + j >= 0) MiniWriteText(FormatInt((base + j) * step, width).view(), static_cast<uint8_t>(45 - 9 * j));
  BlitMiniToText(blitColumn, static_cast<uint8_t>(y + 1), static_cast<uint8_t>(columns), 46, firstRow);

  // The values below it, downward from (base - 1) x step.
  std::memset(Lcd.MiniBitmap, 0, static_cast<std::size_t>(columns) * 56);
  for (int j = 0; j <= 5; ++j) {
    const int32_t m = base - 1 - j;
    if (m >= 0) MiniWriteText(FormatInt(m * step, width).view(), static_cast<uint8_t>(9 * j));
  }
  BlitMiniToText(blitColumn, static_cast<uint8_t>(y + 73), static_cast<uint8_t>(columns), 46, firstRow);
}

void DrawHorizon(int32_t roll, int32_t pitch) {
  std::memset(Lcd.MiniBitmap, 0, sizeof Lcd.MiniBitmap);
  // A right bank (positive, as the sensor sends it and the rate of turn
  // indicator takes it) raises the line's right end, as the horizon seen
  // from a cockpit banked to the right.
  const int s = Sin(180 - roll);
  const int c = Cos(180 - roll);
  Lcd.PenOn = 1;
  int64_t x1 = HorizonCoordinate(kHorizonCentre + c);
  int64_t y1 = HorizonCoordinate(kHorizonCentre + pitch + s);
  int64_t x2 = HorizonCoordinate(kHorizonCentre - c);
  int64_t y2 = HorizonCoordinate(kHorizonCentre + pitch - s);
  FillGroundSide(x1, y1, x2, y2);

  bool visible = false;
  int code1 = OutCode(x1, y1);
  int code2 = OutCode(x2, y2);
  // Each round moves one end onto an edge; four rounds always settle it.
  for (int round = 0; round < 8; ++round) {
    if (code1 == 0 && code2 == 0) {
      visible = true;
      break;
    }
    if ((code1 & code2) != 0) break;
    const bool first = code1 != 0;
    int64_t& ox = first ? x1 : x2;
    int64_t& oy = first ? y1 : y2;
    const int64_t px = first ? x2 : x1;
    const int64_t py = first ? y2 : y1;
    const int code = first ? code1 : code2;
    if (code & (8 | 4)) {
      const int64_t edge = (code & 8) ? kHorizonBottom : kHorizonTop;
      ox = ox + (edge - oy) * (px - ox) / (py - oy);
      oy = edge;
    } else if (code & 2) {
      oy = oy + (kHorizonRight - ox) * (py - oy) / (px - ox);
      ox = kHorizonRight;
    } else {
      oy = oy + (kHorizonLeft - ox) * (py - oy) / (px - ox);
      ox = kHorizonLeft;
    }
    (first ? code1 : code2) = OutCode(ox, oy);
  }

  if (visible) {
    // Always one pixel wide, whatever the item drawn before left set.
    Lcd.LineWidth = 1;
    SetGraphCursor(static_cast<uint16_t>(x1 - kHorizonLeft), static_cast<uint8_t>(y1 - kHorizonTop));
    MiniLineTo(static_cast<uint8_t>(x2 - kHorizonLeft), static_cast<uint8_t>(y2 - kHorizonTop));
  }
  BlitMiniToGraph(static_cast<uint8_t>(C0()), static_cast<uint8_t>(Y0()));
  Button14Click();
  // The picture replaced the whole window, the labels on it included (the
  // horizon covers the neighbouring instruments' faces, as it always has).
  RestoreLabelsIn(X0(), Y0(), 80, 56);

  Lcd.DoubleHeight = 0;
  Lcd.TextBuffer.assign((Air.AttitudeStatus & 1) ? Text(Tx::AttitudeSourceG) : Text(Tx::AttitudeSourceA));
  Lcd.TextBuffer.append(Core.PitchOffset != 0 ? Text(Tx::AttitudePitchOffsetMark) : std::string_view(" "));
  TextAt(C0(), Y0());
}

void DrawTurnMarker(int32_t m) {
  int marker = static_cast<int8_t>(static_cast<uint8_t>(m & 0xFF));
  if (marker < -35) marker = -35;
  if (marker > 35) marker = 35;
  const int bottom = (Variant(kItemTurn) & 1) ? Y0() + 14 : Y0() + 7;
  Line(X0() + 38 + marker, Y0() + 1, X0() + 38 + marker, bottom);
}

// ---------------------------------------------------------------------------
// Altitude indicator (item 0)

namespace {

// The rings and numerals of the altitude dial.
void DrawAltitudeDialFace() {
  Lcd.PenOn = 1;
  DrawDialRings();
  for (int k = 0; k <= 9; ++k) {
    const char digit = static_cast<char>('0' + k);
    GraphTextAt(X0() + 43 + Sin(36 * k) / 7, Y0() + 43 - Cos(36 * k) / 7, std::string_view(&digit, 1));
  }
}

// After the hands of a dial were erased: its face and whatever else lies on
// the dial are drawn again before the hands at their new place.
void RestoreDial() { RestoreFixedGraphicsIn(X0(), Y0(), 93, 93); }

// The fixed parts of the altitude indicator: the outline of the tape, the
// box or the dial's face.
void DrawAltitudeFace() {
  Lcd.LineWidth = 2;
  Lcd.PenOn = 1;
  const int x0 = X0();
  const int y0 = Y0();
  switch (Variant(kItemAltitude) & 3) {
    case 0:
      GraphCursor(x0 + 54, y0);
      DrawPolyline(kAltitudeOutline0);
      Line(x0 + 50, y0 + 72, x0 + 90, y0 + 72);
      Line(x0 + 50, y0 + 48, x0 + 90, y0 + 48);
      break;
    case 1:
      GraphCursor(x0 + 4, y0);
      DrawPolyline(kAltitudeOutline1);
      Line(x0, y0 + 72, x0 + 40, y0 + 72);
      Line(x0, y0 + 48, x0 + 40, y0 + 48);
      break;
    case 2:
      DrawRectangle(static_cast<uint8_t>(C0()), static_cast<uint8_t>(y0), 92, 24);
      break;
    default:
      DrawAltitudeDialFace();
      break;
  }
}

}  // namespace

void DrawAltitudeStatic() {
  if (!LoadItemLocation(kItemAltitude)) return;
  AddToUpdateList(UpdateAltitude);
  DrawAltitudeFace();
}

void UpdateAltitude() {
  if (!LoadItemLocation(kItemAltitude)) return;
  const int v = Variant(kItemAltitude) & 3;
  const int c0 = C0();
  const int y0 = Y0();
  Lcd.TextBuffer = FormatAltitude(0);
  if (v == 0) DrawTape(static_cast<uint8_t>(c0 + 6), static_cast<uint8_t>(y0), kItemAltitude);
  if (v == 1) DrawTape(static_cast<uint8_t>(c0), static_cast<uint8_t>(y0), kItemAltitude);

  if ((Cfg.E2AlarmEnables & 0x1000) != 0 && Air.Altitude >= static_cast<int32_t>(Cfg.E2AltitudeAlarm)) {
    // Above the warning altitude the digits blink: redrawn every update.
    if (Core.BlinkPhase) Spaces(5);
  } else if (Air.Altitude == FlightItems.LastAltitude) {
    return;
  }

  Prim.NumberText = Lcd.TextBuffer;
  Prim.SignificantDigits = 0;
  if (v <= 1) {
    DrawBigNumber(static_cast<uint8_t>(c0 + 1), static_cast<uint8_t>(y0 + 52));
  } else if (v == 2) {
    DrawBigNumber(static_cast<uint8_t>(c0 + 1), static_cast<uint8_t>(y0 + 3));
  } else {
    CenterDigits();
    DrawBigNumber(static_cast<uint8_t>(c0 + 1), static_cast<uint8_t>(y0 + 92));
    const uint16_t a = static_cast<uint16_t>(Prim.ShownAltitude);
    const uint8_t coarse = static_cast<uint8_t>((a % 10000) / 112);
    const uint8_t fine = static_cast<uint8_t>(((a % 1000) * 10) / 112);
    if (coarse != FlightItems.LastAltHandCoarse || fine != FlightItems.LastAltHandFine) {
      Lcd.LineWidth = 3;
      Lcd.PenOn = 0;
      DrawDialHand(FlightItems.LastAltHandCoarse, 12);
      DrawDialHand(FlightItems.LastAltHandFine, 8);
      RestoreDial();
      Lcd.LineWidth = 3;
      Lcd.PenOn = 1;
      DrawDialHand(coarse, 12);
      DrawDialHand(fine, 8);
      FlightItems.LastAltHandCoarse = coarse;
      FlightItems.LastAltHandFine = fine;
      Lcd.LineWidth = 1;
    }
  }
  FlightItems.LastAltitude = Air.Altitude;
}

// ---------------------------------------------------------------------------
// Air speed indicator (item 1)

namespace {
const AsiDial& CurrentAsiDial() { return kAsiDials[Cfg.E2AsiScale < 6 ? Cfg.E2AsiScale : 5]; }

// The rings and numerals of the airspeed dial.
void DrawAirspeedDialFace() {
  Lcd.PenOn = 1;
  DrawDialRings();
  const AsiDial& dial = CurrentAsiDial();
  for (int i = 0; i < dial.numerals; ++i) {
    Lcd.TextBuffer.clear();
    AppendDecimal(Lcd.TextBuffer, i * dial.increment);
    GraphCursor(X0() + 43 + Sin(i * dial.degrees) / 7, Y0() + 43 - Cos(i * dial.degrees) / 7);
    DrawGraphText();
  }
}

// The fixed parts of the airspeed indicator.
void DrawAirspeedFace() {
  Lcd.LineWidth = 2;
  Lcd.PenOn = 1;
  const int x0 = X0();
  const int y0 = Y0();
  switch (Variant(kItemAirspeed) & 3) {
    case 0:
      GraphCursor(x0 + 4, y0);
      DrawPolyline(kAirspeedOutline0);
      Line(x0, y0 + 72, x0 + 30, y0 + 72);
      Line(x0, y0 + 48, x0 + 30, y0 + 48);
      break;
    case 1:
      GraphCursor(x0 + 24, y0);
      DrawPolyline(kAirspeedOutline1);
      Line(x0 + 20, y0 + 72, x0 + 48, y0 + 72);
      Line(x0 + 20, y0 + 48, x0 + 48, y0 + 48);
      break;
    case 2:
      DrawRectangle(static_cast<uint8_t>(C0()), static_cast<uint8_t>(y0), 50, 24);
      break;
    default:
      DrawAirspeedDialFace();
      break;
  }
}
}  // namespace

void DrawAirspeedStatic() {
  if (!LoadItemLocation(kItemAirspeed)) return;
  AddToUpdateList(UpdateAirspeed);
  DrawAirspeedFace();
}

void UpdateAirspeed() {
  if (!LoadItemLocation(kItemAirspeed)) return;
  const uint16_t ias = Air.IndicatedAirspeed;
  Lcd.TextBuffer = FormatAirspeed(ias);
  if ((Cfg.E2AlarmEnables & 0x400) != 0 && ias <= Cfg.E2SpeedVs) {
    // Below the stall speed the digits blink, but only in flight.
    if (Core.BlinkPhase && Core.InFlight) Spaces(3);
  } else if ((Cfg.E2AlarmEnables & 0x800) != 0 && ias > Cfg.E2SpeedVne) {
    if (Core.BlinkPhase) Spaces(3);
  } else if (ias == FlightItems.LastAirspeed) {
    return;
  }

  if (!LoadItemLocation(kItemAirspeed)) return;
  const int v = Variant(kItemAirspeed) & 3;
  const int c0 = C0();
  const int y0 = Y0();
  FlightItems.LastAirspeed = ias;
  if (v == 0) DrawTape(static_cast<uint8_t>(c0 + 1), static_cast<uint8_t>(y0), kItemAirspeed);
  if (v == 1) DrawTape(static_cast<uint8_t>(c0 + 3), static_cast<uint8_t>(y0), kItemAirspeed);

  Prim.NumberText = Lcd.TextBuffer;
  Prim.SignificantDigits = 1;
  if (v <= 1) {
    DrawBigNumber(static_cast<uint8_t>(c0), static_cast<uint8_t>(y0 + 52));
  } else if (v == 2) {
    DrawBigNumber(static_cast<uint8_t>(c0), static_cast<uint8_t>(y0 + 3));
  } else {
    CenterDigits();
    DrawBigNumber(static_cast<uint8_t>(c0 + 3), static_cast<uint8_t>(y0 + 92));
    const AsiDial& dial = CurrentAsiDial();
    const uint8_t hand = static_cast<uint8_t>(((Prim.ShownAirspeed % dial.perTurn) * 100u) / dial.handDivisor);
    if (hand != FlightItems.LastAsiHand) {
      Lcd.LineWidth = 3;
      Lcd.PenOn = 0;
      DrawDialHand(FlightItems.LastAsiHand, 8);
      RestoreDial();
      Lcd.LineWidth = 3;
      Lcd.PenOn = 1;
      DrawDialHand(hand, 8);
      FlightItems.LastAsiHand = hand;
      Lcd.LineWidth = 1;
    }
  }
}

// ---------------------------------------------------------------------------
// Vertical speed indicator (item 2)

namespace {

// The rings and labels of the vertical speed dial.
void DrawClimbDialFace() {
  Lcd.PenOn = 1;
  DrawDialRings();
  const char* const* labels = OptionBit(0) ? kVsiLabelsFeet : kVsiLabelsMetres;
  for (int k = 0; k <= 8; ++k) {
    const int a = 20 + 40 * k;
    GraphTextAt(X0() + 38 + Cos(a) / 8, Y0() + 43 + Sin(a) / 7, labels[k]);
  }
}

}  // namespace

void DrawClimbStatic() {
  if (!LoadItemLocation(kItemClimb)) return;
  AddToUpdateList(UpdateClimb);
  if ((Variant(kItemClimb) & 3) != 3) return;
  DrawClimbDialFace();
}

void UpdateClimb() {
  if (!LoadItemLocation(kItemClimb)) return;
  const int v = Variant(kItemClimb) & 3;
  const int c0 = C0();
  const int y0 = Y0();
  const bool climbing = Air.Climbing != 0;
  const uint32_t c = Air.ClimbRate < 2000 ? Air.ClimbRate : 2000;
  Lcd.LineWidth = 1;

  if (v == 3) {
    const uint8_t offset = static_cast<uint8_t>(c / 48);
    const uint8_t needle = static_cast<uint8_t>(climbing ? 45 + offset : 45 - offset);
    if (needle != FlightItems.LastVsiNeedle) {
      Lcd.LineWidth = 3;
      Lcd.PenOn = 0;
      DrawClimbNeedle(FlightItems.LastVsiNeedle);
      RestoreDial();
      Lcd.LineWidth = 3;
      Lcd.PenOn = 1;
      DrawClimbNeedle(needle);
      FlightItems.LastVsiNeedle = needle;
      Lcd.LineWidth = 1;
    }
    // The digits also follow a change of direction at the same rate, so
    // the sign shown is never stale.
    if (Air.ClimbRate != FlightItems.LastClimbRate || climbing != (FlightItems.VsiWasClimbing != 0)) {
      FlightItems.LastClimbRate = Air.ClimbRate;
      FlightItems.VsiWasClimbing = climbing ? 1 : 0;
      Prim.NumberText.assign(climbing ? "+" : "-");
      Prim.NumberText.append(FormatVerticalSpeed());
      CenterDigits();
      DrawBigNumber(static_cast<uint8_t>(c0 + 1), static_cast<uint8_t>(y0 + 92));
    }
    return;
  }

  Lcd.TextBuffer.assign(climbing ? "+" : "-");
  Lcd.TextBuffer.append(FormatVerticalSpeed());
  Lcd.TextBuffer.push(ClimbUnitSymbol());
  if (v == 2) {
    DoubleHeightTextAt(c0, y0);
    return;
  }

  // Chevron bar: one chevron per threshold passed, upward or downward.
  const uint32_t eighths = c / 8;
  int k = 0;
  while (k < kVsiMaxChevrons && kVsiThresholds[k] < eighths) ++k;
  const Text40 text = Lcd.TextBuffer;
  if (climbing) {
    if (!FlightItems.VsiWasClimbing) {
      Spaces(6);
      DoubleHeightTextAt(c0, y0 + 32);
      SetChevrons(0, false);
    }
    SetChevrons(k, true);
    Lcd.TextBuffer = text;
    DoubleHeightTextAt(c0, y0 + 75);
    FlightItems.VsiWasClimbing = 1;
  } else {
    if (FlightItems.VsiWasClimbing) {
      Spaces(6);
      DoubleHeightTextAt(c0, y0 + 75);
      SetChevrons(0, true);
    }
    SetChevrons(k, false);
    Lcd.TextBuffer = text;
    DoubleHeightTextAt(c0, y0 + 32);
    FlightItems.VsiWasClimbing = 0;
  }
}

// ---------------------------------------------------------------------------
// VSpeed indicator (item 14)

namespace {

// The frame and the speed labels of the band.
void DrawSpeedBandFace() {
  const int x0 = X0();
  const int y0 = Y0();
  Lcd.LineWidth = 2;
  Lcd.PenOn = 1;
  GraphCursor(x0, y0);
  LineToXY(x0 + 22, y0);
  LineToXY(x0 + 22, y0 + 119);
  LineToXY(x0, y0 + 119);
  LineToXY(x0, y0);
  GraphTextAt(x0 + 4, y0 + 110, Text(Tx::SpeedBandVs));
  GraphTextAt(x0 + 2, y0 + 2, Text(Tx::SpeedBandVne));
  GraphTextAt(x0 + 4, BandY(Cfg.E2SpeedVf), Text(Tx::SpeedBandVf));
  GraphTextAt(x0 + 2, BandY(Cfg.E2SpeedVno), Text(Tx::SpeedBandVno));
}

}  // namespace

void DrawSpeedBandStatic() {
  if (!LoadItemLocation(kItemSpeedBand)) return;
  AddToUpdateList(UpdateSpeedBand);
  DrawSpeedBandFace();
}

void UpdateSpeedBand() {
  if (!LoadItemLocation(kItemSpeedBand)) return;
  int32_t s = Air.IndicatedAirspeed;
  if (s > Cfg.E2SpeedVne) s = Cfg.E2SpeedVne;
  if (s < Cfg.E2SpeedVs) s = Cfg.E2SpeedVs;
  if (s == FlightItems.LastBandSpeed) return;
  const int x0 = X0();
  Lcd.LineWidth = 3;
  if (FlightItems.LastBandSpeed != -1) {
    Lcd.PenOn = 0;
    const int old = BandY(FlightItems.LastBandSpeed);
    Line(x0 + 1, old, x0 + 20, old);
    // The marker crosses the labels and the frame's ends: they are drawn
    // again before the marker at its new place.
    RestoreFixedGraphicsIn(x0, Y0(), 23, 120);
  }
  FlightItems.LastBandSpeed = s;
  Lcd.PenOn = 1;
  const int now = BandY(s);
  Line(x0 + 1, now, x0 + 20, now);
}

// ---------------------------------------------------------------------------
// Attitude indicator (item 15)

void DrawAttitudeStatic() {
  if (!LoadItemLocation(kItemAttitude)) return;
  AddToUpdateList(UpdateAttitude);
  const int x0 = X0();
  const int y0 = Y0();
  Lcd.PenOn = 1;
  for (int k = 0; k <= 4; ++k) {
    Lcd.LineWidth = k == 2 ? 3 : 1;
    Line(x0 + 25, y0 + 8 + 10 * k, x0 + 55, y0 + 8 + 10 * k);
  }
  DrawCircle(x0 + 40, y0 + 28, 5);
  Lcd.LineWidth = 3;
  Line(x0 + 40, y0 + 28, x0 + 40, y0 + 17);
}

void UpdateAttitude() {
  if (!LoadItemLocation(kItemAttitude)) return;
  if (!Air.AttitudeSensorOn) {
    if (FlightItems.HorizonState == 1) return;
    Air.AttitudeSlip = 0;
    DrawHorizon(0, 0);
    FlightItems.HorizonState = 1;
    FlightItems.LastPitch = 4095;
    FlightItems.LastRoll = 4095;
    Lcd.TextBuffer.assign(Text(Tx::AttitudeNoImu));
    DoubleHeightTextAt(C0() + 2, Y0() + 14);
    return;
  }
  if (FlightItems.HorizonState != 2) {
    Spaces(6);
    DoubleHeightTextAt(C0() + 2, Y0() + 14);
    FlightItems.HorizonState = 2;
  }
  if (!Air.NewAttitudeData) return;
  Air.NewAttitudeData = 0;
  if (Air.AttitudePitch == FlightItems.LastPitch && Air.AttitudeBank == FlightItems.LastRoll) return;
  FlightItems.LastPitch = Air.AttitudePitch;
  FlightItems.LastRoll = Air.AttitudeBank;
  DrawHorizon(Air.AttitudeBank, Air.AttitudePitch - Core.PitchOffset);
}

// ---------------------------------------------------------------------------
// Rate of turn (item 16) and slip (item 17) indicators

namespace {
// The frame and the three ticks of the rate of turn scale.
void DrawTurnScale() {
  const int h = (Variant(kItemTurn) & 1) ? 16 : 8;
  Lcd.PenOn = 1;
  Lcd.LineWidth = 2;
  DrawRectangle(static_cast<uint8_t>(C0()), static_cast<uint8_t>(Y0()), 78, static_cast<uint16_t>(h));
  Lcd.LineWidth = 1;
  for (int dx : {23, 38, 53}) Line(X0() + dx, Y0(), X0() + dx, Y0() + h);
}
}  // namespace

void DrawTurnStatic() {
  if (!LoadItemLocation(kItemTurn)) return;
  AddToUpdateList(UpdateTurn);
  DrawTurnScale();
}

void UpdateTurn() {
  if (!LoadItemLocation(kItemTurn)) return;
  if (FlightItems.TurnSource < 2) Air.AttitudeTurnRate = (Air.AttitudeBank * 6) / 5;
  const int32_t t = Air.AttitudeTurnRate;
  if (t == FlightItems.LastTurn) return;
  // After a redraw no marker is on the screen yet: nothing to erase. Erasing
  // the thick marker also wipes any tick it covered (the centre tick whenever
  // the turn leaves zero), so the scale is drawn again under the new marker.
  if (FlightItems.LastTurn != 0xFFF) {
    Lcd.LineWidth = 3;
    Lcd.PenOn = 0;
    DrawTurnMarker(FlightItems.LastTurn >> 1);
    RestoreFixedGraphicsIn(X0(), Y0(), 79, 17);
  }
  Lcd.LineWidth = 3;
  Lcd.PenOn = 1;
  DrawTurnMarker(t >> 1);
  FlightItems.LastTurn = t;
}

namespace {
// The tube of the slip indicator with its two centre lines.
void DrawSlipTube() {
  const int h = (Variant(kItemSlip) & 1) ? 16 : 8;
  Lcd.PenOn = 1;
  Lcd.LineWidth = 2;
  DrawRectangle(static_cast<uint8_t>(C0()), static_cast<uint8_t>(Y0()), 78, static_cast<uint16_t>(h));
  Lcd.LineWidth = 1;
  for (int dx : {33, 43}) Line(X0() + dx, Y0(), X0() + dx, Y0() + h);
}
}  // namespace

void DrawSlipStatic() {
  if (!LoadItemLocation(kItemSlip)) return;
  AddToUpdateList(UpdateSlip);
  DrawSlipTube();
}

void UpdateSlip() {
  if (!LoadItemLocation(kItemSlip)) return;
  const bool tall = (Variant(kItemSlip) & 1) != 0;
  int32_t b = Air.AttitudeSlip - FlightItems.SlipOffset - 1;
  if (b < -35) b = -35;
  if (b > 34) b = 34;
  if (b == FlightItems.LastSlip) return;
  const int c0 = C0();
  const int y0 = Y0();
  if (FlightItems.LastSlip != 255) {
    // Erase exactly the two text columns the ball occupies, so that a ball
    // at either end never blanks a column of the neighbouring item.
    Spaces(2);
    Lcd.DoubleHeight = tall ? 1 : 0;
    TextAt(c0 + (FlightItems.LastSlip + 35) / 8, y0);
    Lcd.DoubleHeight = 0;
  }
  FlightItems.LastSlip = b;

  const int rows = tall ? 16 : 8;
  const int shift = (b + 35) % 8;
  for (int row = 0; row < rows; ++row) {
    const uint16_t pattern = static_cast<uint16_t>(kSlipBall[tall ? row / 2 : row] << shift);
    Lcd.MiniBitmap[row] = static_cast<uint8_t>(pattern & 0xFF);
    Lcd.MiniBitmap[56 + row] = static_cast<uint8_t>(pattern >> 8);
  }
  BlitMiniToText(static_cast<uint8_t>(c0 + (b + 35) / 8), static_cast<uint8_t>(y0), 2, static_cast<uint8_t>(rows), 0);
}

// ---------------------------------------------------------------------------
// Compass/heading (item 18)

namespace {
// The two rings of the compass rose.
void DrawCompassRings() {
  Lcd.PenOn = 1;
  DrawCircle(X0() + 28, Y0() + 28, 28);
  DrawCircle(X0() + 28, Y0() + 28, 17);
}
}  // namespace

void DrawCompassStatic() {
  if (!LoadItemLocation(kItemCompass)) return;
  AddToUpdateList(UpdateCompass);
  if ((Variant(kItemCompass) & 1) == 0) return;
  Lcd.DoubleHeight = 0;
  Lcd.TextBuffer.clear();
  Lcd.TextBuffer.push(HeadingSymbol());
  TextAt(C0() + 3, Y0() + 36);
  DrawCompassRings();
}

void UpdateCompass() {
  if (!LoadItemLocation(kItemCompass)) return;
  const int32_t heading = Air.AttitudeHeading;
  if (heading == FlightItems.LastHeading) return;
  const bool rose = (Variant(kItemCompass) & 1) != 0;
  const int c0 = C0();
  const int y0 = Y0();
  if (rose) {
    // The card follows in steps of three degrees or more.
    if (std::abs(heading - FlightItems.LastCardHeading) > 2) {
      const int cx = X0() + 25;
      const int cy = y0 + 25;
      if (FlightItems.LastCardHeading < 360) {
        Lcd.PenOn = 0;
        DrawCardLetters(cx, cy, FlightItems.LastCardHeading);
        // The letters may have crossed the rings or a label.
        RestoreFixedGraphicsIn(X0(), y0, 57, 57);
      }
      Lcd.PenOn = 1;
      DrawCardLetters(cx, cy, heading);
      FlightItems.LastCardHeading = heading;
    }
  }
  Lcd.TextBuffer.clear();
  if (heading >= 0 && heading < 100) Lcd.TextBuffer.push('0');
  if (heading >= 0 && heading < 10) Lcd.TextBuffer.push('0');
  AppendDecimal(Lcd.TextBuffer, heading);
  if (rose) {
    DoubleHeightTextAt(c0 + 2, y0 + 20);
  } else {
    Lcd.TextBuffer.push(HeadingSymbol());
    DoubleHeightTextAt(c0, y0);
  }
  FlightItems.LastHeading = heading;
}

// The fixed aircraft symbol over the attitude picture, drawn with XOR so it
// stays visible over sky and ground: five pitch lines (the middle one
// thick), a small circle and a fin.
void DrawAttitudeSymbol(uint16_t x, uint8_t y) {
  for (int i = 0; i < 5; ++i) {
    Lcd.LineWidth = i == 2 ? 3 : 1;
    SetGraphCursor(static_cast<uint16_t>(x + 25), static_cast<uint8_t>(y + 8 + 10 * i));
    XorLineTo(static_cast<uint16_t>(x + 55), static_cast<uint8_t>(y + 8 + 10 * i));
  }

  // Midpoint circle of radius 5; points met twice cancel out, leaving gaps
  // at the top, bottom, left and right. Where the walk stops with x = y,
  // those eight points are XORed once more.
  const int cx = x + 40;
  const int cy = y + 28;
  auto xorPoint = [](int px, int py) { XorPixel(px, py); };
  CirclePoint end = MidpointCircle(cx, cy, 5, xorPoint);
  if (end.y == end.x) PlotEightPoints(cx, cy, end, xorPoint);

  Lcd.LineWidth = 3;
  SetGraphCursor(static_cast<uint16_t>(x + 40), static_cast<uint8_t>(y + 28));
  XorLineTo(static_cast<uint16_t>(x + 40), static_cast<uint8_t>(y + 17));
}

void Button14Click() {
  if (LoadItemLocation(kItemAttitude)) DrawAttitudeSymbol(Layout.ItemX, Layout.ItemRow);
}

void DrawFlightItemFace(int item) {
  switch (item) {
    case kItemAltitude: DrawAltitudeFace(); break;
    case kItemAirspeed: DrawAirspeedFace(); break;
    case kItemClimb:
      if ((Variant(kItemClimb) & 3) == 3) DrawClimbDialFace();
      break;
    case kItemSpeedBand: DrawSpeedBandFace(); break;
    case kItemTurn: DrawTurnScale(); break;
    case kItemSlip: DrawSlipTube(); break;
    case kItemCompass:
      if (Variant(kItemCompass) & 1) DrawCompassRings();
      break;
    default: break;
  }
}

}  // namespace kelva
