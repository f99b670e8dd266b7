// What the sensor windows show beside their sliders: the value the instrument
// works out from a slider position, in the display units of the instrument's
// settings, made by the instrument's own conversions and formatters; and the
// way back from a typed value to a slider position.
//
// While the instrument has not been switched on, its settings are not loaded
// yet: the values then follow the settings of the E2 image the instrument will
// load, and the standard QNH.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kelva {

enum class SensorWindowId : uint8_t {
  EngineUnit,  // TForm3, sliders 1..21
  Pressure,    // TForm4, sliders 1..2
  Attitude,    // TForm5, controls 1..5
};

struct SliderValue {
  // The value with its unit ("1234 feet", "13.5 L/h"); a second line for
  // the static pressure (the pressure itself).
  std::string text;
  // Every value this input gives, where it gives more than one ("CHT 120°C,
  // H2O 118°C, FP 2.1 bar"); otherwise the text.
  std::string detail;
  // The number of the (first) value as shown, for typed values.
  bool hasNumber = false;
  double number = 0;
};

int32_t SliderMinimum(SensorWindowId window, int n);
int32_t SliderMaximum(SensorWindowId window, int n);

// The value slider `n` of `window` stands for at `position`.
SliderValue SliderValueAt(SensorWindowId window, int n, int32_t position);

// The number at the start of a typed text ("1013", "-12.5", "3,5 bar");
// false when it does not begin with one.
bool ParseTypedNumber(std::string_view text, double& number);

// The slider position whose value is nearest to `typed`, within the slider's
// range; of equally near positions the one nearest to `current`. The
// conversions are integer and not always monotonic, so every position is
// tried. False when no position of the slider has a number.
bool SliderPositionFor(SensorWindowId window, int n, double typed, int32_t current, int32_t& position);

}  // namespace kelva
