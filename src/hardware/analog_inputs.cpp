#include "hardware/analog_inputs.h"

namespace kelva {

AnalogState Adc;

void ResetAnalogInputs() { Adc = AnalogState{}; }

void AdcRead(uint8_t channel) {
  switch (channel) {
    case 0: {
      uint16_t v = static_cast<uint16_t>(4095 - Adc.PressureSlider[0]);
      Adc.AdcValue = v;
      if (v != Adc.LastStaticPressure) {
        Adc.ClimbIntegrator = static_cast<uint16_t>(Adc.ClimbIntegrator + (v - Adc.LastStaticPressure));
        Adc.LastStaticPressure = v;
      }
      break;
    }
    case 1: {
      uint16_t i = Adc.ClimbIntegrator;
      if (i < 2048)
        i = static_cast<uint16_t>(i + (2048 - i) / 2);
      else
        i = static_cast<uint16_t>(i - (i - 2048) / 2);
      Adc.ClimbIntegrator = i;
      // A driven signal wins; the integrator keeps relaxing beneath it, so
      // it is settled when the static pressure takes over again.
      Adc.AdcValue = Adc.ClimbSignal >= 0 ? static_cast<uint16_t>(Adc.ClimbSignal) : i;
      break;
    }
    case 3:
      Adc.AdcValue = static_cast<uint16_t>(4095 - Adc.PressureSlider[1]);
      break;
    case 5:
      Adc.AdcValue = 2400;
      break;
    case 6:
      Adc.AdcValue = 1000;
      break;
    default:
      break;  // no conversion: AdcValue keeps its value
  }
}

}  // namespace kelva
