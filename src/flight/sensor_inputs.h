// The simulated sensors a flight source moves: the engine data unit's and the
// attitude/heading sensor's sliders. The sensor windows own them and connect
// themselves here (ConnectFlightToSensorWindows), so the flight sources stay
// below the windows. Until then the moves go nowhere.
#pragma once

#include <cstdint>

namespace kelva {

class FlightSensorInputs {
 public:
  virtual ~FlightSensorInputs() = default;
  // Engine data unit slider `slider` (1..21) to `value`, kept in its range.
  virtual void SetEngineSlider(int slider, int32_t value) = 0;
  virtual int32_t EngineSliderMax(int slider) const = 0;
  virtual bool EngineUnitOn() const = 0;
  // The unit's records of the sliders' positions, handed over as just
  // arrived.
  virtual void PostEngineRecords() = 0;
  // Attitude/heading sensor: control 1 turn rate, 2 bank, 3 slip, 4 pitch,
  // 5 heading. MoveAttitudeSlider runs the slider's change handler;
  // SetAttitudeSlider only places it (pitch and bank go out together through
  // AttitudeChanged).
  virtual void MoveAttitudeSlider(int control, int32_t position) = 0;
  virtual void SetAttitudeSlider(int control, int32_t position) = 0;
  virtual void AttitudeChanged() = 0;
  // The sensor's on/off switch, pressed once.
  virtual void PressAttitudeSwitch() = 0;
};

// The sensors in use (a set that does nothing until one is connected).
FlightSensorInputs& FlightInputs();
void SetFlightSensorInputs(FlightSensorInputs* inputs);

}  // namespace kelva
