/*
 * Implements the main window's LCD picture, zoom, Exit, Keys and About entries on the shared
 * Desktop state. It reaches the window program only through the optional hooks and the host port.
 * Zoom changes and status texts are stored first, then announced through the matching hook. The
 * second part keeps the zoom and the eight window places in sm.ini's "Windows" section:
 * LoadDesktopSettings fills them at start and StoreDesktopSettings writes them back. ResetDesktop
 * clears them but keeps the hooks.
 */
#include "shell/forms/desktop.h"

#include <cerrno>
#include <cstdlib>

#include "hardware/host_port.h"
#include "instrument/core/firmware.h"
#include "shell/forms/ini_file.h"
#include "shell/forms/lcd_picture.h"
#include "text/texts.h"

#ifndef KELVA_PROGRAM_VERSION
// The version About shows when the build defines none.
#define KELVA_PROGRAM_VERSION "0"
#endif

namespace kelva {

DesktopState Desktop;

namespace {

// Folder of the last saved picture, including its trailing slash; while empty, the save dialog
// opens in the program folder.
std::string LastPictureFolder;

void ResetPlaces();

// A null hook is skipped, so every entry also runs on a host without windows.
void Call(void (*hook)()) {
  if (hook) hook();
}

}  // namespace

void ResetDesktop() {
  // The hooks are set once by the window program and must survive the reset.
  const DesktopHooks hooks = Desktop.Hooks;
  Desktop = DesktopState{};
  Desktop.Hooks = hooks;
  LastPictureFolder.clear();
  ResetPlaces();
}

// The limits apply in order: kMinZoom, then MaxZoom, then kMaxZoom. For example, with MaxZoom 2 a
// request for 5 gives 2. An unchanged zoom returns before the hook, so the window is not told.
void SetZoom(int zoom) {
  if (zoom < kMinZoom) zoom = kMinZoom;
  if (zoom > Desktop.MaxZoom) zoom = Desktop.MaxZoom;
  if (zoom > kMaxZoom) zoom = kMaxZoom;
  if (zoom == Desktop.Zoom) return;
  Desktop.Zoom = zoom;
  Call(Desktop.Hooks.zoomChanged);
}

void ShowStatus(const std::string& text) {
  Desktop.Status = text;
  Call(Desktop.Hooks.statusChanged);
}

std::string AboutText() {
  std::string text(Text(Tx::ApplicationTitle));
  text += "\n\n";
  text += Text(Tx::AboutVersion);
  text += KELVA_PROGRAM_VERSION;
  text += '\n';
  text += Text(Tx::AboutIdentity);
  text += IdentityText();
  text += '\n';
  text += Text(Tx::AboutFirmware);
  text += Text(Tx::FirmwareVersion);
  text += '\n';
  text += Text(Tx::AboutDataFolder);
  text += Host().ProgramFolder();
  text += Desktop.DataFolderNote;
  text += "\n\n";
  text += Text(Tx::AboutLicence);
  return text;
}

void Savelcdpicture1Click() {
  FileDialogRequest request;
  request.title = Text(Tx::LcdPictureSaveTitle);
  request.filter = Text(Tx::LcdPictureFilter);
  request.defaultExtension = "png";
  request.initialFolder = LastPictureFolder.empty() ? Host().ProgramFolder() : LastPictureFolder;
  std::string path;
  if (!Host().AskSaveFileName(request, path)) return;
  // Only '/' is searched, so the folder is remembered only for paths that use forward slashes.
  const std::size_t slash = path.rfind('/');
  if (slash != std::string::npos) LastPictureFolder = path.substr(0, slash + 1);
  // The picture as shown: the LCD at the window's zoom.
  if (!WriteLcdPicture(path, Desktop.Zoom)) {
    ReportFileError(path);
    return;
  }
  ShowStatus(std::string(Text(Tx::StatusPictureSaved)) + path);
}

void Exit1Click() { Call(Desktop.Hooks.closeMainWindow); }

void Copylcdpicture1Click() {
  // Without a clipboard hook nothing is copied and no status is shown.
  if (!Desktop.Hooks.copyLcdPicture) return;
  Desktop.Hooks.copyLcdPicture();
  ShowStatus(std::string(Text(Tx::StatusPictureCopied)));
}

void Zoom11Click() { SetZoom(1); }
void Zoom21Click() { SetZoom(2); }
void Zoom31Click() { SetZoom(3); }
void Zoom41Click() { SetZoom(4); }
// At either end, SetZoom clamps back to the current zoom and returns without telling the window.
void Zoomin1Click() { SetZoom(Desktop.Zoom + 1); }
void Zoomout1Click() { SetZoom(Desktop.Zoom - 1); }

void Keys1Click() {
  if (Desktop.Hooks.showKeys)
    Desktop.Hooks.showKeys();
  else
    Host().ShowMessage(Text(Tx::KeysHelp));
}

void About1Click() { Host().ShowMessage(AboutText()); }

}  // namespace kelva

namespace kelva {
namespace {

constexpr const char* kWindowsSection = "Windows";
WindowPlace Places[kPlacedWindowCount];
bool StoredZoom = false;

// Accepts "x,y,width,height": four decimal integers within ±100000, joined by commas, with nothing
// after them, and a positive width and height. For example, "10,20,640,480" yields a known place,
// while "10,20,0,480" fails. On failure, place is left untouched.
bool ParsePlace(const std::string& text, WindowPlace& place) {
  int values[4];
  const char* at = text.c_str();
  for (int i = 0; i < 4; ++i) {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(at, &end, 10);
    if (end == at || errno != 0 || value < -100000 || value > 100000) return false;
    values[i] = static_cast<int>(value);
    at = end;
    if (i < 3) {
      if (*at != ',') return false;
      ++at;
    }
  }
  if (*at != '\0' || values[2] <= 0 || values[3] <= 0) return false;
  place = WindowPlace{values[0], values[1], values[2], values[3], true};
  return true;
}

}  // namespace

// Index i here names Places[i], both in sm.ini and in PlaceOf.
const char* const kPlacedWindowNames[kPlacedWindowCount] = {"Form1", "Form3", "Form4", "Form5",
                                                             "Form8", "Form6", "Form2", "Form7"};

WindowPlace& PlaceOf(int index) { return Places[index]; }

namespace {
void ResetPlaces() {
  for (WindowPlace& place : Places) place = WindowPlace{};
  StoredZoom = false;
}
}  // namespace

bool ZoomWasStored() { return StoredZoom; }

void LoadDesktopSettings(const IniFile& ini) {
  const int32_t zoom = ini.ReadInteger(kWindowsSection, "Zoom", 0);
  // A missing key reads as 0, meaning no zoom was stored, and Desktop.Zoom keeps its value. Any
  // other value is clamped, so 7 gives 4 and -3 gives 1.
  StoredZoom = zoom != 0;
  if (StoredZoom) {
    Desktop.Zoom = zoom < kMinZoom ? kMinZoom : (zoom > kMaxZoom ? kMaxZoom : static_cast<int>(zoom));
  }
  for (int i = 0; i < kPlacedWindowCount; ++i) {
    // Cleared first, so a missing or malformed entry leaves the window's place unknown.
    Places[i] = WindowPlace{};
    ParsePlace(ini.ReadString(kWindowsSection, kPlacedWindowNames[i], ""), Places[i]);
  }
}

void StoreDesktopSettings(IniFile& ini) {
  // Only a program with windows has places and a zoom to keep.
  if (!Desktop.Hooks.zoomChanged) return;
  ini.WriteInteger(kWindowsSection, "Zoom", Desktop.Zoom);
  for (int i = 0; i < kPlacedWindowCount; ++i) {
    const WindowPlace& p = Places[i];
    // Places never learned are not written.
    if (!p.known) continue;
    ini.WriteString(kWindowsSection, kPlacedWindowNames[i],
                    std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.width) + "," +
                        std::to_string(p.height));
  }
}

}  // namespace kelva
