#include "shell/forms/main_form.h"

#include <algorithm>
#include <vector>

#include "hardware/clock_chip.h"
#include "hardware/display.h"
#include "hardware/e2_store.h"
#include "hardware/host_port.h"
#include "hardware/key_port.h"
#include "instrument/core/settings_store.h"
#include "flight/flight_player.h"
#include "flight/flightgear_live.h"
#include "shell/forms/flight_forms.h"
#include "shell/forms/sensor_forms.h"
#include "instrument/app/firmware_main.h"
#include "instrument/core/firmware.h"
#include "link/firmware_update.h"
#include "link/link.h"
#include "shell/forms/comm_port.h"
#include "shell/forms/designer_model.h"
#include "shell/forms/desktop.h"
#include "shell/forms/ini_file.h"
#include "text/texts.h"

namespace kelva {

MainFormState MainForm;

const KeyShape kKeyShapes[8] = {
    {"Shape6", 0, 501, 97},  {"Shape7", 1, 501, 158}, {"Shape8", 2, 501, 218},
    {"Shape9", 3, 501, 279}, {"Shape2", 4, 63, 99},   {"Shape3", 5, 64, 160},
    {"Shape4", 6, 63, 219},  {"Shape5", 7, 63, 279},
};

namespace {

std::string IniPath() { return Host().ProgramFolder() + "sm.ini"; }

void LoadLogoFile() {
  Lcd.LogoLoaded = 0;
  Lcd.LogoLength = 1450;
  const std::string path = Host().ProgramFolder() + "logo.bin";
  switch (Host().Examine(path)) {
    case PathKind::Missing:
      return;
    case PathKind::File:
      break;
    default: {
      // A folder (or a pipe...) of that name: the built-in logo, said once.
      std::string text(Text(Tx::MsgFileErrorPrefix));
      text += path;
      text += Text(Tx::MsgLogoNotAFile);
      Host().ShowMessage(text);
      return;
    }
  }
  std::vector<uint8_t> data;
  // One byte more than the logo memory tells a longer file.
  if (!Host().ReadFile(path, sizeof Lcd.LogoBuffer + 1, data)) {
    ReportFileError(path);
    return;
  }
  if (data.size() > sizeof Lcd.LogoBuffer) {
    data.resize(sizeof Lcd.LogoBuffer);
    std::string text(Text(Tx::MsgFileErrorPrefix));
    text += path;
    text += Text(Tx::MsgLogoTooLong);
    Host().ShowMessage(text);
  }
  std::copy(data.begin(), data.end(), Lcd.LogoBuffer);
  Lcd.LogoLength = static_cast<uint16_t>(data.size());
  Lcd.LogoLoaded = 1;
}

void ReportIniTooLarge() {
  MainForm.IniBlocked = true;
  std::string text(Text(Tx::MsgFileErrorPrefix));
  text += IniPath();
  text += Text(Tx::MsgIniTooLarge);
  Host().ShowMessage(text);
}

void ReportUnreadableIni() {
  MainForm.IniBlocked = true;
  std::string text(Text(Tx::MsgFileErrorPrefix));
  text += IniPath();
  text += Text(Tx::MsgFileUnreadable);
  text += Text(Tx::MsgIniNotWritten);
  AppendFileErrorReason(text, Host().LastFileError());
  Host().ShowMessage(text);
}

}  // namespace

void ResetMainForm() { MainForm = MainFormState{}; }

void FormCreate() {
  // Temporary files of writes that were cut short (the program was killed)
  // would otherwise pile up.
  RemoveStaleTemporaries(Host().ProgramFolder());
  // The marker file shows the Development menu.
  MainForm.DevelopmentMenuVisible = Host().FileExists(Host().ProgramFolder() + "KMRTVW.Q57");
  // The LCD starts as background (text layer) and transparent (graphics).
  ResetDisplay();
  // The E2 image and the clock chip RAM.
  LoadE2File();
  LoadClockFile();
  // The firmware container carried by the program file.
  FindContainer(true);
  // The link receiver idle.
  ResetLinkReceiver();
  // The COM port with the devices of the ports, and the sensor windows'
  // slider positions.
  IniFile ini;
  switch (ini.Load(IniPath())) {
    case IniFile::LoadResult::Unreadable:
      ReportUnreadableIni();
      break;
    case IniFile::LoadResult::TooLarge:
      ReportIniTooLarge();
      break;
    default:
      break;
  }
  int32_t port = ini.ReadInteger("General", "PORT", 1);
  MainForm.ComPort = static_cast<uint8_t>(ClampToRange(port, 1, 8, 1));
  LoadPortMap(ini);
  LoadSliderPositions(ini);
  LoadDesktopSettings(ini);
  // The caption with the firmware version.
  MainForm.Caption = std::string(Text(Tx::MainCaption));
  MainForm.Caption += Text(Tx::MainCaptionFirmwareSuffix);
  MainForm.Caption += Text(Tx::FirmwareVersion);
  Host().SetMainCaption(MainForm.Caption);
  // The USB-serial bridge or the COM port.
  OpenLink();
  // The start-up logo.
  LoadLogoFile();
  // The instrument's layers, the designer's position fields for design
  // mode, and the sensor sliders the flight sources move.
  ConnectInstrumentLayers();
  ConnectDesignerToDesignMode();
  ConnectFlightToSensorWindows();
  // The firmware update window's creation.
  Form7FormCreate();
}

void Button1Click() {
  if (MainForm.SimulationRunning) return;
  MainForm.SimulationRunning = 1;
  FirmwareMain();
}

void Timer1Timer() {
  // A replay at 2..16x runs the instrument's own time that much faster, so
  // that its timers, Hobbs meter and flight log count the flight's time.
  // The link and the live feed keep the host's pace.
  const int ticks = FlightTimeFactor();
  for (int i = 0; i < ticks; ++i) {
    TimerTick();
    ++MainForm.HostTickCount;
    if (i == 0) LinkTimerTick();
    FlightPlayerTick();
    if (i == 0) FlightGearLiveTick();
    if (MainForm.HostTickCount > 39) {
      MainForm.HostTickCount = 0;
      EngineUnitStep();
    }
  }
}

void Shape6MouseDown(int tag, MouseButton button) {
  if (button == MouseButton::Left) HostKeyDown(tag);
}

void Shape6MouseUp(int tag, MouseButton button) {
  if (button == MouseButton::Left) HostKeyUp(tag);
}

void FormCloseQuery() {
  Core.StopRequest = 1;
  // The layout changed in the move mode is kept, as ending the move mode
  // would keep it.
  if (MainForm.SimulationRunning && Core.DesignMode) {
    Core.DesignMode = 0;
    E2StoreAll();
  }
  SaveClockFile();
  CloseLink();
  // A file that could not be read is not written over; the user was told at
  // start (or is now, when it became unreadable during the run).
  if (!MainForm.IniBlocked) {
    IniFile ini;
    const IniFile::LoadResult loaded = ini.Load(IniPath());
    if (loaded == IniFile::LoadResult::Unreadable) {
      ReportUnreadableIni();
    } else if (loaded == IniFile::LoadResult::TooLarge) {
      ReportIniTooLarge();
    } else {
      StoreSliderPositions(ini);
      ini.WriteInteger("General", "PORT", MainForm.ComPort);
      StorePortMap(ini);
      StoreDesktopSettings(ini);
      const std::string text = ini.Serialize();
      WriteStoreFile(IniPath(), reinterpret_cast<const uint8_t*>(text.data()), text.size());
    }
  }
  MainForm.Closed = true;
}

}  // namespace kelva
