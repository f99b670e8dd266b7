#include "instrument/display/engine_items.h"

namespace kelva {

EngineItemsState EngineItems;

void ResetEngineItems() { EngineItems = EngineItemsState{}; }
void ResetEngineItemsDrawnState() {}
void ComputeEngineScales() {}

void DrawEgtStatic() {}
void DrawChtStatic() {}
void DrawRpmStatic() {}
void DrawFlowStatic() {}
void DrawTank1Static() {}
void DrawTank2Static() {}
void DrawCoolantStatic() {}
void DrawOilTempStatic() {}
void DrawOilPressStatic() {}
void DrawMapStatic() {}
void DrawFuelPressStatic() {}

void UpdateEgt() {}
void UpdateCht() {}
void UpdateRpm() {}
void UpdateFlow() {}
void UpdateTank1() {}
void UpdateTank2() {}
void UpdateCoolant() {}
void UpdateOilTemp() {}
void UpdateOilPress() {}
void UpdateMap() {}
void UpdateFuelPress() {}

}  // namespace kelva
