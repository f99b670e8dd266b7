/*
 * Keeps the one sensor set the flight sources move: a do-nothing set to start with, replaced by
 * whichever set is connected, and put back whenever null is connected.
 */
#include "flight/sensor_inputs.h"

namespace kelva {

namespace {

class NoSensors final : public FlightSensorInputs {
 public:
  void SetEngineSlider(int, int32_t) override {}
  int32_t EngineSliderMax(int) const override { return 0; }
  bool EngineUnitOn() const override { return false; }
  void PostEngineRecords() override {}
  void MoveAttitudeSlider(int, int32_t) override {}
  void SetAttitudeSlider(int, int32_t) override {}
  void AttitudeChanged() override {}
  void PressAttitudeSwitch() override {}
};

NoSensors g_none;
FlightSensorInputs* g_inputs = &g_none;

}  // namespace

FlightSensorInputs& FlightInputs() { return *g_inputs; }

// A null pointer brings back the do-nothing set, so FlightInputs never dereferences null.
void SetFlightSensorInputs(FlightSensorInputs* inputs) { g_inputs = inputs ? inputs : &g_none; }

}  // namespace kelva
