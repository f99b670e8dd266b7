// The desktop entries of the main window that come after the instrument's
// own: pictures of the LCD, zoom, Exit, Keys and About, and the short results
// the status bar shows. The window program fills in the hooks; a host without
// windows leaves them empty and the entries do nothing there.
#pragma once

#include <string>

namespace kelva {

constexpr int kMinZoom = 1;
constexpr int kMaxZoom = 4;

struct DesktopHooks {
  void (*zoomChanged)() = nullptr;       // Desktop.Zoom has a new value
  void (*copyLcdPicture)() = nullptr;    // puts the LCD picture on the clipboard
  void (*closeMainWindow)() = nullptr;   // the normal close of the program
  void (*statusChanged)() = nullptr;     // Desktop.Status has a new text
  void (*showKeys)() = nullptr;          // shows the table of keys
};

struct DesktopState {
  int Zoom = kMinZoom;
  // The largest zoom whose window fits the screen (the window program tells).
  int MaxZoom = kMaxZoom;
  // How the data folder was chosen, for About ("" when not told).
  std::string DataFolderNote;
  // The last short result for the status bar.
  std::string Status;
  DesktopHooks Hooks;
};

extern DesktopState Desktop;

// Back to the state at program start; the window's hooks stay.
void ResetDesktop();
// Sets the zoom (clamped to 1..4) and tells the window.
void SetZoom(int zoom);
// Shows a short result in the status bar.
void ShowStatus(const std::string& text);
// The About text: program version, identity, firmware version, data folder
// and licence, one per line.
std::string AboutText();

// Menu handlers.
void Savelcdpicture1Click();
void Exit1Click();
void Copylcdpicture1Click();
void Zoom11Click();
void Zoom21Click();
void Zoom31Click();
void Zoom41Click();
void Zoomin1Click();
void Zoomout1Click();
void Keys1Click();
void About1Click();

}  // namespace kelva

namespace kelva {

class IniFile;

// Where a window was: its frame position and client size.
struct WindowPlace {
  int x = 0, y = 0, width = 0, height = 0;
  bool known = false;
};

constexpr int kPlacedWindowCount = 8;
// The windows whose places sm.ini keeps, by object name; the window program
// fills Desktop places at close and reads them at start.
extern const char* const kPlacedWindowNames[kPlacedWindowCount];
WindowPlace& PlaceOf(int index);

// The zoom and the window places in sm.ini's section "Windows".
void LoadDesktopSettings(const IniFile& ini);
void StoreDesktopSettings(IniFile& ini);
// True when sm.ini named a zoom (the first start has none).
bool ZoomWasStored();

}  // namespace kelva
