// The engine monitor items: EGT (item 3), CHT (4), RPM (5), fuel flow (6),
// tank 1 and 2 (7, 8), coolant (9), oil temperature (10), oil pressure (11),
// manifold pressure (12) and fuel pressure (13).
#pragma once

#include <cstdint>

#include "common/short_string.h"

namespace kelva {

struct EngineItemsState {
  // Gauge scales derived from the limit settings at every full redraw: the
  // limit plus 15 %, so that the limit sits inside the scale.
  uint16_t EgtScale = 0;
  uint16_t ChtScale = 0;
  uint16_t CoolantScale = 0;
  uint16_t OilTempScale = 0;
  uint16_t OilPressScale = 0;
  // Manifold pressure bar: millibar either side of standard pressure.
  uint16_t MapBarSpan = 0;

  // Highest channel of the last update, and the value of the scanned channel.
  uint16_t EgtHottest = 0;
  uint16_t ChtHottest = 0;
  uint16_t ScanValue = 0;
  // Scanned channel (advanced every half second) and the count it runs over.
  uint8_t EgtScan = 0;
  uint8_t ChtScan = 0;
  uint8_t EgtScanCount = 0;
  uint8_t ChtScanCount = 0;

  // Quarter-circle RPM dial: pivot, digit column and full scale (rpm).
  uint16_t RpmCx = 0;
  uint16_t RpmCy = 0;
  uint8_t RpmTextColumn = 0;
  uint32_t RpmFullScale = 0;
  // Needles as drawn last; 255 = none on the screen.
  uint8_t LastRpmNeedle = 255;
  uint8_t LastRotorNeedle = 255;
  uint8_t LastPowerNeedle = 255;

  // Rotor percentage as the twin gauge drew it last.
  uint16_t RotorPercent = 0;
};
extern EngineItemsState EngineItems;

void ResetEngineItems();
// The full redraw's part: last-drawn needles reset and the scales derived
// from the limit settings.
void ResetEngineItemsDrawnState();
void ComputeEngineScales();

void DrawEgtStatic();
void DrawChtStatic();
void DrawRpmStatic();
void DrawFlowStatic();
void DrawTank1Static();
void DrawTank2Static();
void DrawCoolantStatic();
void DrawOilTempStatic();
void DrawOilPressStatic();
void DrawMapStatic();
void DrawFuelPressStatic();
// The frame, scale and labels of the RPM gauge in its current form at the
// placement in Layout, drawn again over whatever its needles erased.
void DrawRpmFace();

void UpdateEgt();
void UpdateCht();
void UpdateRpm();
void UpdateFlow();
void UpdateTank1();
void UpdateTank2();
void UpdateCoolant();
void UpdateOilTemp();
void UpdateOilPress();
void UpdateMap();
void UpdateFuelPress();

// Shared by the engine gauges: blank TextBuffer (keeping its length) while an
// alarm of mask is active and the blink phase is on.
void BlankWhenAlarm(uint16_t mask);
// Temperature text: three digits in the display unit and the unit symbol.
Text40 TempText(uint16_t celsius);

}  // namespace kelva
