#include "shell/forms/sensor_values.h"

#include <cmath>
#include <cstdlib>

#include "common/little_endian.h"
#include "hardware/analog_inputs.h"
#include "hardware/sensor_mailbox.h"
#include "instrument/core/air_data.h"
#include "instrument/core/firmware.h"
#include "instrument/core/item_options.h"
#include "instrument/core/settings.h"
#include "instrument/core/settings_store.h"
#include "instrument/display/primitives.h"
#include "shell/forms/main_form.h"
#include "shell/forms/sensor_forms.h"
#include "text/texts.h"

namespace kelva {
namespace {

// Option bits that choose the units of the values shown here.
constexpr int kOptMillibar = 1;
constexpr int kOptCelsius = 5;
constexpr int kOptPsi = 10;
constexpr int kOptFuelPressOnLevel2 = 17;  // fuel pressure on the fuel level 2 input

// Items whose presence decides what the shared CHT/H2O/FP input stands for.
constexpr int kItemCoolant = 9;
constexpr int kItemFuelPress = 13;

// The engine data unit sends its records once a second: 40 timer ticks.
constexpr uint8_t kEngineRecordTicks = 40;

// While the instrument is off its settings are not loaded yet: the values
// follow the E2 image it will load. The working variables are put back
// afterwards, so that nothing of the instrument changes.
class SettingsInUse {
 public:
  SettingsInUse() : loaded_(MainForm.SimulationRunning == 0) {
    if (!loaded_) return;
    saved_ = Cfg;
    savedDivisor_ = Air.InjectorDivisor;
    E2LoadAll();
    Air.InjectorDivisor = 10u * Cfg.E2FuelKFactor;  // as the page set-up works it out
  }
  ~SettingsInUse() {
    if (!loaded_) return;
    Cfg = saved_;
    Air.InjectorDivisor = savedDivisor_;
  }
  SettingsInUse(const SettingsInUse&) = delete;
  SettingsInUse& operator=(const SettingsInUse&) = delete;

  uint16_t Qnh() const { return loaded_ ? kQnhStandard : Core.Qnh; }

 private:
  bool loaded_;
  Settings saved_{};
  uint32_t savedDivisor_ = 0;
};

bool IsNumberChar(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.'; }

// The number of a formatter's text without its padding and unit symbol
// ("  4.5b" gives "4.5"); a text without digits ("??") stays as it is.
std::string Shown(const Text40& text) {
  std::string t(text.view());
  const std::size_t first = t.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  t.erase(0, first);
  std::size_t end = 0;
  bool digit = false;
  for (; end < t.size() && IsNumberChar(t[end]); ++end)
    if (t[end] >= '0' && t[end] <= '9') digit = true;
  if (!digit) {
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
  }
  return t.substr(0, end);
}

std::string WithUnit(const Text40& text, Tx unit) {
  std::string shown = Shown(text);
  std::string_view word = Text(unit);
  // The readouts' unit words carry blanks for their places on the screen.
  while (!word.empty() && word.front() == ' ') word.remove_prefix(1);
  while (!word.empty() && word.back() == ' ') word.remove_suffix(1);
  if (shown.empty() || shown.find_first_of("0123456789") == std::string::npos) return shown;
  if (word.empty()) return shown;
  if (word.front() != '\xB0') shown += ' ';
  shown += word;
  return shown;
}

Tx TempUnit() { return OptionBit(kOptCelsius) ? Tx::SensorUnitCelsius : Tx::SensorUnitFahrenheit; }

std::string Temperature(uint16_t celsius) { return WithUnit(FormatEngineTemp(celsius), TempUnit()); }

std::string Pressure(uint16_t tenthsBar) {
  return WithUnit(PressureText(tenthsBar), OptionBit(kOptPsi) ? Tx::SensorUnitPsi : Tx::SensorUnitBar);
}

Tx FuelUnit() {
  switch (Cfg.E2FuelUnits) {
    case 1: return Tx::SensorUnitUsGallons;
    case 2: return Tx::SensorUnitImpGallons;
    case 3: return Tx::SensorUnitKilograms;
    case 4: return Tx::SensorUnitPounds;
    default: return Tx::SensorUnitLitres;
  }
}

std::string FuelLevel(int tank, int32_t position) {
  // A sender reading above 4000 is an open circuit.
  if (position > 4000) return std::string(Text(Tx::ValueUnknown));
  return WithUnit(FormatFuelLevel(TankContentsAt(tank, static_cast<uint16_t>(position)), 0), FuelUnit());
}

std::string FuelFlow(int32_t position) {
  // The record as the unit sends it: the slider's word, the injector word as
  // it stands.
  uint8_t record[5] = {1, 0, 0, Mailbox.EngineRecord1[3], Mailbox.EngineRecord1[4]};
  WriteLe16(record + 1, static_cast<uint16_t>(position));
  const uint16_t flow = FuelFlowFromPulses(FlowPulsesFromRecord(record), kEngineRecordTicks);
  std::string text = WithUnit(FormatFuelFlowValue(flow), FuelUnit());
  text += Text(Tx::SensorUnitPerHour);
  return text;
}

std::string Manifold(int32_t position) {
  static constexpr Tx kUnits[4] = {Tx::SensorUnitMillibar, Tx::SensorUnitBar, Tx::SensorUnitPsi,
                                   Tx::SensorUnitInHg};
  const int32_t reading = ManifoldReading(static_cast<uint16_t>(position));
  const uint16_t millibar = reading < 0 ? 0 : ManifoldMillibar(static_cast<uint32_t>(reading));
  return WithUnit(FormatManifoldPressure(millibar), kUnits[Cfg.E2MapUnits & 3]);
}

std::string Rpm(int32_t position) {
  const uint16_t rpm = EngineRpmFromPeriod(static_cast<uint16_t>(RevCounterPeriod(position)),
                                           RpmFactorFor(Cfg.E2RevCounterPulses));
  return WithUnit(FormatInt(rpm, 4), Tx::SensorUnitRpm);
}

std::string Labelled(Tx label, const std::string& value) {
  std::string text(Text(label));
  text += ' ';
  text += value;
  return text;
}

SliderValue EngineUnitValue(int n, int32_t position) {
  SliderValue v;
  const uint16_t input = static_cast<uint16_t>(position);
  if (n >= 1 && n <= 12) {
    v.text = Temperature(ThermocoupleTemp(n - 1, input));
  } else {
    switch (n) {
      case 13: {
        // One input, three uses: CHT (two-sensor arrangement), coolant and
        // fuel pressure; the label follows the gauge on the current page.
        const std::string cht = Temperature(ProbeToTemp(Cfg.E2ProbeTypes[4], input));
        const std::string coolant = Temperature(ProbeToTemp(Cfg.E2ProbeTypes[6], input));
        const bool fuelPressure = !OptionBit(kOptFuelPressOnLevel2);
        const std::string pressure = fuelPressure ? Pressure(FuelPressureFromInput(input)) : std::string();
        if (ItemShown(kItemCoolant))
          v.text = coolant;
        else if (fuelPressure && ItemShown(kItemFuelPress))
          v.text = pressure;
        else
          v.text = cht;
        v.detail = Labelled(Tx::GaugeLabelCht, cht) + ", " + Labelled(Tx::GaugeLabelCoolant, coolant);
        if (fuelPressure) v.detail += ", " + Labelled(Tx::GaugeLabelFuelPress, pressure);
        break;
      }
      case 14: v.text = Temperature(ProbeToTemp(Cfg.E2ProbeTypes[5], input)); break;
      case 15: v.text = Temperature(ProbeToTemp(Cfg.E2ProbeTypes[7], input)); break;
      case 16: v.text = Pressure(OilPressureFromReading(input)); break;
      case 17: v.text = FuelFlow(position); break;
      case 18: v.text = FuelLevel(1, position); break;
      case 19:
        v.text = OptionBit(kOptFuelPressOnLevel2) ? Pressure(FuelPressureFromInput(input)) : FuelLevel(2, position);
        break;
      case 20: v.text = Rpm(position); break;
      case 21: v.text = Manifold(position); break;
      default: break;
    }
  }
  return v;
}

SliderValue PressureValue(int n, int32_t position, uint16_t qnh) {
  SliderValue v;
  // The channels read 4095 - position (0 at the top of the slider).
  const uint16_t channel = static_cast<uint16_t>(kPressureSliderMax - position);
  if (n == 1) {
    const uint16_t reading = StaticReadingFromChannel(channel);
    const int32_t feet = AltitudePlus700(reading, qnh, nullptr) - 700;
    v.text = WithUnit(FormatAltitudeFeet(feet), AltitudeUnitWord());
    v.text += '\n';
    v.text += WithUnit(FormatBaro(StaticPressureEighths(reading)),
                       OptionBit(kOptMillibar) ? Tx::SensorUnitHpa : Tx::SensorUnitInHg);
  } else if (n == 2) {
    const uint16_t mph = AirspeedFromPitot(PitotReadingFromChannel(channel), 0, Cfg.E2AirspeedCal);
    v.text = WithUnit(FormatInt(ConvertSpeed(mph), 5), SpeedUnitWord());
  }
  return v;
}

SliderValue AttitudeValue(int n, int32_t position) {
  SliderValue v;
  Text40 number;
  AppendDecimal(number, position);
  // Heading, bank and pitch are degrees; turn rate and slip have no unit
  // of their own (they place the markers).
  const bool degrees = n == 2 || n == 4 || n == 5;
  v.text = std::string(number.view());
  if (degrees) v.text += Text(Tx::SensorUnitDegrees);
  return v;
}

SliderValue ValueInUse(SensorWindowId window, int n, int32_t position, const SettingsInUse& settings) {
  SliderValue v;
  switch (window) {
    case SensorWindowId::EngineUnit: v = EngineUnitValue(n, position); break;
    case SensorWindowId::Pressure: v = PressureValue(n, position, settings.Qnh()); break;
    case SensorWindowId::Attitude: v = AttitudeValue(n, position); break;
  }
  if (v.detail.empty()) v.detail = v.text;
  v.hasNumber = ParseTypedNumber(v.text, v.number);
  return v;
}

}  // namespace

int32_t SliderMinimum(SensorWindowId window, int n) {
  return window == SensorWindowId::Attitude ? Form5SliderMin(n) : 0;
}

int32_t SliderMaximum(SensorWindowId window, int n) {
  switch (window) {
    case SensorWindowId::EngineUnit: return Form3SliderMax(n - 1);
    case SensorWindowId::Pressure: return kPressureSliderMax;
    case SensorWindowId::Attitude: return Form5SliderMax(n);
  }
  return 0;
}

SliderValue SliderValueAt(SensorWindowId window, int n, int32_t position) {
  const SettingsInUse settings;
  return ValueInUse(window, n, position, settings);
}

bool ParseTypedNumber(std::string_view text, double& number) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  double value = 0;
  double scale = 0;  // 0 before the decimal point
  bool digits = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      digits = true;
      if (scale == 0) {
        value = value * 10 + (c - '0');
      } else {
        value += (c - '0') * scale;
        scale /= 10;
      }
    } else if ((c == '.' || c == ',') && scale == 0) {
      scale = 0.1;
    } else {
      break;
    }
  }
  if (!digits) return false;
  number = negative ? -value : value;
  return true;
}

bool SliderPositionFor(SensorWindowId window, int n, double typed, int32_t current, int32_t& position) {
  const SettingsInUse settings;
  const int32_t lo = SliderMinimum(window, n);
  const int32_t hi = SliderMaximum(window, n);
  bool found = false;
  double bestDistance = 0;
  for (int32_t p = lo; p <= hi; ++p) {
    const SliderValue v = ValueInUse(window, n, p, settings);
    if (!v.hasNumber) continue;
    const double distance = std::fabs(v.number - typed);
    if (!found || distance < bestDistance ||
        (distance == bestDistance && std::abs(p - current) < std::abs(position - current))) {
      found = true;
      bestDistance = distance;
      position = p;
    }
  }
  return found;
}

}  // namespace kelva
