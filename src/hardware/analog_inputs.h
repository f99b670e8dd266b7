// The instrument's analogue-to-digital converter channels. Channel 0 is the
// static pressure (pressure window slider 1), channel 1 the climb-rate signal
// derived from it (or driven by a flight source), channel 3 the pitot
// pressure (slider 2); 5 and 6 are fixed.
#pragma once

#include <cstdint>

namespace kelva {

constexpr int kPressureSliders = 2;
constexpr int32_t kPressureSliderMax = 4095;

struct AnalogState {
  // Positions of the pressure sensor window's sliders (TForm4.ScrollBar1..2),
  // 0..4095 with 0 at the top: static and pitot pressure.
  int32_t PressureSlider[kPressureSliders] = {};
  uint16_t AdcValue = 0;
  uint16_t ClimbIntegrator = 0;
  uint16_t LastStaticPressure = 0;
  // The climb-rate signal as a flight source drives it (0..4095), or -1
  // while the signal follows the static pressure.
  int32_t ClimbSignal = -1;
};
extern AnalogState Adc;

void ResetAnalogInputs();
void AdcRead(uint8_t channel);

}  // namespace kelva
