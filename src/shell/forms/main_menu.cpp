/*
 * Defines the main window's menu table and the handlers of the panel file, panel transfer, sensor
 * window and designer entries. kTopMenus fixes the order of the top-level menus. kMainMenu lists
 * the entries of each menu in display order, the instrument's entries before the desktop's, and
 * names each handler by a string so FindMainMenuEntry can resolve it. The panel file and transfer
 * handlers and the designer entry do nothing beyond a message unless the simulation is running. A
 * loaded or uploaded panel is followed by DesignerTablesChanged so the designer works on the new
 * item tables.
 */
#include "shell/forms/main_menu.h"

#include <string>
#include <vector>

#include "devtools/development_menu.h"
#include "devtools/view_ram.h"
#include "hardware/host_port.h"
#include "instrument/display/layout.h"
#include "link/firmware_update.h"
#include "link/panel_file.h"
#include "link/panel_transfer.h"
#include "shell/forms/designer_form.h"
#include "shell/forms/desktop.h"
#include "flight/flight_player.h"
#include "flight/flightgear_live.h"
#include "shell/forms/flight_forms.h"
#include "shell/forms/logbook_form.h"
#include "shell/forms/main_form.h"
#include "shell/forms/port_dialog.h"
#include "text/texts.h"

namespace kelva {
namespace {

// A loaded panel replaces the item tables under the panel designer.
void LoadPanelLayout() {
  // The menu entry runs this wrapper, so DesignerTablesChanged runs after the handler returns in
  // every case: cancelled dialog, failed load or success.
  Loadpanellayout1Click();
  DesignerTablesChanged();
}

}  // namespace

// The instrument program's menus, then the desktop ones.
const Tx kTopMenus[] = {Tx::MenuFile,        Tx::MenuSimulate, Tx::MenuConnect, Tx::MenuDesign,
                        Tx::MenuDevelopment, Tx::MenuEdit,     Tx::MenuView,    Tx::MenuHelp};
// Derived from the array, so a menu added to kTopMenus is counted without further edits; with the
// menus above it is 8.
const int kTopMenuCount = sizeof(kTopMenus) / sizeof(kTopMenus[0]);

// Fields are menu, caption, handler name, action, separator after, development-only. The handler
// name and the action can differ: "Loadpanellayout1Click" runs the LoadPanelLayout wrapper. Only
// the seven entries from Button9Click to DumpRAM1Click are development entries.
const MainMenuEntry kMainMenu[] = {
    {Tx::MenuFile, Tx::MenuSavePanelLayout, "Savepanellayout1Click", &Savepanellayout1Click, false, false},
    {Tx::MenuFile, Tx::MenuLoadPanelLayout, "Loadpanellayout1Click", &LoadPanelLayout, true, false},
    {Tx::MenuFile, Tx::MenuFlightLog, "Flightlog1Click", &Flightlog1Click, true, false},
    {Tx::MenuSimulate, Tx::MenuSwitchOn, "Button1Click", &Button1Click, true, false},
    {Tx::MenuSimulate, Tx::MenuShowPressureSensors, "PressureSensors1Click", &PressureSensors1Click, false, false},
    {Tx::MenuSimulate, Tx::MenuShowKoru, "KORU1Click", &KORU1Click, false, false},
    {Tx::MenuSimulate, Tx::MenuShowNv6rt, "NV6rt1Click", &NV6rt1Click, false, false},
    {Tx::MenuSimulate, Tx::MenuReplayFlight, "ReplayFlight1Click", &ReplayFlight1Click, false, false},
    {Tx::MenuSimulate, Tx::MenuFlightGearLive, "LiveFromFlightGear1Click", &LiveFromFlightGear1Click, false, false},
    {Tx::MenuConnect, Tx::MenuSetupCommsPort, "SetupQuorvexcommsport1Click", &SetupQuorvexcommsport1Click, true, false},
    {Tx::MenuConnect, Tx::MenuDownloadPanel, "DownloadpaneltoKelva1Click", &DownloadpaneltoKelva1Click, false, false},
    {Tx::MenuConnect, Tx::MenuUploadPanel, "UploadpanelfromKelva1Click", &UploadpanelfromKelva1Click, false, false},
    {Tx::MenuConnect, Tx::MenuDownloadFlightLog, "DownloadflightlogfromKelva1Click", &DownloadflightlogfromKelva1Click,
     false, false},
    {Tx::MenuConnect, Tx::MenuUpgradeFirmware, "UpgradechangeKelvafirmware1Click", &UpgradechangeKelvafirmware1Click,
     false, false},
    {Tx::MenuDesign, Tx::MenuShowDesignAid, "Showpaneldesignaid1Click", &Showpaneldesignaid1Click, false, false},
    {Tx::MenuDevelopment, Tx::MenuSaveEmsPage1, "Button9Click", &Button9Click, false, true},
    {Tx::MenuDevelopment, Tx::MenuSaveEmsPage2, "Button11Click", &Button11Click, false, true},
    {Tx::MenuDevelopment, Tx::MenuSavePFlightPage1, "Button10Click", &Button10Click, false, true},
    {Tx::MenuDevelopment, Tx::MenuSavePFlightPage2, "Button12Click", &Button12Click, false, true},
    {Tx::MenuDevelopment, Tx::MenuSavePositions, "Button6Click", &Button6Click, false, true},
    {Tx::MenuDevelopment, Tx::MenuMakeE2RomFile, "Button7Click", &Button7Click, false, true},
    {Tx::MenuDevelopment, Tx::MenuDumpRam, "DumpRAM1Click", &DumpRAM1Click, false, true},
    // The desktop entries, after the instrument's own in each menu.
    {Tx::MenuFile, Tx::MenuSaveLcdPicture, "Savelcdpicture1Click", &Savelcdpicture1Click, true, false},
    {Tx::MenuFile, Tx::MenuExit, "Exit1Click", &Exit1Click, false, false},
    {Tx::MenuEdit, Tx::MenuCopyLcdPicture, "Copylcdpicture1Click", &Copylcdpicture1Click, false, false},
    {Tx::MenuView, Tx::MenuZoom1, "Zoom11Click", &Zoom11Click, false, false},
    {Tx::MenuView, Tx::MenuZoom2, "Zoom21Click", &Zoom21Click, false, false},
    {Tx::MenuView, Tx::MenuZoom3, "Zoom31Click", &Zoom31Click, false, false},
    {Tx::MenuView, Tx::MenuZoom4, "Zoom41Click", &Zoom41Click, true, false},
    {Tx::MenuView, Tx::MenuZoomIn, "Zoomin1Click", &Zoomin1Click, false, false},
    {Tx::MenuView, Tx::MenuZoomOut, "Zoomout1Click", &Zoomout1Click, false, false},
    {Tx::MenuHelp, Tx::MenuKeys, "Keys1Click", &Keys1Click, false, false},
    {Tx::MenuHelp, Tx::MenuAbout, "About1Click", &About1Click, false, false},
};
const int kMainMenuCount = sizeof(kMainMenu) / sizeof(kMainMenu[0]);

// Linear search by exact name; the first match wins, so a duplicated name would always give the
// earlier entry. An unknown name, such as a mistyped headless "menu" command, gives nullptr.
const MainMenuEntry* FindMainMenuEntry(std::string_view handler) {
  for (int i = 0; i < kMainMenuCount; ++i)
    if (handler == kMainMenu[i].handler) return &kMainMenu[i];
  return nullptr;
}

namespace {

constexpr const char* kPanelFileExtension = "pcf";

// The open dialog passes mustExist true and the save dialog false. Until a folder has been
// remembered, the dialog starts in the program folder.
FileDialogRequest PanelDialog(Tx title, bool mustExist) {
  FileDialogRequest request;
  request.title = Text(title);
  request.filter = Text(Tx::PanelFileFilter);
  request.defaultExtension = kPanelFileExtension;
  request.initialFolder = PanelFile.LastFolder.empty() ? Host().ProgramFolder() : PanelFile.LastFolder;
  request.mustExist = mustExist;
  return request;
}

// Keeps everything up to and including the last '/', so "data/panels/x.pcf" gives "data/panels/".
// A name without '/' leaves LastFolder unchanged.
void RememberFolder(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash != std::string::npos) PanelFile.LastFolder = path.substr(0, slash + 1);
}

// On false it has already shown the not-running message, so callers just return.
bool CheckRunning() {
  if (MainForm.SimulationRunning) return true;
  Host().ShowMessage(Text(Tx::MsgSimulationNotRunning));
  return false;
}

}  // namespace

void Savepanellayout1Click() {
  if (!CheckRunning()) return;
  std::string path;
  if (!Host().AskSaveFileName(PanelDialog(Tx::PanelFileSaveTitle, false), path)) return;
  // The folder is remembered as soon as a name is chosen, even if the write below fails.
  RememberFolder(path);
  uint8_t file[kPanelFileSize];
  BuildPanelFile(file);
  // Written whole or not at all: a failed write leaves an older file as it was.
  if (!Host().WriteFile(path, file, sizeof file)) {
    ReportFileError(path);
    return;
  }
  ShowStatus(std::string(Text(Tx::StatusPanelSaved)) + path);
}

void Loadpanellayout1Click() {
  if (!CheckRunning()) return;
  std::string path;
  if (!Host().AskOpenFileName(PanelDialog(Tx::PanelFileLoadTitle, true), path)) return;
  RememberFolder(path);
  // The result is ignored here; a read failure is reported inside LoadPanelFromFile.
  LoadPanelFromFile(path);
}

bool LoadPanelFromFile(const std::string& path) {
  if (!CheckRunning()) return false;
  std::vector<uint8_t> data;
  if (!Host().ReadFile(path, kPanelFileSize, data)) {
    ReportFileError(path);
    return false;
  }
  // Content that ApplyPanelFile refuses returns false before any redraw or designer update, and
  // this function shows no message of its own for it.
  if (!ApplyPanelFile(data.data(), data.size())) return false;
  // The screen is redrawn before the designer is told, and the status line names the loaded path.
  FullRedraw();
  DesignerTablesChanged();
  ShowStatus(std::string(Text(Tx::StatusPanelLoaded)) + path);
  return true;
}

void DownloadpaneltoKelva1Click() {
  if (CheckRunning()) DownloadPanelToKelva();
}

void UploadpanelfromKelva1Click() {
  if (!CheckRunning()) return;
  // The transfer's outcome is not checked, so the designer tables are refreshed whether or not
  // data arrived.
  GetE2FromKelva();
  // An uploaded panel replaces the item tables under the panel designer.
  DesignerTablesChanged();
}

// The window entries below need no running simulation.
void PressureSensors1Click() { Host().ShowWindow(HostWindow::PressureSensors); }

void KORU1Click() { Host().ShowWindow(HostWindow::EngineDataUnit); }

void NV6rt1Click() { Host().ShowWindow(HostWindow::AttitudeSensor); }

void Showpaneldesignaid1Click() {
  if (!MainForm.SimulationRunning) {
    Host().ShowMessage(Text(Tx::MsgSimulationNotRunning));
    return;
  }
  ShowPanelDesigner();
}

}  // namespace kelva
