// The numeric readouts (items 19..33, 37, 38) and the unit words of the big
// digits (items 34..36). Readouts have no static part: the full redraw
// registers their update routines, which rewrite them twice a second.
#pragma once

namespace kelva {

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
