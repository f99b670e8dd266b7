// The numeric readouts (items 19..33, 37, 38) and the unit words of the big
// digits (items 34..36). Readouts have no static part: the full redraw
// registers their update routines, which rewrite them twice a second.
#pragma once

#include <cstdint>

namespace kelva {

// The outside-air temperature used by the ICE warning, taken from the ambient
// temperature probe.
struct ReadoutsState {
  int16_t OutsideAirTemp = 0;       // degrees C
  int16_t OutsideAirTempShown = 0;  // the same in the display unit
  uint8_t OutsideAirTempValid = 0;  // 0 without a probe
};
extern ReadoutsState Readouts;

void ResetReadouts();
// OutsideAirTemp, OutsideAirTempShown and OutsideAirTempValid from the
// ambient temperature reading.
void ConvertOutsideAirTemp();

void UpdateDensityAlt();
void UpdateAirPressure();
void UpdateClock();
void UpdateFlightTime();
void UpdateGlideRatio();
void UpdateAmbientTemp();
void UpdateAirDistance();
void UpdateVoltage();
void UpdateMaintenance();
void UpdateHobbs();
void UpdateFuelRange();
void UpdateEndurance();
void UpdateTas();
void UpdateStopwatch();
void UpdateGForce();
void UpdateIce();

// The Local pressure (QNH) readout: drawn by the full redraw and whenever the
// QNH setting changes.
void DrawQnh();

// Unit words, drawn by the full redraw.
void DrawAltUnitWord();
void DrawAsiUnitWord();
void DrawVsiUnitWord();

}  // namespace kelva
