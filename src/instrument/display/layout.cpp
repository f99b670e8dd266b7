#include "instrument/display/layout.h"

#include "hardware/display.h"
#include "instrument/core/air_data.h"
#include "instrument/core/firmware.h"
#include "instrument/core/settings.h"
#include "instrument/display/engine_items.h"
#include "instrument/display/flight_items.h"
#include "instrument/display/item_names.h"
#include "instrument/display/primitives.h"
#include "instrument/display/readouts.h"
#include "text/texts.h"

namespace kelva {

LayoutState Layout;

void ResetLayout() { Layout = LayoutState{}; }

namespace {

bool ValidItem(int item) { return item >= 0 && item < kNumberOfItems; }

TItemLocation* PageTable(int page) { return page == 0 ? Cfg.E2ItemLocation1 : Cfg.E2ItemLocation2; }

// ---------------------------------------------------------------------------
// Extents of items 0..38, one routine per item; v is the item's variant on
// the page considered. Each extent covers everything the item draws with any
// value it can show: the right and bottom halves of the thick frame lines,
// the double-height value texts below the small gauges and the dials, the
// widest texts of the readouts. (The thick lines also reach one pixel left
// of and above the item's place.)

using ExtentRoutine = void (*)(uint8_t v);

void SetExtent(uint8_t width, uint16_t height) {
  Layout.ItemWidth = width;
  Layout.ItemHeight = height;
}

// Fixed size, whatever the variant.
template <uint8_t W, uint16_t H>
void FixedExtent(uint8_t) {
  SetExtent(W, H);
}

// Readouts: double-height digits with variant bit 0.
template <uint8_t W>
void ReadoutExtent(uint8_t v) {
  SetExtent(W, (v & 1) ? 16 : 8);
}

void AltitudeExtent(uint8_t v) {
  switch (v & 3) {
    case 2: SetExtent(93, 25); break;  // the box
    case 3: SetExtent(92, 112); break;
    default: SetExtent(92, 122); break;
  }
}

void AirspeedExtent(uint8_t v) {
  switch (v & 3) {
    case 2: SetExtent(51, 25); break;  // the box
    case 3: SetExtent(92, 112); break;
    default: SetExtent(50, 122); break;
  }
}

void ClimbExtent(uint8_t v) {
  switch (v & 3) {
    case 2: SetExtent(56, 24); break;
    case 3: SetExtent(92, 112); break;
    default: SetExtent(56, 120); break;
  }
}

// One bar line of 8 pixels per channel, then the double-height value; the
// one-line form has its value on a second line.
uint16_t ChannelGaugeHeight(uint8_t v, int channels) {
  return (v & 1) ? 30 : static_cast<uint16_t>(22 + 8 * channels);
}

void EgtExtent(uint8_t v) { SetExtent(80, ChannelGaugeHeight(v, Cfg.E2EgtChannels)); }

void ChtExtent(uint8_t v) {
  // 13 and above: the two-sensor arrangement.
  int channels = Cfg.E2ChtChannels >= 13 ? 2 : Cfg.E2ChtChannels;
  SetExtent(80, ChannelGaugeHeight(v, channels));
}

void RpmExtent(uint8_t v) {
  switch (v & 3) {
    case 0: SetExtent(60, 76); break;   // the quarter dial with its digits
    case 1: SetExtent(64, 31); break;   // as the small gauges
    default: SetExtent(103, 123); break;
  }
}

void TurnExtent(uint8_t v) { SetExtent(79, (v & 1) ? 17 : 9); }

// The slip tube's ball reaches one pixel further right.
void SlipExtent(uint8_t v) { SetExtent(80, (v & 1) ? 17 : 9); }

// The ICE warning is written in double height whatever the variant.
void IceExtent(uint8_t) { SetExtent(64, 16); }

void CompassExtent(uint8_t v) {
  if (v & 1)
    SetExtent(57, 57);
  else
    SetExtent(32, 16);
}

constexpr ExtentRoutine kExtentRoutines[39] = {
    AltitudeExtent,           // 0 altitude
    AirspeedExtent,           // 1 airspeed
    ClimbExtent,              // 2 vertical speed
    EgtExtent,                // 3 EGT
    ChtExtent,                // 4 CHT
    RpmExtent,                // 5 RPM
    FixedExtent<64, 31>,      // 6 fuel flow
    FixedExtent<64, 31>,      // 7 tank 1
    FixedExtent<64, 31>,      // 8 tank 2
    FixedExtent<64, 31>,      // 9 coolant
    FixedExtent<64, 31>,      // 10 oil temperature
    FixedExtent<64, 31>,      // 11 oil pressure
    FixedExtent<64, 31>,      // 12 manifold pressure
    FixedExtent<64, 31>,      // 13 fuel pressure
    FixedExtent<23, 122>,     // 14 speed band
    FixedExtent<80, 56>,      // 15 attitude
    TurnExtent,               // 16 rate of turn
    SlipExtent,               // 17 slip
    CompassExtent,            // 18 compass/heading
    ReadoutExtent<48>,        // 19 density altitude
    ReadoutExtent<48>,        // 20 air pressure
    ReadoutExtent<40>,        // 21 current time
    ReadoutExtent<40>,        // 22 flight time
    ReadoutExtent<48>,        // 23 glide/climb ratio
    ReadoutExtent<40>,        // 24 ambient temperature
    ReadoutExtent<40>,        // 25 air distance
    ReadoutExtent<40>,        // 26 voltage
    ReadoutExtent<32>,        // 27 maintenance timer
    ReadoutExtent<56>,        // 28 Hobbs meter
    ReadoutExtent<40>,        // 29 fuel range
    ReadoutExtent<40>,        // 30 fuel endurance
    ReadoutExtent<40>,        // 31 QNH
    ReadoutExtent<24>,        // 32 TAS
    ReadoutExtent<40>,        // 33 stopwatch
    FixedExtent<36, 8>,       // 34 altimeter unit word
    FixedExtent<30, 8>,       // 35 ASI unit word
    FixedExtent<18, 8>,       // 36 VSI unit word
    ReadoutExtent<40>,        // 37 G-force
    IceExtent,                // 38 ICE warning
};

// ---------------------------------------------------------------------------
// Full redraw tables.

// Instruments with a static part, in drawing order; each registers its own
// update routine when shown.
constexpr ItemRoutine kStaticRoutines[] = {
    DrawAltitudeStatic,   // 0
    DrawAirspeedStatic,   // 1
    DrawClimbStatic,      // 2
    DrawSpeedBandStatic,  // 14
    DrawRpmStatic,        // 5
    DrawAttitudeStatic,   // 15
    DrawTurnStatic,       // 16
    DrawSlipStatic,       // 17
    DrawCompassStatic,    // 18
    DrawFlowStatic,       // 6
    DrawTank1Static,      // 7
    DrawTank2Static,      // 8
    DrawFuelPressStatic,  // 13
    DrawCoolantStatic,    // 9
    DrawOilTempStatic,    // 10
    DrawOilPressStatic,   // 11
    DrawEgtStatic,        // 3
    DrawChtStatic,        // 4
    DrawMapStatic,        // 12
    DrawQnh,              // 31
    DrawAltUnitWord,      // 34
    DrawAsiUnitWord,      // 35
    DrawVsiUnitWord,      // 36
};

struct ReadoutEntry {
  uint8_t item;
  ItemRoutine update;
};

// Readouts, registered after the instruments in this order.
constexpr ReadoutEntry kReadouts[] = {
    {37, UpdateGForce},      {19, UpdateDensityAlt},  {20, UpdateAirPressure}, {28, UpdateHobbs},
    {27, UpdateMaintenance}, {21, UpdateClock},       {22, UpdateFlightTime},  {25, UpdateAirDistance},
    {23, UpdateGlideRatio},  {32, UpdateTas},         {29, UpdateFuelRange},   {30, UpdateEndurance},
    {26, UpdateVoltage},     {24, UpdateAmbientTemp}, {33, UpdateStopwatch},   {38, UpdateIce},
};

// Every update routine draws in full at its next call.
void ResetDrawnState() {
  ResetFlightItemsDrawnState();
  ResetEngineItemsDrawnState();
  ResetBarCache();
  ComputeEngineScales();
  Air.InjectorDivisor = 10u * Cfg.E2FuelKFactor;
}

// One layout script entry applied to a page.
void ApplyScriptEntry(int item, uint8_t nibble, uint8_t x, uint8_t y, int page) {
  if (!ValidItem(item)) return;
  uint8_t& options = Cfg.E2ItemOptions[item];
  if (page == 0)
    options = static_cast<uint8_t>((options & 0xF0) | nibble);
  else
    options = static_cast<uint8_t>((options & 0x0F) | (nibble << 4));
  if (nibble & 1) {
    TItemLocation& loc = PageTable(page)[item];
    loc.X = x;
    loc.Y = y;
  }
}

// Reads `count` entries of a script section; item = base + the entry's number.
const uint8_t* ApplyScriptSection(const uint8_t* p, int count, int base, int page) {
  for (int i = 0; i < count; ++i) {
    int item = base + p[0];
    uint8_t nibble = p[1] & 0x0F;
    p += 2;
    uint8_t x = 0, y = 0;
    if (nibble & 1) {
      x = p[0];
      y = p[1];
      p += 2;
    }
    ApplyScriptEntry(item, nibble, x, y, page);
  }
  return p;
}

}  // namespace

bool LoadItemLocation(int item) {
  if (!ItemShown(item)) return false;
  const TItemLocation& loc = PageTable(Core.CurrentPage)[item];
  Layout.ItemColumn = loc.X;
  Layout.ItemX = static_cast<uint16_t>(loc.X * 8);
  Layout.ItemRow = loc.Y;
  return true;
}

bool LoadSecondLocation(int item) {
  if (!ItemShown(item)) return false;
  const TItemLocation& loc = PageTable(Core.CurrentPage)[item];
  Layout.ItemColumn2 = loc.X;
  Layout.ItemX2 = static_cast<uint16_t>(loc.X * 8);
  Layout.ItemRow2 = loc.Y;
  return true;
}

void ItemExtent(int item) {
  constexpr int kRoutines = static_cast<int>(sizeof(kExtentRoutines) / sizeof(kExtentRoutines[0]));
  if (item >= 0 && item < kRoutines) {
    kExtentRoutines[item](ItemVariant(item));
  } else if (item >= kFirstLabelItem && item < kFirstLabelItem + kLabelCount) {
    const LabelSlot& text = LabelText(item - kFirstLabelItem);
    int width = 6 * static_cast<int>(text.size()) + ((ItemVariant(item) & 1) ? 4 : 0);
    SetExtent(static_cast<uint8_t>(width), 8);
  } else {
    // Unused item numbers draw nothing.
    SetExtent(0, 0);
  }
}

void ClampItemLocations() {
  const uint8_t savedPage = Core.CurrentPage;
  const uint8_t savedWidth = Layout.ItemWidth;
  const uint16_t savedHeight = Layout.ItemHeight;
  for (uint8_t page = 0; page < 2; ++page) {
    // The extents depend on the variants of the page being clamped.
    Core.CurrentPage = page;
    TItemLocation* table = PageTable(page);
    for (int item = 0; item < kNumberOfItems; ++item) {
      ItemExtent(item);
      TItemLocation& loc = table[item];
      // Bottom edge on the last pixel row at most; an item taller than the
      // screen starts at row 0.
      const int height = Layout.ItemHeight;
      if (loc.Y + height > kLcdHeight - 1) {
        int top = kLcdHeight - height;
        loc.Y = static_cast<uint8_t>(top < 0 ? 0 : top);
      }
      if (loc.Y > kLcdHeight - 1) loc.Y = kLcdHeight - 1;
      // Right edge within the screen width: the largest column that fits.
      const int width = Layout.ItemWidth;
      if (8 * loc.X + width > kLcdWidth) {
        int column = (kLcdWidth - width) / 8;
        loc.X = static_cast<uint8_t>(column < 0 ? 0 : column);
      }
      if (loc.X > 39) loc.X = 39;
    }
  }
  Core.CurrentPage = savedPage;
  Layout.ItemWidth = savedWidth;
  Layout.ItemHeight = savedHeight;
}

void AddToUpdateList(ItemRoutine routine) {
  if (Layout.UpdateCount < sizeof(Layout.UpdateList) / sizeof(Layout.UpdateList[0]))
    Layout.UpdateList[Layout.UpdateCount++] = routine;
}

void RegisterItemUpdate(int item, ItemRoutine routine) {
  if (ItemShown(item)) AddToUpdateList(routine);
}

void FullRedraw() {
  // Dual-panel installation: a slave without data from its master shows only
  // the no-data message, and its update list stays empty.
  if (OptionBit(18) && !OptionBit(9)) {
    Air.DualPanelSlave = 1;
    if (Air.MasterDataMissing) {
      ClearScreen();
      Lcd.DoubleHeight = 1;
      WriteTextAt(0, 10, Text(Tx::MultiScreenNoData));
      Layout.UpdateCount = 0;
      AddToUpdateList(nullptr);
      return;
    }
  } else {
    // A master, or no dual-panel installation at all (any more).
    Air.DualPanelSlave = 0;
  }

  ResetDrawnState();

  ClearScreen();
  Lcd.PenOn = 1;
  Lcd.LineWidth = 1;
  Lcd.DoubleHeight = 0;
  Layout.UpdateCount = 0;

  for (ItemRoutine drawStatic : kStaticRoutines) drawStatic();
  for (const ReadoutEntry& readout : kReadouts) RegisterItemUpdate(readout.item, readout.update);
  AddToUpdateList(nullptr);

  for (int n = 0; n < kLabelCount; ++n) DrawLabel(n);

  if (Layout.UpdateCount == 1) {
    Lcd.DoubleHeight = 1;
    WriteTextAt(9, 10, Text(Tx::NoInstrumentsEnabled));
  }
}

void DrawLabel(int n) {
  if (n < 0 || n >= kLabelCount) return;
  Lcd.TextBuffer.assign(LabelText(n));
  const int item = kFirstLabelItem + n;
  if (!LoadItemLocation(item)) return;
  uint16_t x = static_cast<uint16_t>(Layout.ItemX + ((ItemVariant(item) & 1) ? 4 : 0));
  SetGraphCursor(x, Layout.ItemRow);
  DrawGraphText();
}

namespace {

void RestoreGraphicsIn(int x, int y, int width, int height, bool faces) {
  const uint16_t column = Layout.ItemColumn;
  const uint16_t itemX = Layout.ItemX;
  const uint8_t row = Layout.ItemRow;
  const uint8_t itemWidth = Layout.ItemWidth;
  const uint16_t itemHeight = Layout.ItemHeight;
  const Text40 text = Lcd.TextBuffer;
  const uint16_t graphX = Lcd.GraphX;
  const uint8_t graphY = Lcd.GraphY;
  const uint8_t pen = Lcd.PenOn;
  const uint8_t lineWidth = Lcd.LineWidth;
  Lcd.PenOn = 1;
  Lcd.LineWidth = 1;
  const auto reaches = [&](int item) {
    if (!LoadItemLocation(item)) return false;
    ItemExtent(item);
    return Layout.ItemX < x + width && x < Layout.ItemX + Layout.ItemWidth && Layout.ItemRow < y + height &&
           y < Layout.ItemRow + Layout.ItemHeight;
  };
  for (int item : {0, 1, 2, 14, 5, 16, 17, 18}) {
    if (!faces || !reaches(item)) continue;
    if (item == 5)
      DrawRpmFace();
    else
      DrawFlightItemFace(item);
    Lcd.PenOn = 1;
    Lcd.LineWidth = 1;
  }
  if (reaches(34)) DrawAltUnitWord();
  if (reaches(35)) DrawAsiUnitWord();
  if (reaches(36)) DrawVsiUnitWord();
  for (int n = 0; n < kLabelCount; ++n)
    if (reaches(kFirstLabelItem + n)) DrawLabel(n);
  Layout.ItemColumn = column;
  Layout.ItemX = itemX;
  Layout.ItemRow = row;
  Layout.ItemWidth = itemWidth;
  Layout.ItemHeight = itemHeight;
  Lcd.TextBuffer = text;
  Lcd.GraphX = graphX;
  Lcd.GraphY = graphY;
  Lcd.PenOn = pen;
  Lcd.LineWidth = lineWidth;
}

}  // namespace

void RestoreFixedGraphicsIn(int x, int y, int width, int height) { RestoreGraphicsIn(x, y, width, height, true); }

void RestoreLabelsIn(int x, int y, int width, int height) { RestoreGraphicsIn(x, y, width, height, false); }

void DrawItemText(int item) {
  Lcd.DoubleHeight = ItemVariant(item) & 1;
  SetTextCursorPixel(static_cast<uint8_t>(Layout.ItemColumn), Layout.ItemRow);
  WriteText();
}

void DrawItemGraphText(int item) {
  if (!LoadItemLocation(item)) return;
  SetGraphCursor(Layout.ItemX, Layout.ItemRow);
  DrawGraphText();
}

void ApplyLayoutScript(const uint8_t* script, int page) {
  if (script == nullptr) return;
  const int tablePage = page == 0 ? 0 : 1;
  const uint8_t* p = script;
  const int items = *p++;
  p = ApplyScriptSection(p, items, 0, tablePage);
  const int labels = *p++;
  if (labels == 255) return;  // no label list
  ApplyScriptSection(p, labels, kFirstLabelItem, tablePage);
}

}  // namespace kelva
