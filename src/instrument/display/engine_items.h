// The engine monitor items: EGT (item 3), CHT (4), RPM (5), fuel flow (6),
// tank 1 and 2 (7, 8), coolant (9), oil temperature (10), oil pressure (11),
// manifold pressure (12) and fuel pressure (13).
#pragma once

#include <cstdint>

namespace kelva {

struct EngineItemsState {
  // Set while the RPM gauge shows its twin rotor form; the flight detection
  // uses the rotor percentage then.
  uint8_t RotorGaugeShown = 0;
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

}  // namespace kelva
