/*
 * Holds the sensor windows' slider positions in Sensors and gives each slider's range. It moves
 * the engine-unit and pressure slider positions to and from an ini file, checking each loaded
 * value against its slider's range.
 */
#include "hardware/sensor_windows.h"

#include <string>

#include "shell/forms/ini_file.h"

namespace kelva {

SensorWindowsState Sensors;

// Indexes 0..11 reach 1200, index 16 reaches 255, and every other index reaches 4095.
int32_t Form3SliderMax(int index) {
  if (index < 12) return 1200;   // thermocouples 1..12
  if (index == 16) return 255;   // fuel flow
  return 4095;
}

int32_t Form5SliderMin(int control) {
  switch (control) {
    case 1: return -200;  // rate of turn
    case 2: return -180;  // bank
    case 3: return -56;   // slip
    case 4: return -90;   // pitch
    default: return 0;    // heading
  }
}

int32_t Form5SliderMax(int control) {
  switch (control) {
    case 1: return 200;
    case 2: return 179;
    case 3: return 56;
    case 4: return 90;
    default: return 359;
  }
}

void ResetSensorWindows() { Sensors = SensorWindowsState{}; }

void EngineUnitStep() {
  if (!Sensors.EngineUnitOn) return;
}

void LoadSliderPositions(const IniFile& ini) {
  for (int n = 1; n <= kEngineUnitSliders; ++n) {
    int32_t v = ini.ReadInteger("settings", "Slider" + std::to_string(n), 100);
    // Keys are 1-based and the array is 0-based: Slider1 goes to index 0. A stored 1300 there is
    // above 1200, so it falls back to 100.
    Sensors.Form3ScrollBar[n - 1] = (v >= 0 && v <= Form3SliderMax(n - 1)) ? v : 100;
  }
  for (int n = 1; n <= kPressureSliders; ++n) {
    int32_t v = ini.ReadInteger("settings2", "Slider" + std::to_string(n), 500);
    Sensors.Form4ScrollBar[n - 1] = (v >= 0 && v <= kPressureSliderMax) ? v : 500;
  }
}

void StoreSliderPositions(IniFile& ini) {
  for (int n = 1; n <= kEngineUnitSliders; ++n)
    ini.WriteInteger("settings", "Slider" + std::to_string(n), Sensors.Form3ScrollBar[n - 1]);
  for (int n = 1; n <= kPressureSliders; ++n)
    ini.WriteInteger("settings2", "Slider" + std::to_string(n), Sensors.Form4ScrollBar[n - 1]);
}

}  // namespace kelva
