/*
 * ResetProgramState returns the whole program to its start-up state by calling each module's reset
 * in one fixed order. The emulated hardware, sensor windows and flight sources come first, then
 * the settings, instrument core, display, designer, link and menus, then the main form. After
 * those come three Connect calls that re-establish links between layers, followed by the port map,
 * port dialog, RAM viewer, updater and desktop resets.
 */
#include "shell/forms/program_reset.h"

#include "devtools/view_ram.h"
#include "hardware/analog_inputs.h"
#include "hardware/clock_chip.h"
#include "hardware/display.h"
#include "hardware/e2_store.h"
#include "hardware/host_port.h"
#include "hardware/key_port.h"
#include "hardware/sensor_mailbox.h"
#include "flight/flight_player.h"
#include "flight/flightgear_live.h"
#include "shell/forms/sensor_forms.h"
#include "shell/forms/flight_forms.h"
#include "instrument/app/firmware_main.h"
#include "instrument/core/air_data.h"
#include "instrument/core/firmware.h"
#include "instrument/core/flight_log.h"
#include "instrument/core/settings.h"
#include "instrument/core/settings_store.h"
#include "shell/forms/designer_model.h"
#include "instrument/display/engine_items.h"
#include "instrument/display/flight_items.h"
#include "instrument/display/layout.h"
#include "instrument/display/primitives.h"
#include "instrument/display/readouts.h"
#include "instrument/menus/flight_functions.h"
#include "instrument/menus/menu_catalogue.h"
#include "instrument/menus/menu_engine.h"
#include "instrument/menus/sensor_commands.h"
#include "link/firmware_update.h"
#include "link/link.h"
#include "link/panel_file.h"
#include "link/panel_transfer.h"
#include "shell/forms/comm_port.h"
#include "shell/forms/desktop.h"
#include "shell/forms/logbook_form.h"
#include "shell/forms/main_form.h"
#include "shell/forms/port_dialog.h"

namespace kelva {

void ResetProgramState() {
  ResetDisplay();
  ResetFileReports();
  ResetE2Store();
  ResetClockChip();
  ResetAnalogInputs();
  ResetKeyPort();
  ResetSensorWindows();
  ResetFlightPlayer();
  ResetFlightGearLive();
  ResetSensorMailbox();
  ResetSettings();
  ResetSettingsStore();
  ResetCore();
  ResetAirData();
  ResetFlightLog();
  ResetLayout();
  ResetDesignerModel();
  ResetPanelFile();
  ResetPanelTransfer();
  ResetLogbookForm();
  ResetLink();
  ResetFlightItems();
  ResetEngineItems();
  ResetReadouts();
  ResetPrimitives();
  ResetMenus();
  ResetMenuCatalogue();
  ResetFlightFunctions();
  ResetSensorReport();
  ResetMainForm();
  // These Connect calls come after every reset listed above them, so those resets run before the
  // links are made again; keep that order when adding a module.
  ConnectInstrumentLayers();
  ConnectDesignerToDesignMode();
  ConnectFlightToSensorWindows();
  ResetPortMap();
  ResetPortDialog();
  ResetViewRam();
  ResetUpdater();
  ResetDesktop();
}

}  // namespace kelva
