// "Calibration Menu": sensor corrections, each shown beside the reading it
// corrects, the pressure sensor zero, the rev counter pulses and the fuel
// flow K-factor.
#include <cstdint>

#include "instrument/core/air_data.h"
#include "instrument/core/settings.h"
#include "instrument/display/primitives.h"
#include "instrument/menus/menu_catalogue.h"
#include "instrument/menus/menu_values.h"
#include "instrument/menus/setup_screens.h"

namespace kelva {

using namespace menus;

namespace {

constexpr uint8_t kCaptionWidth = 25;
// "Rev counter," and one blank; its value text completes the line.
constexpr uint8_t kRevCounterWidth = 13;

// "Airspeed calibration:" in percent, 50..200, with the corrected airspeed.
void ShowAirspeedCal() {
  Put(FormatInt(Cfg.E2AirspeedCal, 3));
  Put(Tx::CalPercentOpen);
  Put(FormatAirspeed(Air.IndicatedAirspeed));
  Put(Tx::CalClose);
}
void AirspeedCalUp() {
  if (Cfg.E2AirspeedCal < 200) ++Cfg.E2AirspeedCal;
}
void AirspeedCalDown() {
  if (Cfg.E2AirspeedCal > 50) --Cfg.E2AirspeedCal;
}

// "Altimeter calibration:" a signed byte without limits (it wraps).
void ShowAltimeterCal() {
  PutNumber(Cfg.E2AltimeterCal);
  Put(Tx::CalOpen);
  Put(FormatAltitude(1));
  Put(Tx::CalClose);
}
void AltimeterCalUp() { Cfg.E2AltimeterCal = static_cast<int8_t>(static_cast<uint8_t>(Cfg.E2AltimeterCal) + 1); }
void AltimeterCalDown() { Cfg.E2AltimeterCal = static_cast<int8_t>(static_cast<uint8_t>(Cfg.E2AltimeterCal) - 1); }

// "VSI calibration:" in percent, 20..500.
void ShowVsiCal() {
  Put(FormatInt(Cfg.E2VsiCal, 3));
  Put(Tx::CalPercent);
}
void VsiCalUp() {
  if (Cfg.E2VsiCal < 500) ++Cfg.E2VsiCal;
}
void VsiCalDown() {
  if (Cfg.E2VsiCal > 20) --Cfg.E2VsiCal;
}

// "Rev counter, pulses per 10 revs:" 1..250.
void ShowRevPulses() {
  Put(Tx::CalPulsesPer10);
  PutNumber(Cfg.E2RevCounterPulses);
}
void RevPulsesUp() { StepWrapping(Cfg.E2RevCounterPulses, 1, 250, true); }
void RevPulsesDown() { StepWrapping(Cfg.E2RevCounterPulses, 1, 250, false); }

// "Fuel flow K-factor:" flow sender pulses per liter, 1000..30000.
void ShowKFactor() { PutNumber(Cfg.E2FuelKFactor); }
void KFactorUp() { StepWrapping(Cfg.E2FuelKFactor, 1000, 30000, true); }
void KFactorDown() { StepWrapping(Cfg.E2FuelKFactor, 1000, 30000, false); }

// "Ambient temperature:" offset in degrees, -12..12.
void ShowAmbientCal() {
  PutNumber(Cfg.E2AmbientTempCal);
  PutChar(TempUnitSymbol());
}
void AmbientCalUp() {
  if (Cfg.E2AmbientTempCal < 12) ++Cfg.E2AmbientTempCal;
}
void AmbientCalDown() {
  if (Cfg.E2AmbientTempCal > -12) --Cfg.E2AmbientTempCal;
}

// "MAP calibration": a signed byte without limits, with the corrected
// manifold pressure.
void ShowMapCal() {
  PutNumber(Cfg.E2MapCal);
  Put(Tx::CalOpen);
  Put(FormatManifoldPressure(Air.ManifoldPressure));
  Put(Tx::CalClose);
}
void MapCalUp() { Cfg.E2MapCal = static_cast<int8_t>(static_cast<uint8_t>(Cfg.E2MapCal) + 1); }
void MapCalDown() { Cfg.E2MapCal = static_cast<int8_t>(static_cast<uint8_t>(Cfg.E2MapCal) - 1); }

const MenuEntry kCalibrationEntries[] = {
    {Tx::CalAirspeed, kCaptionWidth, &ShowAirspeedCal, &EnterEditMode, &AirspeedCalUp, &AirspeedCalDown},
    {Tx::CalAltimeter, kCaptionWidth, &ShowAltimeterCal, &EnterEditMode, &AltimeterCalUp, &AltimeterCalDown},
    {Tx::CalVsi, kCaptionWidth, &ShowVsiCal, &EnterEditMode, &VsiCalUp, &VsiCalDown},
    {Tx::CalZeroSensors, kCaptionWidth, nullptr, &ZeroPressureSensors, nullptr, nullptr},
    {Tx::CalRevCounter, kRevCounterWidth, &ShowRevPulses, &EnterEditMode, &RevPulsesUp, &RevPulsesDown},
    {Tx::CalKFactor, kCaptionWidth, &ShowKFactor, &EnterEditMode, &KFactorUp, &KFactorDown},
    {Tx::CalAmbient, kCaptionWidth, &ShowAmbientCal, &EnterEditMode, &AmbientCalUp, &AmbientCalDown},
    {Tx::CalMap, kCaptionWidth, &ShowMapCal, &EnterEditMode, &MapCalUp, &MapCalDown},
};

}  // namespace

const MenuTable kCalibrationTable = {kCalibrationEntries, 8, false, Tx::MenuTitleCalibration};

}  // namespace kelva
