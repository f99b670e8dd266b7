// The main window's menu: captions, accelerators, separators and the Qt-free
// handler of every entry, in menu order. The Qt window builds its menu bar
// from this table and the headless runner's "menu HANDLER" command finds the
// handler here by its name.
#pragma once

#include <string>
#include <string_view>

#include "text/texts.h"

namespace kelva {

using MenuHandler = void (*)();

struct MainMenuEntry {
  Tx menu;                // the top-level menu the entry belongs to
  Tx caption;             // caption with "&" before the accelerator letter
  const char* handler;    // handler name, e.g. "Button1Click"
  MenuHandler action;     // nullptr while the entry's behaviour is not built
  bool separatorAfter;
  bool development;       // shown only with the marker file
};

extern const MainMenuEntry kMainMenu[];
extern const int kMainMenuCount;
// The top-level menus in order.
extern const Tx kTopMenus[];
extern const int kTopMenuCount;

// The entry with this handler name, or nullptr.
const MainMenuEntry* FindMainMenuEntry(std::string_view handler);

// "&Save panel layout" and "&Load panel layout" of the File menu: the panel
// file of the running instrument through the save and open dialogs, which
// start in the folder chosen last.
void Savepanellayout1Click();
void Loadpanellayout1Click();
// Loads the panel file at path into the running instrument (a file opened
// from the file manager); says what went wrong and returns false otherwise.
bool LoadPanelFromFile(const std::string& path);

// "&Download panel to Kelva" and "&Upload panel from Kelva" of the Connect
// menu: the panel transfers with a real instrument over the link, when the
// simulation runs.
void DownloadpaneltoKelva1Click();
void UploadpanelfromKelva1Click();

// The Simulate menu's window entries: show the pressure sensor, engine data
// unit and attitude/heading sensor windows (or bring them forward).
void PressureSensors1Click();
void KORU1Click();
void NV6rt1Click();

// "&Show panel design aid": the designer when the simulation runs, else the
// message that it does not.
void Showpaneldesignaid1Click();

}  // namespace kelva
