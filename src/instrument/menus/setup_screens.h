// The screens that setup and main menu entries open: each draws its own text,
// runs its own wait loop and returns to the menu, which then redraws itself.
#pragma once

namespace kelva {

// Setup screens of the system setup and calibration menus.

// Capacity and level sender calibration of tank 1 or 2.
void RunFuelTankSetup(int tank);
// Takes the present airspeed and vertical speed sensor readings as zero.
void ZeroPressureSensors();
// Engine presets: settings and engine item layout of one page.
void RunEngineQuickSelect();

// The default primary flight layouts of "Primary flight selection".
enum DefaultLayout : int {
  kLayoutVfr = 0,
  kLayoutIfr = 1,
  kLayoutBlank = 2,
};
// Asks for confirmation and a target page, then installs the layout.
void InstallDefaultPanel(int layout);
// "Probe trouble shooter": the engine data unit's raw readings.
void ShowEngineUnitRawData();
void RunTechnicalMenu();

// Screens of the pilot's flight functions.

void ViewFlightLog();
// Date and time, Hobbs meter, maintenance hours and registration.
void RunAircraftSetup();

// Attitude/heading sensor screens of the horizon and compass menus.
void RunDeviationCompensation();
void ClearDeviation();
void ChooseBumpFactor();
void ChooseSlewFactor();
void MeasureInclination();

}  // namespace kelva
