#include "instrument/core/air_data.h"

#include "instrument/core/settings.h"

namespace kelva {

AirDataState Air;

void ResetAirData() { Air = AirDataState{}; }

void ProcessEngineData() {}

void HalfSecondUpdate() {}

void UpdatePulseFactors() {
  // A zero pulse setting (an erased or missing E2 image) gives no RPM rather
  // than a division by zero.
  Air.RpmFactor = Cfg.E2RevCounterPulses ? (6000u / Cfg.E2RevCounterPulses) * 15586u : 0;
  Air.RotorFactor = Cfg.E2RotorPulses ? 9375000u / Cfg.E2RotorPulses : 0;
}

}  // namespace kelva
