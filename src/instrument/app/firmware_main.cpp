// The instrument application's entry and main loop: the power-on sequence,
// the splash screen, the flight-page keys and the half-second refresh of the
// screen items.
#include "instrument/app/firmware_main.h"

#include "hardware/clock_chip.h"
#include "hardware/display.h"
#include "hardware/e2_store.h"
#include "hardware/host_port.h"
#include "hardware/key_port.h"
#include "hardware/link_hooks.h"
#include "instrument/app/design_mode.h"
#include "instrument/core/air_data.h"
#include "instrument/core/firmware.h"
#include "instrument/core/flight_log.h"
#include "instrument/core/settings.h"
#include "instrument/core/settings_store.h"
#include "instrument/display/flight_items.h"
#include "instrument/display/layout.h"
#include "instrument/display/readouts.h"
#include "instrument/menus/flight_functions.h"
#include "instrument/menus/menu_engine.h"
#include "text/texts.h"

namespace kelva {
namespace {

// The display's power-up pause: a short wait of a few timer ticks that keeps
// the host alive.
void StartupDelay() {
  uint32_t start = Core.TimerTicks;
  while (Core.TimerTicks - start < 4 && !Core.StopRequest) Host().PumpMessagesIdle();
}

void WriteSplash() {
  ClearScreen();
  DrawLogo();
  WriteTextAt(4, 20, Text(Tx::SplashEnsure));
  WriteTextAt(2, 21, Text(Tx::SplashIndicators));
  Lcd.DoubleHeight = 1;
  Text40 line;
  line.assign(Text(Tx::SplashFirmware)).append(Text(Tx::FirmwareVersion)).truncate(17);
  WriteTextAt(0, 26, line.view());
}

void WriteIdentityLine() {
  Text40 line;
  line.assign(IdentityText()).push(' ').truncate(12);
  line.append(Cfg.E2Registration.view()).truncate(18);
  WriteTextAt(0, 28, line.view());
}

void FlightPageKeys() {
  if (PlusAndMinusHeld(Keys.Sampled) || Core.KeyCode == kKeyPlus || Core.KeyCode == kKeyMinus) {
    QnhKeys();
    if (Core.FlightScreenActive) DrawQnh();
  } else {
    switch (Core.KeyCode) {
      case kKeyMenu:
        RunMainMenu();
        E2StoreField(34, &Cfg.E2PilotNumber, 1);
        FullRedraw();
        Menu.LeaveAllMenus = 0;
        break;
      case kKeySelect:
        Core.CurrentPage = static_cast<uint8_t>(1 - Core.CurrentPage);
        FullRedraw();
        break;
      case kKeyPrev:
        if (Core.PitchOffset != 0)
          Core.PitchOffset = 0;
        else if (Air.AttitudePitch > -9 && Air.AttitudePitch < 9)
          Core.PitchOffset = Air.AttitudePitch;
        FlightItems.LastPitch = 255;
        break;
      default:
        break;
    }
  }
  if (Air.NewAttitudeData) {
    UpdateAttitude();
    UpdateSlip();
  }
}

}  // namespace

void ConnectInstrumentLayers() { SetPageRedrawRoutine(FullRedraw); }

void FirmwareMain() {
  // Clock chip running, persistent records, contrast, settings.
  uint8_t zero = 0;
  ClockWrite(&zero, 0, 1);
  LoadClockRecords();
  ApplyContrast();
  E2LoadAll();
  // No engine or rotor pulses yet (periods beyond the RPM limits).
  Air.RpmPeriod = 31000;
  Air.RotorPeriod = 3000;
  Lcd.PenOn = 1;
  // Splash screen after the display's power-up pause.
  ClearScreen();
  StartupDelay();
  WriteSplash();
  // A stored QNH outside its valid range becomes the standard one.
  if (Core.Qnh < 7688 || Core.Qnh > 8472) {
    Core.Qnh = kQnhStandard;
    Core.InFlight = 0;
    StoreQnhRecord();
  }
  // Backlight.
  if (Cfg.E2BacklightMode >= 2) {
    Lcd.BacklightRegister = 0xFF;
  } else {
    Lcd.BacklightRegister = Cfg.E2BacklightLevel;
    Core.BacklightTimer = 255;
  }
  // Identity and registration under the splash.
  WriteIdentityLine();
  // Measuring state: pulse factors, climb filter, keys up, no records yet.
  UpdatePulseFactors();
  Air.ClimbFilter = 4u * Cfg.E2VsiZero;
  SetKeyPortIdle();
  Core.RecordTicks = 0xFF;
  Air.TankCalibrationValid = 1;
  Air.MasterDataMissing = 1;
  HalfSecondStep();
  RunLinkPowerOnHook();
  Air.FirstRotorPass = 1;
  // A flight in progress at switch-off goes on, with the full end delay.
  if (Core.InFlight) Core.FlightEndDelay = 30;
  // Lamp test and every item back on the screen.
  Lcd.DoubleHeight = 0;
  LampOn();
  ClampItemLocations();
  // Start-up wait with the lamp lit, first switch-on of a run only.
  if (Core.ColdStartMarker != kColdStartDone) {
    Core.HalfSecondCount = 0;
    Core.StartupWaitActive = 1;
    while (Core.HalfSecondCount != 4 && !Core.StopRequest) {
      FastPass();
      Host().PumpMessages();
      if (PlusAndMinusHeld(Keys.Sampled) || PlusAndMinusHeld(Keys.KeyPort)) Core.StartupKeysHeld = 1;
    }
    Core.StartupWaitActive = 0;
    Core.ColdStartMarker = kColdStartDone;
  }
  // The flight page.
  LampOff();
  FullRedraw();
  Air.EngineDataLost = 1;
  // Main loop.
  Core.MainLoopRunning = 1;
  while (!Core.StopRequest) {
    Core.FlightScreenActive = 1;
    RunUntilHalfSecond();
    if (Core.StopRequest) break;
    Core.FlightScreenActive = 1;
    HalfSecondStep();
    PeriodicItemRefresh();
  }
  Core.MainLoopRunning = 0;
}

void RunUntilHalfSecond() {
  for (;;) {
    if (Core.HalfSecondFlag) {
      Core.HalfSecondFlag = 0;
      return;
    }
    if (Core.StopRequest) return;
    FastPass();
    if (Core.KeyCode > 0) {
      Core.AlarmLampRequest = 0;
      LampOff();
    }
    if (Core.DesignMode)
      DesignStep();
    else
      FlightPageKeys();
  }
}

void PeriodicItemRefresh() {
  if (OptionBit(18) && !OptionBit(9) && Air.MasterDataMissing) return;
  Lcd.DoubleHeight = 0;
  for (int i = 0; i < Layout.UpdateCount && Layout.UpdateList[i] != nullptr; ++i) Layout.UpdateList[i]();
}

}  // namespace kelva
