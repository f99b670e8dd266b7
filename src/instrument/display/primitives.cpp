// Placeholder: replaced by the primitives implementation.
#include "instrument/display/primitives.h"

#include "instrument/core/firmware.h"

namespace kelva {

PrimitivesState Prim;

void ResetPrimitives() { Prim = PrimitivesState{}; }
void ResetBarCache() {
  for (uint8_t& entry : Prim.BarCache) entry = 255;
}

void SetAlarm(uint16_t mask) {
  if ((Core.AlarmFlags & mask) == 0) Core.AlarmLampRequest |= mask;
  Core.AlarmFlags |= mask;
}

void ClearAlarm(uint16_t mask) {
  Core.AlarmFlags = static_cast<uint16_t>(Core.AlarmFlags & ~mask);
  Core.AlarmLampRequest = static_cast<uint16_t>(Core.AlarmLampRequest & ~mask);
}

}  // namespace kelva
