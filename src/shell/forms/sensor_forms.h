// Behaviour of the three sensor simulator windows, without any toolkit: the
// engine data unit window (TForm3, 21 sliders), the pressure sensor window
// (TForm4, 2 vertical sliders, read directly as analogue inputs) and the
// attitude/heading sensor window (TForm5). The engine data unit and the
// attitude sensor post what they send to the instrument in the sensor
// mailbox. The Qt views show these positions and forward their events here.
#pragma once

#include <cstdint>

namespace kelva {

constexpr int kEngineUnitSliders = 21;

struct SensorWindowsState {
  // TForm3.ScrollBar1..21 (index 0..20) and their maxima.
  int32_t Form3ScrollBar[kEngineUnitSliders] = {};
  // TForm4's two sliders are the analogue inputs' (Adc.PressureSlider).
  // TForm5: heading (ScrollBar5), turn rate (1), pitch (4), bank (2), slip (3).
  int32_t Form5ScrollBar[6] = {};  // index = control number, 0 unused
  uint8_t EngineUnitOn = 0;
};
extern SensorWindowsState Sensors;

// Ranges of the sliders.
int32_t Form3SliderMax(int index);  // index 0..20
int32_t Form5SliderMin(int control);
int32_t Form5SliderMax(int control);

void ResetSensorWindows();

// The engine data unit's once-a-second step (every 40th Timer1 tick): posts
// the five engine data records built from the sliders.
void EngineUnitStep();
// The five records of the sliders' current positions, handed over as just
// arrived (what EngineUnitStep sends while the unit is on).
void PostEngineUnitRecords();
// The rev counter period the unit sends for the rev counter slider's
// position: ten times the position, never below 100.
int32_t RevCounterPeriod(int32_t position);
// TForm3.Button1 ("Switch KORU on/off").
void Form3Button1Click();

// TForm5 handlers. Form5ScrollBarChange moves slider `control` (1..5) to
// `position` (clamped to its range) and runs that slider's change handler;
// false for a control number the window does not have.
bool Form5ScrollBarChange(int control, int32_t position);
void Form5ScrollBar1Change();  // rate of turn
void Form5ScrollBar2Change();  // pitch and bank (ScrollBar2 and ScrollBar4)
void Form5ScrollBar3Change();  // slip
void Form5ScrollBar5Change();  // heading
// "On/Off": toggles the sensor and sends the current pitch and bank.
void Form5Button1Click();

// Slider positions in "sm.ini" (sections "settings" and "settings2"). A
// stored value outside a slider's range gives that slider its default; the
// other sliders still load.
class IniFile;
void StoreSliderPositions(IniFile& ini);
void LoadSliderPositions(const IniFile& ini);

}  // namespace kelva
