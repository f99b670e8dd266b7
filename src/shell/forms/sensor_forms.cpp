/*
 * Holds the state behind the sensor windows and turns their slider positions into mailbox records
 * and sensor posts. The engine data unit sliders feed PostEngineUnitRecords, which EngineUnitStep
 * calls only while EngineUnitOn is set. The attitude window's sliders are clamped and passed on
 * through one change handler per control. Engine unit and pressure slider positions are loaded
 * from and stored to the ini file. On load, unusable values are replaced by defaults and reported
 * together in one message.
 */
#include "shell/forms/sensor_forms.h"

#include <string>

#include "common/little_endian.h"
#include "hardware/analog_inputs.h"
#include "hardware/host_port.h"
#include "hardware/sensor_mailbox.h"
#include "instrument/core/air_data.h"
#include "shell/forms/ini_file.h"
#include "text/texts.h"

namespace kelva {

SensorWindowsState Sensors;

// Index 0..11 gives 1200 and index 16 (ScrollBar17) gives 255. Every other index, including any
// outside 0..20, gives 4095.
int32_t Form3SliderMax(int index) {
  if (index < 12) return 1200;   // thermocouples 1..12
  if (index == 16) return 255;   // fuel flow
  return 4095;
}

// Control 5, or any number not listed, is heading: 0..359.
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

namespace {

// The value is cut to 16 bits and stored little-endian. A negative value wraps, so -1 is stored as
// 0xFFFF.
void PutWord(uint8_t* record, int offset, int32_t value) { WriteLe16(record + offset, static_cast<uint16_t>(value)); }

// TForm3.ScrollBar<n> position.
int32_t Slider(int n) { return Sensors.Form3ScrollBar[n - 1]; }

}  // namespace

void EngineUnitStep() {
  if (Sensors.EngineUnitOn) PostEngineUnitRecords();
}

void PostEngineUnitRecords() {
  // Thermocouples 1..4, oil temperature, CHT/H2O/FP, oil pressure, fuel
  // level 1, two unused words, CHT/carb ice.
  const int32_t inputs[11] = {Slider(1),  Slider(2),  Slider(3), Slider(4), Slider(15), Slider(13),
                              Slider(16), Slider(18), 0,         0,         Slider(14)};
  // Each record has a type byte at offset 0 followed by 16-bit words at offsets 1, 3, 5 and so on.
  // Record 2 holds eleven words, the two zeros being the unused ones.
  Mailbox.EngineRecord2[0] = 2;
  for (int w = 0; w < 11; ++w) PutWord(Mailbox.EngineRecord2, 1 + 2 * w, inputs[w]);
  // Thermocouples 9..12, fuel level 2/FP, manifold pressure; the type last.
  for (int k = 0; k < 4; ++k) PutWord(Mailbox.EngineRecord5, 1 + 2 * k, Slider(9 + k));
  // Both words go after the four thermocouple words at 1..7, with fuel level 2/FP at 9 and
  // manifold at 11.
  PutWord(Mailbox.EngineRecord5, 9, Slider(19));
  PutWord(Mailbox.EngineRecord5, 11, Slider(21));
  Mailbox.EngineRecord5[0] = 5;
  Mailbox.EngineRecord3[0] = 3;
  // Records 3, 4 and 1 carry the rev counter period, sliders 5..8 and the fuel flow word. All five
  // are filled before EngineRecordsArrived is called.
  PutWord(Mailbox.EngineRecord3, 1, RevCounterPeriod(Slider(20)));
  Mailbox.EngineRecord4[0] = 4;
  for (int k = 0; k < 4; ++k) PutWord(Mailbox.EngineRecord4, 1 + 2 * k, Slider(5 + k));
  Mailbox.EngineRecord1[0] = 1;
  PutWord(Mailbox.EngineRecord1, 1, Slider(17));
  // Hand the records over as just arrived.
  EngineRecordsArrived();
  PostGForce(260);  // 1.01 g
}

// Position 7 gives 70, which is raised to 100; position 50 gives 500.
int32_t RevCounterPeriod(int32_t position) {
  const int32_t period = position * 10;
  return period < 100 ? 100 : period;
}

void Form3Button1Click() { Sensors.EngineUnitOn = Sensors.EngineUnitOn ? 0 : 1; }

// Example: control 2 at 200 is stored as 179, and control 3 at -60 as -56. Controls 2 and 4 share
// one handler, which always posts pitch and bank together.
bool Form5ScrollBarChange(int control, int32_t position) {
  if (control < 1 || control > 5) return false;
  const int32_t lo = Form5SliderMin(control);
  const int32_t hi = Form5SliderMax(control);
  Sensors.Form5ScrollBar[control] = position < lo ? lo : (position > hi ? hi : position);
  switch (control) {
    case 1: Form5ScrollBar1Change(); break;
    case 3: Form5ScrollBar3Change(); break;
    case 5: Form5ScrollBar5Change(); break;
    default: Form5ScrollBar2Change(); break;  // bank (2) and pitch (4)
  }
  return true;
}

void Form5ScrollBar1Change() { PostTurnRate(Sensors.Form5ScrollBar[1]); }

// Pitch and bank keep a present sensor present; they do not switch an absent
// one on.
void Form5ScrollBar2Change() { PostAttitude(Sensors.Form5ScrollBar[4], Sensors.Form5ScrollBar[2]); }

void Form5ScrollBar3Change() { PostSlip(Sensors.Form5ScrollBar[3]); }

void Form5ScrollBar5Change() { PostHeading(Sensors.Form5ScrollBar[5]); }

void Form5Button1Click() {
  // The switch press is posted before the attitude, so the pitch and bank follow the toggle.
  PostAttitudeSwitchPress();
  PostAttitude(Sensors.Form5ScrollBar[4], Sensors.Form5ScrollBar[2]);
}

void LoadSliderPositions(const IniFile& ini) {
  std::string reset;  // the sliders whose stored position was unusable
  // A missing or empty key quietly gives the default. A value that is not a number reads as -1 and
  // fails the range test. Example: Slider1 stored as 1500 exceeds 1200, so that slider falls back
  // to 100 and "[settings] Slider1" is added to the list.
  auto load = [&](const char* section, int n, int32_t max, int32_t fallback) {
    const std::string key = "Slider" + std::to_string(n);
    // A missing key is simply the default.
    if (ini.ReadString(section, key, "").empty()) return fallback;
    // -1 is no position: it tells a value that is not a number.
    const int32_t v = ini.ReadInteger(section, key, -1);
    if (v >= 0 && v <= max) return v;
    if (!reset.empty()) reset += ", ";
    reset += std::string("[") + section + "] " + key;
    return fallback;
  };
  for (int n = 1; n <= kEngineUnitSliders; ++n)
    Sensors.Form3ScrollBar[n - 1] = load("settings", n, Form3SliderMax(n - 1), 100);
  for (int n = 1; n <= kPressureSliders; ++n) Adc.PressureSlider[n - 1] = load("settings2", n, kPressureSliderMax, 500);
  // The single message is shown only after every slider has loaded, and only when at least one
  // value was replaced.
  if (reset.empty()) return;
  std::string text(Text(Tx::MsgSlidersResetPrefix));
  text += Host().ProgramFolder() + "sm.ini";
  text += Text(Tx::MsgSlidersResetMiddle);
  text += reset;
  Host().ShowMessage(text);
}

// Writes the same sections and keys that LoadSliderPositions reads, with no range check.
void StoreSliderPositions(IniFile& ini) {
  for (int n = 1; n <= kEngineUnitSliders; ++n)
    ini.WriteInteger("settings", "Slider" + std::to_string(n), Sensors.Form3ScrollBar[n - 1]);
  for (int n = 1; n <= kPressureSliders; ++n)
    ini.WriteInteger("settings2", "Slider" + std::to_string(n), Adc.PressureSlider[n - 1]);
}

}  // namespace kelva
