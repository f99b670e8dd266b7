/*
 * Draws and refreshes the engine monitor gauges. Each Draw…Static routine loads its item's
 * placement into Layout, returns if the item is not placed, registers its Update routine with
 * AddToUpdateList, then draws the fixed frame, scale marks and label. Each Update routine reloads
 * the placement and draws the current bar, needle or digits from Air data against the Cfg limits,
 * raising or clearing alarm flags on the way. EngineItems holds what persists between calls: the
 * scales from ComputeEngineScales, which the static routines read and should therefore be computed
 * first, the EGT/CHT scan positions, and the last drawn needles. ResetEngineItemsDrawnState sets
 * those needles to 255, so the next update draws without erasing. EGT and CHT share one
 * implementation driven by a ChannelGauge descriptor, and the two tanks share one driven by a
 * TankGauge descriptor.
 */
#include "instrument/display/engine_items.h"

#include "hardware/display.h"
#include "instrument/core/air_data.h"
#include "instrument/core/firmware.h"
#include "instrument/core/settings.h"
#include "instrument/display/layout.h"
#include "instrument/display/primitives.h"
#include "text/texts.h"

namespace kelva {

// The single shared instance. ResetEngineItems replaces it with a default-constructed state.
EngineItemsState EngineItems;

namespace {

// Item numbers as passed to LoadItemLocation, LoadSecondLocation and ItemVariant; the header lists
// the same numbering.
constexpr int kItemEgt = 3;
constexpr int kItemCht = 4;
constexpr int kItemRpm = 5;
constexpr int kItemFuelFlow = 6;
constexpr int kItemTank1 = 7;
constexpr int kItemTank2 = 8;
constexpr int kItemCoolant = 9;
constexpr int kItemOilTemp = 10;
constexpr int kItemOilPress = 11;
constexpr int kItemManifold = 12;
constexpr int kItemFuelPress = 13;

// Thermocouple channels delivered by the engine data unit.
constexpr int kEngineChannels = 12;
// Standard pressure, the centre of the manifold pressure bar (millibar).
constexpr int kStandardPressure = 1013;

// A quarter circle of radius 35 in one-degree steps: index 0 points left,
// index 90 points up. Entries are offsets towards the upper left of the pivot.
constexpr uint8_t kQuarterCircle[91][2] = {
    {35, 0},  {35, 0},  {35, 0},  {35, 1},  {35, 1},  {35, 1},  {35, 1},  {35, 2},  {35, 2},  {35, 2},
    {35, 3},  {35, 3},  {35, 3},  {35, 3},  {35, 4},  {35, 4},  {35, 4},  {35, 4},  {35, 5},  {35, 5},
    {35, 5},  {35, 6},  {34, 6},  {34, 6},  {34, 7},  {34, 7},  {34, 7},  {34, 7},  {34, 8},  {34, 8},
    {34, 8},  {34, 9},  {34, 9},  {34, 9},  {34, 10}, {33, 10}, {33, 10}, {33, 11}, {33, 11}, {33, 12},
    {33, 12}, {33, 12}, {33, 13}, {32, 13}, {32, 13}, {32, 14}, {32, 14}, {32, 15}, {32, 15}, {31, 16},
    {31, 16}, {31, 16}, {31, 17}, {30, 17}, {30, 18}, {30, 18}, {30, 19}, {29, 19}, {29, 20}, {29, 20},
    {28, 20}, {28, 21}, {28, 21}, {27, 22}, {27, 22}, {26, 23}, {26, 23}, {25, 24}, {25, 25}, {24, 25},
    {24, 26}, {23, 26}, {23, 27}, {22, 27}, {21, 28}, {20, 28}, {20, 29}, {19, 30}, {18, 30}, {17, 31},
    {16, 31}, {15, 32}, {14, 32}, {12, 33}, {11, 33}, {10, 34}, {8, 34},  {6, 34},  {4, 35},  {2, 35},
    {0, 35},
};

// Needle position of the twin gauge for 70..110 percent: the dial is spread
// out around the normal operating range.
constexpr uint8_t kPercentNeedle[41] = {70,  70,  71,  72,  72,  73,  74,  75,  76,  77,  77,  78,  79,  80,
                                        80,  81,  81,  82,  83,  83,  84,  86,  87,  90,  91,  92,  93,  94,
                                        97,  100, 102, 104, 108, 112, 116, 120, 124, 128, 132, 138, 140};

// Twin gauge outline and pivot marks: relative moves from the start point.
constexpr int8_t kTwinFrame[][2] = {{94, 0}, {4, 4}, {0, 114}, {-4, 4}, {-94, 0}, {-4, -4}, {0, -114}, {4, -4}};
// Mirror images of each other in x, drawn by DrawTwinFace at the left pivot and at the right pivot
// 101 pixels further on.
constexpr int8_t kLeftPivot[][2] = {{3, 0}, {3, 3}, {0, 3}, {-3, 3}, {-3, 0}};
constexpr int8_t kRightPivot[][2] = {{-3, 0}, {-3, 3}, {0, 3}, {3, 3}, {3, 0}};

// ---------------------------------------------------------------------------
// Small helpers over the display operations.

uint8_t Row(int y) { return static_cast<uint8_t>(y < 0 ? 0 : (y > 255 ? 255 : y)); }
// Only negatives are clamped, because the graphic x is 16 bits wide. Row above clamps to the 8-bit
// row range instead: Row(300) = 255, Row(-3) = 0.
uint16_t Px(int x) { return static_cast<uint16_t>(x < 0 ? 0 : x); }

// Writes whatever Lcd.TextBuffer holds; the column is in text columns and y in pixel rows.
void TextAt(int column, int y) {
  SetTextCursorPixel(static_cast<uint8_t>(column), Row(y));
  WriteText();
}

void GraphTextAt(int x, int y) {
  SetGraphCursor(Px(x), Row(y));
  DrawGraphText();
}

// Replaces the TextBuffer contents, so any text prepared before this call is lost.
void GraphLabel(int x, int y, Tx text) {
  Lcd.TextBuffer.assign(Text(text));
  GraphTextAt(x, y);
}

// Unpadded decimal, e.g. 6000 gives the four characters "6000".
void GraphNumber(int x, int y, uint32_t value) {
  Lcd.TextBuffer.clear();
  AppendDecimal(Lcd.TextBuffer, value);
  GraphTextAt(x, y);
}

void MoveTo(int x, int y) { SetGraphCursor(Px(x), Row(y)); }
void LineToXY(int x, int y) { LineTo(Px(x), Row(y)); }

// Every move is relative to the point before it. kTwinFrame's moves sum to (0, 0) in both x and y,
// so its outline closes on its start point.
template <std::size_t N>
void Polyline(int x, int y, const int8_t (&moves)[N][2]) {
  MoveTo(x, y);
  for (const auto& m : moves) {
    x += m[0];
    y += m[1];
    LineToXY(x, y);
  }
}

// value * span / range as a bar length; an unset range gives an empty bar.
uint16_t Proportion(uint32_t value, uint32_t span, uint32_t range) {
  // Example: Proportion(460, 140, 920) = 70, half of a 140-unit bar. Results above 16 bits are
  // pinned at 0xFFFF.
  if (range == 0) return 0;
  uint32_t v = value * span / range;
  return static_cast<uint16_t>(v > 0xFFFF ? 0xFFFF : v);
}

// The scale a gauge derives from its limit: the limit plus 15 %.
uint16_t ScaleOf(uint32_t limit) { return static_cast<uint16_t>(limit + limit * 15 / 100); }

// Enable bits come from the setting, not from the alarm state; a set bit only permits the alarm.
bool AlarmEnabled(uint16_t mask) { return (Cfg.E2AlarmEnables & mask) != 0; }

// Raises the alarm while its limit is exceeded; a disabled alarm is cleared
// so that it does not keep blinking after being switched off.
void CheckLimit(uint16_t mask, bool exceeded) {
  // Called on every update, so the flag follows the value both ways. A value back under its limit
  // clears the flag.
  if (AlarmEnabled(mask) && exceeded)
    SetAlarm(mask);
  else
    ClearAlarm(mask);
}

// The bar flashes (drawn empty every other half second) while an alarm of
// mask is active.
bool BarBlanked(uint16_t mask) { return (Core.AlarmFlags & mask) != 0 && Core.BlinkPhase != 0; }

// Scale marks are meaningless (and their position undefined) on a zero scale.
void ScaleMark(uint16_t mask, int x, int y, bool upperHalf, uint16_t range, uint16_t value) {
  if (range == 0) return;
  DrawScaleMark(mask, Px(x), Row(y), upperHalf, range, value, 50, 8);
}

// The value in the gauge's tab: fail text while engine data are lost, the
// blinking of the item's alarms, double height.
void WriteGaugeValue(int failLength, uint16_t blankMask, int column, int y) {
  // The fail text comes first, so it is what gets blanked while an alarm blinks. Double height is
  // switched off again right after the write, so later text on the page is single height.
  EngineUnitFailText(failLength);
  // Flow, manifold and fuel pressure pass 0, and their values never blink.
  if (blankMask != 0) BlankWhenAlarm(blankMask);
  Lcd.DoubleHeight = 1;
  TextAt(column, y);
  Lcd.DoubleHeight = 0;
}

// Fills the three Prim bar fields that every DrawTextBar call in this file is preceded by.
void SetBar(uint8_t fullScale, uint8_t start, uint16_t value) {
  Prim.BarFullScale = fullScale;
  Prim.BarStart = start;
  Prim.BarValue = value;
}

// ---------------------------------------------------------------------------
// EGT and CHT gauges.

struct ChannelGauge {
  // The descriptor lets one set of routines serve EGT and CHT. Its member pointers select the
  // scale, limit, hottest value, scan position and scan count of each gauge.
  int item;
  bool cht;
  Tx label;
  uint16_t mask;  // alarm, enable and scale mark mask
  uint16_t EngineItemsState::*scale;
  uint16_t Settings::*limit;
  uint16_t EngineItemsState::*hottest;
  uint8_t EngineItemsState::*scan;
  uint8_t EngineItemsState::*scanCount;
  ItemRoutine update;
};

// The EGT channels start at thermocouple channel 0.
const ChannelGauge kEgtGauge = {kItemEgt,
                                false,
                                Tx::GaugeLabelEgt,
                                kAlarmEgt,
                                &EngineItemsState::EgtScale,
                                &Settings::E2EgtAlarm,
                                &EngineItemsState::EgtHottest,
                                &EngineItemsState::EgtScan,
                                &EngineItemsState::EgtScanCount,
                                UpdateEgt};
// cht = true makes ChannelCount, ChannelValue and ChannelEntry use the CHT channel mapping.
const ChannelGauge kChtGauge = {kItemCht,
                                true,
                                Tx::GaugeLabelCht,
                                kAlarmCht,
                                &EngineItemsState::ChtScale,
                                &Settings::E2ChtAlarm,
                                &EngineItemsState::ChtHottest,
                                &EngineItemsState::ChtScan,
                                &EngineItemsState::ChtScanCount,
                                UpdateCht};

// Settings above twelve are capped at the twelve channels that exist.
int EgtChannelCount() { return Cfg.E2EgtChannels < kEngineChannels ? Cfg.E2EgtChannels : kEngineChannels; }
// 13 (and above) is the two-sensor arrangement with its dedicated values.
bool TwoSensorCht() { return Cfg.E2ChtChannels >= 13; }

// The CHT channels follow the EGT channels among the twelve thermocouple
// channels; a count that would run past the last channel is cut there.
int ChannelCount(const ChannelGauge& g) {
  // Example: 8 EGT channels and a setting of 6 CHT channels leave room for 4, so 4 CHT bars are
  // drawn. A setting of 13 or more always gives the two dedicated sensors.
  if (!g.cht) return EgtChannelCount();
  if (TwoSensorCht()) return 2;
  int room = kEngineChannels - EgtChannelCount();
  return Cfg.E2ChtChannels < room ? Cfg.E2ChtChannels : room;
}

uint16_t ChannelValue(const ChannelGauge& g, int i) {
  // With 8 EGT channels, CHT channel 0 reads EngineTemps[8].
  if (!g.cht) return Air.EngineTemps[i];
  if (TwoSensorCht()) return i == 0 ? Air.ChtA : Air.ChtB;
  return Air.EngineTemps[EgtChannelCount() + i];
}

// Bar entry numbers follow the same mapping as ChannelValue, so each bar keeps its own entry.
int ChannelEntry(const ChannelGauge& g, int i) {
  if (!g.cht) return kBarEngineChannel0 + i;
  if (TwoSensorCht()) return kBarChtA + i;
  return kBarEngineChannel0 + EgtChannelCount() + i;
}

void DrawChannelStatic(const ChannelGauge& g) {
  // Set before the early returns, so an unplaced or empty gauge still scans over two positions. A
  // drawn gauge gets its real channel count at the end.
  EngineItems.*g.scanCount = 2;
  if (!LoadItemLocation(g.item)) return;
  int n = ChannelCount(g);
  if (n == 0) return;
  AddToUpdateList(g.update);
  const int x0 = Layout.ItemX, y0 = Layout.ItemRow;
  int r;
  // An odd variant is the one-line form with a fixed frame of height 8. Otherwise the frame is 8
  // pixels per channel, and the label sits under the bars: with 6 channels the frame is 48 high
  // and the label is at y0 + 56.
  if (ItemVariant(g.item) & 1) {
    DrawGaugeFrame(Px(x0), Row(y0), 8, 0, 79);
    r = y0 + 16;
  } else {
    DrawGaugeFrame(Px(x0), Row(y0), static_cast<uint16_t>(8 * n), 0, 79);
    uint16_t scale = EngineItems.*g.scale;
    // A zero scale (a limit of 0 gives 0) draws no mark at the limit.
    if (scale != 0) DrawScaleMark(g.mask, Px(x0 + 4), Row(y0), true, scale, Cfg.*g.limit, 70, 8 * n);
    r = y0 + 8 * n + 8;
  }
  Lcd.TextBuffer.assign(Text(g.label));
  TextAt(Layout.ItemColumn + 1, r);
  EngineItems.*g.scanCount = static_cast<uint8_t>(n);
}

// Besides drawing, this raises the gauge's hottest value. UpdateChannelGauge therefore checks the
// limit only after all bars are drawn.
void DrawChannelBar(const ChannelGauge& g, int i, int row) {
  const int c0 = Layout.ItemColumn;
  uint8_t& scan = EngineItems.*g.scan;
  uint16_t& hottest = EngineItems.*g.hottest;
  Prim.BarFullScale = 140;
  Prim.BarStart = 70;
  uint16_t v = ChannelValue(g, i);
  // OptionBit 14 turns on the scan display: a '>' marks the scanned channel, and its value becomes
  // the readout.
  if (OptionBit(14)) {
    // The scanned channel is marked in front of its bar.
    Lcd.DoubleHeight = 0;
    Lcd.TextBuffer.clear();
    Lcd.TextBuffer.push(i == scan ? '>' : ' ');
    TextAt(c0, row);
    if (i == scan) EngineItems.ScanValue = v;
  }
  if (v > hottest) hottest = v;
  // This tests the channel's own value against the limit rather than the alarm flag, so only the
  // bars above the limit flash.
  if (AlarmEnabled(g.mask) && v > Cfg.*g.limit && Core.BlinkPhase) v = 0;
  Prim.BarValue = Proportion(v, 140, EngineItems.*g.scale);
  DrawTextBar(static_cast<uint8_t>(c0), Row(row), ChannelEntry(g, i));
}

void UpdateChannelGauge(const ChannelGauge& g) {
  if (!LoadItemLocation(g.item)) return;
  const int n = ChannelCount(g);
  if (n == 0) return;
  const int c0 = Layout.ItemColumn, y0 = Layout.ItemRow;
  uint8_t& scan = EngineItems.*g.scan;
  uint16_t& hottest = EngineItems.*g.hottest;
  // A channel count lowered since the last scan step restarts the scan.
  if (scan >= n) scan = 0;
  // Rebuilt from zero on each update, so a cooling engine lowers the readout at once.
  hottest = 0;

  if (ItemVariant(g.item) & 1) {
    // One line: the scanned channel and its value, the hottest below.
    for (int i = 0; i < n; ++i) {
      uint16_t v = ChannelValue(g, i);
      if (i == scan) EngineItems.ScanValue = v;
      if (v > hottest) hottest = v;
    }
    Lcd.DoubleHeight = 0;
    // The scan position is shown 1-based in two digits, followed by that channel's temperature.
    Lcd.TextBuffer = FormatInt(scan + 1, 2);
    Lcd.TextBuffer.push(' ');
    Lcd.TextBuffer.append(TempText(EngineItems.ScanValue));
    TextAt(c0 + 1, y0 + 2);
    Lcd.TextBuffer = TempText(hottest);
    WriteGaugeValue(5, g.mask, c0 + 5, y0 + 14);
  } else {
    for (int i = 0; i < n; ++i) DrawChannelBar(g, i, y0 + 8 * i + 1);
    // Placed after the loop because hottest is filled inside DrawChannelBar.
    CheckLimit(g.mask, hottest > Cfg.*g.limit);
    uint16_t shown = OptionBit(14) ? EngineItems.ScanValue : hottest;
    Lcd.TextBuffer = TempText(shown);
    WriteGaugeValue(5, g.mask, c0 + 5, y0 + 8 * n + 6);
  }

  // Advances once per update while the blink phase is on, wrapping at the count set by the static
  // draw. With 4 channels the scan runs 0, 1, 2, 3, 0.
  if (Core.BlinkPhase) {
    ++scan;
    if (scan >= EngineItems.*g.scanCount) scan = 0;
  }
}

// ---------------------------------------------------------------------------
// RPM gauge.

int Scaled(int q, int r) { return (q * r + 17) / 35; }

// Scaled multiplies a table entry by r/35 with rounding. The entry {35, 0} gives offsets of 8 and
// 45, so the needle runs from radius 8 to radius 45 of the pivot.
void DrawRpmNeedle(int index) {
  const int cx = EngineItems.RpmCx, cy = EngineItems.RpmCy;
  const uint8_t* p = kQuarterCircle[index];
  MoveTo(cx - Scaled(p[0], 8), cy - Scaled(p[1], 8));
  LineToXY(cx - Scaled(p[0], 45), cy - Scaled(p[1], 45));
}

// 255 marks a needle not on the screen. The angle is twice the needle byte, in degrees.
void DrawTwinNeedle(int px, int py, uint8_t pos) {
  if (pos == 255) return;
  int a = 2 * pos;
  int s = Sin255(a), c = Cos255(a);
  MoveTo(px + s / 38, py - c / 38);
  LineToXY(px + s / 8, py - c / 8);
}

// Needle byte of the twin gauge for a percentage.
int PercentNeedle(uint32_t percent) {
  // Percentages are clamped to 70..110 and used as indices 0..40. For example, 95 % gives index 25
  // and needle byte 92.
  int i = percent < 70 ? 0 : (percent > 110 ? 40 : static_cast<int>(percent) - 70);
  return kPercentNeedle[i];
}

// Erasing uses the thick line with the pen off. The fixed graphics are restored only when an old
// needle was actually erased, then the new needle is drawn over them.
void MoveTwinNeedle(int px, int py, uint8_t& last, uint8_t pos) {
  if (pos == last) return;
  Lcd.LineWidth = 3;
  Lcd.PenOn = 0;
  DrawTwinNeedle(px, py, last);
  // The needle crossed the frame, the labels or a label of the page.
  if (last != 255) RestoreFixedGraphicsIn(Layout.ItemX, Layout.ItemRow, 103, 123);
  Lcd.PenOn = 1;
  DrawTwinNeedle(px, py, pos);
  last = pos;
  Lcd.LineWidth = 1;
}

// Derives and stores the pivot, the digit column and the full scale; UpdateQuarterDial reads them.
// With ItemX = 100 the pivot x is 157 and the digit column is (157 - 30) / 8 = 15.
void DrawQuarterDialStatic() {
  EngineItemsState& e = EngineItems;
  const uint8_t pen = Lcd.PenOn;
  e.RpmCx = static_cast<uint16_t>(Layout.ItemX + 57);
  e.RpmCy = static_cast<uint16_t>(Layout.ItemRow + 56);
  e.RpmTextColumn = static_cast<uint8_t>((e.RpmCx - 30) / 8);
  e.RpmFullScale = Cfg.E2RevCounterScale * 1000u;
  const int cx = e.RpmCx, cy = e.RpmCy;
  Lcd.LineWidth = 2;
  Lcd.PenOn = 1;
  MoveTo(cx, cy - 48);
  LineToXY(cx, cy);
  LineToXY(cx - 35, cy);
  LineToXY(cx - 35, cy + 17);
  LineToXY(cx - 52, cy + 17);
  LineToXY(cx - 57, cy + 12);
  LineToXY(cx - 57, cy - 1);
  MoveTo(cx - 26, cy - 56);
  LineToXY(cx - 51, cy - 56);
  LineToXY(cx - 57, cy - 50);
  LineToXY(cx - 57, cy);
  GraphLabel(cx - 56, cy + 5, Tx::GaugeLabelRpm);
  // The pivot.
  MoveTo(cx - 8, cy);
  LineToXY(cx - 7, cy - 4);
  LineToXY(cx - 4, cy - 7);
  LineToXY(cx, cy - 8);
  Lcd.LineWidth = 1;
  // A tick for every thousand below full scale, numbered (only the odd ones
  // on a scale above 7000, for room).
  for (uint32_t k = 1; k * 1000 < e.RpmFullScale; ++k) {
    const uint8_t* p = kQuarterCircle[k * 1000 * 90 / e.RpmFullScale];
    int px = cx - 1 - Scaled(p[0], 50), py = cy - 1 - Scaled(p[1], 50);
    if (e.RpmFullScale <= 7000 || (k & 1) != 0) GraphNumber(px - 6, py - 4, k);
    MoveTo(px, py);
    LineToXY(cx - 1 - Scaled(p[0], 48), cy - 1 - Scaled(p[1], 48));
  }
  // The full-scale value sits at the top, where the needle points at full scale.
  GraphNumber(cx - 24, cy - 56, e.RpmFullScale);
  Lcd.PenOn = pen;
}

void DrawTwinFace();

// The face is a separate routine so that DrawRpmFace can redraw it without the dial picture.
void DrawTwinStatic() {
  DrawDialPicture(static_cast<uint16_t>((Layout.ItemColumn + 2) * 8), Layout.ItemRow);
  DrawTwinFace();
}

// The frame, pivots and labels of the twin gauge.
void DrawTwinFace() {
  const int x0 = Layout.ItemX, y0 = Layout.ItemRow;
  const uint8_t pen = Lcd.PenOn;
  Lcd.PenOn = 1;
  Lcd.LineWidth = 2;
  Polyline(x0 + 4, y0, kTwinFrame);
  Lcd.LineWidth = 1;
  Polyline(x0, y0 + 47, kLeftPivot);
  Polyline(x0 + 101, y0 + 47, kRightPivot);
  GraphLabel(x0 + 3, y0 + 9, Tx::GaugeLabelRotor);
  GraphLabel(x0 + 70, y0 + 9, Tx::GaugeLabelPower);
  // With OptionBit 16 the readouts are percentages, and the RPM label is left out.
  if (!OptionBit(16)) GraphLabel(x0 + 43, y0 + 3, Tx::GaugeLabelRpm);
  Lcd.PenOn = pen;
}

void UpdateQuarterDial() {
  EngineItemsState& e = EngineItems;
  Lcd.DoubleHeight = 1;
  Lcd.TextBuffer = FormatInt(Air.EngineRpm, 4);
  EngineUnitFailText(4);
  TextAt(e.RpmTextColumn, Layout.ItemRow + 60);
  // The needle stops at full scale (pointing up); the digits keep the value.
  uint32_t full = e.RpmFullScale;
  uint32_t r = Air.EngineRpm < full ? Air.EngineRpm : full;
  // Rounded to the nearest degree: 3000 rpm on a 6000 scale gives (270000 + 3000) / 6000 = 45. A
  // zero full scale keeps the needle at index 0.
  uint8_t index = full == 0 ? 0 : static_cast<uint8_t>((r * 90 + full / 2) / full);
  if (index != e.LastRpmNeedle) {
    Lcd.LineWidth = 3;
    // Values above 90 (255 after a reset) mean no needle is on the screen, so there is nothing to
    // erase.
    if (e.LastRpmNeedle <= 90) {
      Lcd.PenOn = 0;
      DrawRpmNeedle(e.LastRpmNeedle);
      // At rest the needle lies on the frame's bottom line; on its way it
      // crosses the ticks and numbers: the dial is drawn again beneath it.
      RestoreFixedGraphicsIn(Layout.ItemX, Layout.ItemRow, 60, 76);
    }
    Lcd.PenOn = 1;
    DrawRpmNeedle(index);
    e.LastRpmNeedle = index;
    Lcd.LineWidth = 1;
  }
  Lcd.DoubleHeight = 0;
}

// The bar range is the setting times 1000 rpm; a setting of 0 leaves the bar empty.
void UpdateRpmBar() {
  const int c0 = Layout.ItemColumn, y0 = Layout.ItemRow;
  Lcd.DoubleHeight = 1;
  SetBar(50, 0, 0);
  Lcd.TextBuffer = FormatInt(Air.EngineRpm, 4);
  EngineUnitFailText(4);
  TextAt(c0 + 4, y0 + 15);
  Prim.BarValue = Proportion(Air.EngineRpm, 50, Cfg.E2RevCounterScale * 1000u);
  DrawTextBar(static_cast<uint8_t>(c0), Row(y0 + 1), kBarRpm);
  Lcd.DoubleHeight = 0;
}

void UpdateTwin() {
  EngineItemsState& e = EngineItems;
  const int x0 = Layout.ItemX, c0 = Layout.ItemColumn, y0 = Layout.ItemRow;
  const bool percent = OptionBit(16);

  uint32_t pr = RpmPercent(Air.RotorRpm, Cfg.E2Rotor100Rpm);
  e.RotorPercent = static_cast<uint16_t>(pr);
  // Table bytes run 70..140, so b is 0..70 and rotorPos runs from 80 down to 10. The rotor needle
  // turns the other way from the engine needle: 100 % gives byte 102, b = 32 and position 48.
  int b = PercentNeedle(pr) - 70;
  uint8_t rotorPos = static_cast<uint8_t>(80 - (b < 75 ? b : 75));
  Lcd.DoubleHeight = 1;
  if (percent) {
    Lcd.TextBuffer = FormatInt(static_cast<int32_t>(pr), 3);
    Lcd.TextBuffer.append(Text(Tx::GaugePercentSign));
  } else {
    Lcd.TextBuffer = FormatInt(Air.RotorRpm, 3);
  }
  TextAt(c0 + 1, y0 + 104);
  MoveTwinNeedle(x0, y0 + 52, e.LastRotorNeedle, rotorPos);

  uint32_t pe = RpmPercent(Air.EngineRpm, Cfg.E2Engine100Rpm);
  // The engine needle uses the same table offset by 100: 100 % gives 102 - 70 + 100 = 132.
  b = PercentNeedle(pe) - 70 + 100;
  uint8_t enginePos = static_cast<uint8_t>(b < 175 ? b : 175);
  if (percent) {
    Lcd.TextBuffer = FormatInt(static_cast<int32_t>(pe), 3);
    Lcd.TextBuffer.append(Text(Tx::GaugePercentSign));
  } else {
    Lcd.TextBuffer = FormatInt(Air.EngineRpm, 4);
  }
  // Only the engine readout passes through EngineUnitFailText; the rotor readout never shows fail
  // text.
  EngineUnitFailText(4);
  Lcd.DoubleHeight = 1;
  TextAt(c0 + 8, y0 + 104);
  MoveTwinNeedle(x0 + 100, y0 + 52, e.LastPowerNeedle, enginePos);
  Lcd.DoubleHeight = 0;
}

// ---------------------------------------------------------------------------
// Tank gauges (second placement set).

struct TankGauge {
  int item;
  int tank;
  uint16_t markMask;
  int entry;
  ItemRoutine update;
};
// The mark masks 256 and 512 go to ScaleMark for each tank's low-level mark.
const TankGauge kTank1 = {kItemTank1, 1, 256, kBarTank1, UpdateTank1};
const TankGauge kTank2 = {kItemTank2, 2, 512, kBarTank2, UpdateTank2};

// The first entry of the tank's table serves as its capacity, which is the scale of both the bar
// and the mark.
uint16_t TankCapacity(const TankGauge& t) { return t.tank == 1 ? Cfg.E2Tank1Table[0] : Cfg.E2Tank2Table[0]; }
uint8_t TankLowLevel(const TankGauge& t) { return t.tank == 1 ? Cfg.E2FuelLowAlarm1 : Cfg.E2FuelLowAlarm2; }
uint16_t ContentsOf(const TankGauge& t) { return t.tank == 1 ? Air.Tank1Contents : Air.Tank2Contents; }

void DrawTankStatic(const TankGauge& t) {
  // Tanks use the second placement set: LoadSecondLocation and the Layout fields ending in 2.
  if (!LoadSecondLocation(t.item)) return;
  AddToUpdateList(t.update);
  const int x2 = Layout.ItemX2, y2 = Layout.ItemRow2;
  DrawGaugeFrame(Px(x2), Row(y2), 8, 2, 62);
  ScaleMark(t.markMask, x2 + 6, y2, false, TankCapacity(t), TankLowLevel(t));
  DrawGaugeSymbol(Px(x2 + 3), Row(y2), 8, 144);
  Lcd.TextBuffer.clear();
  // The tank number is drawn as a single digit, '1' or '2'.
  Lcd.TextBuffer.push(static_cast<uint8_t>('0' + t.tank));
  GraphTextAt(x2 + 13, y2 + 16);
}

void UpdateTank(const TankGauge& t) {
  if (!LoadSecondLocation(t.item)) return;
  const int c2 = Layout.ItemColumn2, y2 = Layout.ItemRow2;
  const uint16_t contents = ContentsOf(t);
  const uint8_t low = TankLowLevel(t);
  Lcd.DoubleHeight = 1;
  SetBar(50, 0, 0);
  // A low level of 0 disables the warning. At or below the level, the low text alternates with the
  // level on the blink phase; no alarm flag is set here.
  if (low != 0 && contents <= low && Core.BlinkPhase) {
    Lcd.TextBuffer.assign(Text(Tx::GaugeTankLow));
  } else {
    Lcd.TextBuffer = FormatFuelLevel(contents, t.tank);
    Lcd.TextBuffer.push(FuelUnitSymbol());
  }
  EngineUnitFailText(5);
  TextAt(c2 + 3, y2 + 15);
  // A zero capacity gives an empty bar.
  Prim.BarValue = Proportion(contents, 50, TankCapacity(t));
  DrawTextBar(static_cast<uint8_t>(c2), Row(y2 + 1), t.entry);
  Lcd.DoubleHeight = 0;
}

// Common start of the small bar gauges' static routines.
bool BeginGaugeStatic(int item, ItemRoutine update) {
  if (!LoadItemLocation(item)) return false;
  AddToUpdateList(update);
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------

void ResetEngineItems() { EngineItems = EngineItemsState{}; }

// 255 means no needle is drawn, so the first update after a redraw draws without erasing.
void ResetEngineItemsDrawnState() {
  EngineItems.LastRpmNeedle = 255;
  EngineItems.LastRotorNeedle = 255;
  EngineItems.LastPowerNeedle = 255;
}

// Example: an EGT limit of 800 gives a scale of 920. A manifold range setting of 2 gives a span of
// 300 mbar either side of 1013.
void ComputeEngineScales() {
  EngineItemsState& e = EngineItems;
  e.EgtScale = ScaleOf(Cfg.E2EgtAlarm);
  e.ChtScale = ScaleOf(Cfg.E2ChtAlarm);
  e.CoolantScale = ScaleOf(Cfg.E2CoolantHigh);
  e.OilTempScale = ScaleOf(Cfg.E2OilTempHigh);
  e.OilPressScale = ScaleOf(Cfg.E2OilPressHigh);
  e.MapBarSpan = static_cast<uint16_t>((Cfg.E2MapBarRange + 1) * 100);
}

// Overwrites each character with a space, so the blanked text still covers the old digits.
void BlankWhenAlarm(uint16_t mask) {
  if ((Core.AlarmFlags & mask) == 0 || Core.BlinkPhase == 0) return;
  for (std::size_t i = 0; i < Lcd.TextBuffer.size(); ++i) Lcd.TextBuffer[i] = ' ';
}

// Converts with TempInDisplayUnit before formatting, so the caller always passes Celsius.
Text40 TempText(uint16_t celsius) {
  Text40 text = FormatInt(TempInDisplayUnit(celsius), 3);
  text.push(TempUnitSymbol());
  return text;
}

void DrawEgtStatic() { DrawChannelStatic(kEgtGauge); }
void DrawChtStatic() { DrawChannelStatic(kChtGauge); }
void UpdateEgt() { UpdateChannelGauge(kEgtGauge); }
void UpdateCht() { UpdateChannelGauge(kChtGauge); }

// The low two variant bits choose the form: 0 is the quarter dial, 1 the bar, 2 and 3 the twin
// gauge.
void DrawRpmStatic() {
  if (!LoadItemLocation(kItemRpm)) return;
  AddToUpdateList(UpdateRpm);
  switch (ItemVariant(kItemRpm) & 3) {
    case 0:
      DrawQuarterDialStatic();
      break;
    case 1:
      DrawGaugeFrame(Px(Layout.ItemX), Layout.ItemRow, 8, 8, 60);
      GraphLabel(Layout.ItemX + 4, Layout.ItemRow + 16, Tx::GaugeLabelRpm);
      break;
    default:
      DrawTwinStatic();
      break;
  }
}

// Case 0 reruns the whole static routine, which also recomputes the stored pivot and full scale.
void DrawRpmFace() {
  switch (ItemVariant(kItemRpm) & 3) {
    case 0:
      DrawQuarterDialStatic();
      break;
    case 1:
      break;  // the bar form has nothing a needle could cross
    default:
      DrawTwinFace();
      break;
  }
}

void UpdateRpm() {
  if (!LoadItemLocation(kItemRpm)) return;
  switch (ItemVariant(kItemRpm) & 3) {
    case 0:
      UpdateQuarterDial();
      break;
    case 1:
      UpdateRpmBar();
      break;
    default:
      UpdateTwin();
      break;
  }
}

void DrawTank1Static() { DrawTankStatic(kTank1); }
void DrawTank2Static() { DrawTankStatic(kTank2); }
void UpdateTank1() { UpdateTank(kTank1); }
void UpdateTank2() { UpdateTank(kTank2); }

void DrawFlowStatic() {
  if (!BeginGaugeStatic(kItemFuelFlow, UpdateFlow)) return;
  const int x0 = Layout.ItemX, y0 = Layout.ItemRow;
  DrawGaugeFrame(Px(x0), Row(y0), 8, 0, 62);
  GraphLabel(x0 + 4, y0 + 16, Tx::GaugeLabelFuelFlow);
}

// The flow bar range is the setting times 3000.
void UpdateFlow() {
  if (!LoadItemLocation(kItemFuelFlow)) return;
  const int c0 = Layout.ItemColumn, y0 = Layout.ItemRow;
  SetBar(50, 0, Proportion(Air.FuelFlow, 50, Cfg.E2FuelFlowScale * 3000u));
  DrawTextBar(static_cast<uint8_t>(c0), Row(y0 + 1), kBarFuelFlow);
  Lcd.TextBuffer = FormatFuelFlow();
  Lcd.TextBuffer.push(FuelUnitSymbol());
  WriteGaugeValue(5, 0, c0 + 3, y0 + 15);
}

void DrawCoolantStatic() {
  if (!BeginGaugeStatic(kItemCoolant, UpdateCoolant)) return;
  const int x0 = Layout.ItemX, y0 = Layout.ItemRow;
  DrawGaugeFrame(Px(x0), Row(y0), 8, 8, 63);
  ScaleMark(kAlarmCoolantHigh, x0 + 6, y0, true, EngineItems.CoolantScale, Cfg.E2CoolantHigh);
  ScaleMark(kAlarmCoolantLow, x0 + 6, y0, true, EngineItems.CoolantScale, Cfg.E2CoolantLow);
  GraphLabel(x0 + 6, y0 + 16, Tx::GaugeLabelCoolant);
}

void UpdateCoolant() {
  if (!LoadItemLocation(kItemCoolant)) return;
  const int c0 = Layout.ItemColumn, y0 = Layout.ItemRow;
  const uint8_t t = Air.CoolantTemp;
  // High triggers at or above its limit and low below its limit; the two flags share one blinking
  // mask.
  CheckLimit(kAlarmCoolantHigh, t >= Cfg.E2CoolantHigh);
  CheckLimit(kAlarmCoolantLow, t < Cfg.E2CoolantLow);
  constexpr uint16_t mask = kAlarmCoolantHigh | kAlarmCoolantLow;
  // The bar starts at 50 of 100. Example: limit 100 gives scale 115, and 92 °C gives a bar of 92 *
  // 100 / 115 = 80.
  SetBar(100, 50, BarBlanked(mask) ? 0 : Proportion(t, 100, EngineItems.CoolantScale));
  DrawTextBar(static_cast<uint8_t>(c0), Row(y0 + 1), kBarCoolant);
  Lcd.TextBuffer = TempText(t);
  WriteGaugeValue(4, mask, c0 + 4, y0 + 15);
}

void DrawOilTempStatic() {
  if (!BeginGaugeStatic(kItemOilTemp, UpdateOilTemp)) return;
  // The oil gauges draw their frame one row lower than the item row, and their bars at y0 + 2.
  const int x0 = Layout.ItemX, yf = Layout.ItemRow + 1;
  DrawGaugeFrame(Px(x0), Row(yf), 8, 6, 63);
  ScaleMark(kAlarmOilTempHigh, x0 + 6, yf, true, EngineItems.OilTempScale, Cfg.E2OilTempHigh);
  ScaleMark(kAlarmOilTempLow, x0 + 6, yf, true, EngineItems.OilTempScale, Cfg.E2OilTempLow);
  DrawGaugeSymbol(Px(x0 + 6), Row(yf), 8, 152);
}

void UpdateOilTemp() {
  if (!LoadItemLocation(kItemOilTemp)) return;
  const int c0 = Layout.ItemColumn, y0 = Layout.ItemRow;
  const uint16_t t = Air.OilTemp;
  CheckLimit(kAlarmOilTempHigh, t >= Cfg.E2OilTempHigh);
  CheckLimit(kAlarmOilTempLow, t < Cfg.E2OilTempLow);
  constexpr uint16_t mask = kAlarmOilTempHigh | kAlarmOilTempLow;
  SetBar(100, 50, BarBlanked(mask) ? 0 : Proportion(t, 100, EngineItems.OilTempScale));
  DrawTextBar(static_cast<uint8_t>(c0), Row(y0 + 2), kBarOilTemp);
  Lcd.TextBuffer = TempText(t);
  WriteGaugeValue(4, mask, c0 + 4, y0 + 15);
}

void DrawOilPressStatic() {
  if (!BeginGaugeStatic(kItemOilPress, UpdateOilPress)) return;
  const int x0 = Layout.ItemX, yf = Layout.ItemRow + 1;
  DrawGaugeFrame(Px(x0), Row(yf), 8, 6, 63);
  ScaleMark(kAlarmOilPressHigh, x0 + 6, yf, false, EngineItems.OilPressScale, Cfg.E2OilPressHigh);
  ScaleMark(kAlarmOilPressLow, x0 + 6, yf, false, EngineItems.OilPressScale, Cfg.E2OilPressLow);
  DrawGaugeSymbol(Px(x0 + 6), Row(yf), 8, 150);
}

void UpdateOilPress() {
  if (!LoadItemLocation(kItemOilPress)) return;
  const int c0 = Layout.ItemColumn, y0 = Layout.ItemRow;
  const uint16_t p = Air.OilPressure;
  // Unlike the temperature gauges, the low oil pressure alarm also triggers when the value equals
  // its limit.
  CheckLimit(kAlarmOilPressLow, p <= Cfg.E2OilPressLow);
  CheckLimit(kAlarmOilPressHigh, p >= Cfg.E2OilPressHigh);
  constexpr uint16_t mask = kAlarmOilPressHigh | kAlarmOilPressLow;
  SetBar(50, 0, BarBlanked(mask) ? 0 : Proportion(p, 50, EngineItems.OilPressScale));
  DrawTextBar(static_cast<uint8_t>(c0), Row(y0 + 2), kBarOilPress);
  FormatPressure(p);
  WriteGaugeValue(4, mask, c0 + 4, y0 + 15);
}

void DrawMapStatic() {
  if (!BeginGaugeStatic(kItemManifold, UpdateMap)) return;
  const int x0 = Layout.ItemX, y0 = Layout.ItemRow;
  DrawGaugeFrame(Px(x0), Row(y0 + 1), 8, 4, 63);
  GraphLabel(x0 + 4, y0 + 17, Tx::GaugeLabelManifold);
  // Standard pressure in the middle of the bar.
  Lcd.LineWidth = 1;
  MoveTo(x0 + 32, y0 + 1);
  LineToXY(x0 + 32, y0 + 11);
}

void UpdateMap() {
  if (!LoadItemLocation(kItemManifold)) return;
  const int c0 = Layout.ItemColumn, y0 = Layout.ItemRow;
  const int s = EngineItems.MapBarSpan;
  const int p = Air.ManifoldPressure;
  uint16_t bar;
  // Example: a span of 300 and 1163 mbar give 50 * 450 / 600 = 37. With a zero span, only exactly
  // 1013 reaches the last case, and the bar is drawn half full.
  if (p < kStandardPressure - s)
    bar = 0;
  else if (p > kStandardPressure + s)
    bar = 50;
  else if (s == 0)
    bar = 25;
  else
    bar = static_cast<uint16_t>(50 * (p + s - kStandardPressure) / (2 * s));
  SetBar(50, 0, bar);
  DrawTextBar(static_cast<uint8_t>(c0), Row(y0 + 2), kBarManifold);
  Lcd.TextBuffer = FormatManifoldPressure(Air.ManifoldPressure);
  WriteGaugeValue(4, 0, c0 + 4, y0 + 15);
}

void DrawFuelPressStatic() {
  if (!BeginGaugeStatic(kItemFuelPress, UpdateFuelPress)) return;
  const int x0 = Layout.ItemX, yf = Layout.ItemRow + 1;
  DrawGaugeFrame(Px(x0), Row(yf), 8, 8, 63);
  // The mark uses mask 0x4000 on the range setting directly, with no 15 % margin.
  ScaleMark(0x4000, x0 + 6, yf, false, Cfg.E2FuelPressRange, Cfg.E2FuelPressLowAlarm);
  GraphLabel(x0 + 10, Layout.ItemRow + 17, Tx::GaugeLabelFuelPress);
}

void UpdateFuelPress() {
  if (!LoadItemLocation(kItemFuelPress)) return;
  const int c0 = Layout.ItemColumn, y0 = Layout.ItemRow;
  // No alarm check happens here; the range setting is used as is for the bar, and a zero range
  // gives an empty bar.
  SetBar(50, 0, Proportion(Air.FuelPressure, 50, Cfg.E2FuelPressRange));
  DrawTextBar(static_cast<uint8_t>(c0), Row(y0 + 2), kBarFuelPress);
  FormatPressure(Air.FuelPressure);
  WriteGaugeValue(4, 0, c0 + 4, y0 + 15);
}

}  // namespace kelva
