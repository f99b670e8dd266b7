// Behaviour of the three sensor simulator windows, without any toolkit: the
// engine data unit window (TForm3, 21 sliders), the pressure sensor window
// (TForm4, 2 vertical sliders) and the attitude/heading sensor window (TForm5).
// The Qt views show these positions and forward their events here.
#pragma once

#include <cstdint>

namespace kelva {

constexpr int kEngineUnitSliders = 21;
constexpr int kPressureSliders = 2;

struct SensorWindowsState {
  // TForm3.ScrollBar1..21 (index 0..20) and their maxima.
  int32_t Form3ScrollBar[kEngineUnitSliders] = {};
  // TForm4.ScrollBar1..2 (index 0..1), 0..4095, 0 at the top.
  int32_t Form4ScrollBar[kPressureSliders] = {};
  // TForm5: heading (ScrollBar5), turn rate (1), pitch (4), bank (2), slip (3).
  int32_t Form5ScrollBar[6] = {};  // index = control number, 0 unused
  uint8_t EngineUnitOn = 0;
};
extern SensorWindowsState Sensors;

// Ranges of the sliders.
int32_t Form3SliderMax(int index);  // index 0..20
constexpr int32_t kPressureSliderMax = 4095;
int32_t Form5SliderMin(int control);
int32_t Form5SliderMax(int control);

void ResetSensorWindows();

// The engine data unit's once-a-second step (every 40th Timer1 tick).
void EngineUnitStep();

// Slider positions in "sm.ini" (sections "settings" and "settings2"). A
// stored value outside a slider's range gives that slider its default; the
// other sliders still load.
class IniFile;
void StoreSliderPositions(IniFile& ini);
void LoadSliderPositions(const IniFile& ini);

}  // namespace kelva
