#include "instrument/display/readouts.h"

namespace kelva {

void UpdateDensityAlt() {}
void UpdateAirPressure() {}
void UpdateClock() {}
void UpdateFlightTime() {}
void UpdateGlideRatio() {}
void UpdateAmbientTemp() {}
void UpdateAirDistance() {}
void UpdateVoltage() {}
void UpdateMaintenance() {}
void UpdateHobbs() {}
void UpdateFuelRange() {}
void UpdateEndurance() {}
void UpdateTas() {}
void UpdateStopwatch() {}
void UpdateGForce() {}
void UpdateIce() {}
void DrawQnh() {}
void DrawAltUnitWord() {}
void DrawAsiUnitWord() {}
void DrawVsiUnitWord() {}

}  // namespace kelva
