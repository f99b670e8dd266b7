// Placeholders of the setup and flight function screens that are not written
// yet: each returns at once, so the menu that opened it simply redraws.
// Remove a routine from here when its screen is implemented.
#include "instrument/menus/setup_screens.h"

namespace kelva {

void RunFuelTankSetup(int) {}
void ZeroPressureSensors() {}
void RunEngineQuickSelect() {}
void InstallDefaultPanel(int) {}
void ShowEngineUnitRawData() {}
void RunTechnicalMenu() {}

}  // namespace kelva
