#include "shell/forms/main_form.h"

#include <algorithm>
#include <vector>

#include "hardware/clock_chip.h"
#include "hardware/display.h"
#include "hardware/e2_store.h"
#include "hardware/host_port.h"
#include "hardware/key_port.h"
#include "hardware/sensor_windows.h"
#include "instrument/core/firmware.h"
#include "link/link.h"
#include "shell/forms/comm_port.h"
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
  if (!Host().FileExists(path)) return;
  std::vector<uint8_t> data;
  if (!Host().ReadFile(path, sizeof Lcd.LogoBuffer, data)) {
    ReportFileError(path);
    return;
  }
  std::copy(data.begin(), data.end(), Lcd.LogoBuffer);
  Lcd.LogoLength = static_cast<uint16_t>(data.size());
  Lcd.LogoLoaded = 1;
}

}  // namespace

void ResetMainForm() { MainForm = MainFormState{}; }

void FormCreate() {
  // 1. The marker file shows the Development menu.
  MainForm.DevelopmentMenuVisible = Host().FileExists(Host().ProgramFolder() + "KMRTVW.Q57");
  // 2. The LCD starts as background (text layer) and transparent (graphics).
  ResetDisplay();
  // 3, 4. The E2 image and the clock chip RAM.
  LoadE2File();
  LoadClockFile();
  // 6. The link receiver idle.
  ResetLinkReceiver();
  // 7. The COM port with the devices of the ports, and the sensor windows'
  // slider positions.
  IniFile ini;
  ini.Load(IniPath());
  int32_t port = ini.ReadInteger("General", "PORT", 1);
  MainForm.ComPort = static_cast<uint8_t>(ClampToRange(port, 1, 8, 1));
  LoadPortMap(ini);
  LoadSliderPositions(ini);
  // 8. The caption with the firmware version.
  MainForm.Caption = std::string(Text(Tx::MainCaption));
  MainForm.Caption += Text(Tx::MainCaptionFirmwareSuffix);
  MainForm.Caption += Text(Tx::FirmwareVersion);
  Host().SetMainCaption(MainForm.Caption);
  // 9, 10. The USB-serial bridge or the COM port.
  OpenLink();
  // 11. The start-up logo.
  LoadLogoFile();
}

void Button1Click() {
  if (MainForm.SimulationRunning) return;
  MainForm.SimulationRunning = 1;
  FirmwareMain();
}

void Timer1Timer() {
  TimerTick();
  ++MainForm.HostTickCount;
  LinkTimerTick();
  if (MainForm.HostTickCount > 39) {
    MainForm.HostTickCount = 0;
    EngineUnitStep();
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
  SaveClockFile();
  IniFile ini;
  ini.Load(IniPath());
  StoreSliderPositions(ini);
  CloseLink();
  ini.WriteInteger("General", "PORT", MainForm.ComPort);
  StorePortMap(ini);
  if (!ini.Save(IniPath())) ReportFileError(IniPath());
  MainForm.Closed = true;
}

}  // namespace kelva
