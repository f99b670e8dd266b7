/*
 * Opens a flight replay or the FlightGear live feed from the menu and links the flight code to the
 * sensor windows. SensorWindowInputs adapts the flight code's sensor interface to the engine
 * (Form3) and attitude (Form5) window state. Its direct sets clamp to each slider's range, while
 * its moves and presses run the windows' own handlers. ConnectFlightToSensorWindows installs one
 * shared instance of it.
 */
#include "shell/forms/flight_forms.h"

#include <string>

#include "flight/flight_player.h"
#include "flight/flightgear_live.h"
#include "flight/sensor_inputs.h"
#include "hardware/host_port.h"
#include "shell/forms/sensor_forms.h"
#include "text/texts.h"

namespace kelva {

namespace {

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

class SensorWindowInputs final : public FlightSensorInputs {
 public:
  void SetEngineSlider(int slider, int32_t value) override {
    // Engine sliders arrive numbered from 1 but index the arrays from 0. For example, slider 2
    // with value -5 stores 0 in Form3ScrollBar[1].
    Sensors.Form3ScrollBar[slider - 1] = Clamp(value, 0, Form3SliderMax(slider - 1));
  }
  int32_t EngineSliderMax(int slider) const override { return Form3SliderMax(slider - 1); }
  bool EngineUnitOn() const override { return Sensors.EngineUnitOn != 0; }
  void PostEngineRecords() override { PostEngineUnitRecords(); }
  void MoveAttitudeSlider(int control, int32_t position) override { Form5ScrollBarChange(control, position); }
  // Unlike MoveAttitudeSlider, this only stores the clamped position and runs no change handler.
  void SetAttitudeSlider(int control, int32_t position) override {
    Sensors.Form5ScrollBar[control] = Clamp(position, Form5SliderMin(control), Form5SliderMax(control));
  }
  void AttitudeChanged() override { Form5ScrollBar2Change(); }
  void PressAttitudeSwitch() override { Form5Button1Click(); }
};

SensorWindowInputs g_sensorWindows;

}  // namespace

void ReplayFlight1Click() {
  FileDialogRequest request;
  request.title = Text(Tx::FlightFileLoadTitle);
  request.filter = Text(Tx::FlightFileFilter);
  request.defaultExtension = "igc";
  request.initialFolder = Host().ProgramFolder();
  request.mustExist = true;
  std::string path;
  if (!Host().AskOpenFileName(request, path)) return;
  std::string problem;
  if (!LoadFlightFile(path, problem)) {
    Host().ShowMessage(problem);
    return;
  }
  // The replay window opens only after the file has loaded; a failed load shows its problem text
  // instead.
  Host().ShowWindow(HostWindow::FlightReplay);
}

void LiveFromFlightGear1Click() {
  // A port another program holds would leave the feed silent for ever: say
  // so (the live window says it too).
  if (!FlightGearLiveListening() && !StartFlightGearLive(kFlightGearDefaultPort))
    Host().ShowMessage(std::string(Text(Tx::LiveNotListening)) + std::to_string(kFlightGearDefaultPort));
  // The live window opens even when listening could not start.
  Host().ShowWindow(HostWindow::FlightGearLive);
}

void ConnectFlightToSensorWindows() { SetFlightSensorInputs(&g_sensorWindows); }

}  // namespace kelva
