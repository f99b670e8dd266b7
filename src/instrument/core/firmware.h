// The instrument application's entry and main loop: the power-on sequence,
// the 25 ms timer routine, the fast pass that reads inputs and keys, the key
// functions of the flight pages (page change, QNH, contrast, pitch offset)
// and the panel design mode.
#pragma once

#include <cstdint>

namespace kelva {

// Key codes of KeyCode.
enum KeyCodes : uint8_t {
  kKeyNone = 0,
  kKeyMenu = 1,
  kKeySelect = 2,
  kKeyNext = 3,
  kKeyPrev = 4,
  kKeyPlus = 5,
  kKeyMinus = 6,
  kKeyContrastDown = 7,
  kKeyContrastUp = 8,
};

constexpr uint16_t kQnhStandard = 8104;  // 1013.0 hPa in 1/8 hPa
constexpr uint16_t kColdStartDone = 0x55AA;

struct CoreState {
  // Keys.
  uint8_t KeyCode = 0;
  uint8_t KeyReleased[8] = {};
  uint8_t KeyHoldTicks = 0;
  uint8_t KeyRepeatCount = 0;
  uint8_t KeyStep = 1;
  uint8_t KeyQuiet = 0;

  // Timing.
  uint8_t TickCount = 0;
  uint8_t HalfSecondFlag = 0;
  uint8_t HalfSecondCount = 0;
  uint8_t BlinkPhase = 0;
  uint8_t SecondFlag = 0;
  uint8_t SecondTick = 0;
  uint8_t LampUpdateFlag = 0;
  uint8_t RecordTicks = 0;
  uint8_t EngineDataTimeout = 0;

  // Main loop and page state.
  uint8_t StopRequest = 0;
  uint16_t ColdStartMarker = 0;
  uint8_t StartupKeysHeld = 0;
  uint8_t FlightScreenActive = 0;
  uint8_t CurrentPage = 0;
  uint8_t DesignMode = 0;
  uint8_t SelectedItem = 0;
  uint8_t MarkedItem = 0;
  uint16_t MoveStep = 1;
  uint8_t ItemScanCount = 0;
  // Alarm sets, 16 bits wide so that every alarm mask reaches the lamp.
  uint16_t AlarmFlags = 0;
  uint16_t AlarmLampRequest = 0;
  uint16_t Qnh = 0;
  uint8_t InFlight = 0;
  uint8_t FlightEndDelay = 0;
  uint8_t LcdContrast = 0;
  uint8_t BacklightTimer = 0;
  int32_t PitchOffset = 0;

  // Highlighted line or field of the open setup screen (kept in the QNH
  // record of the clock RAM).
  uint8_t ScreenCursor = 0;

  // Timer ticks since program start (time base of the short start-up delay).
  uint32_t TimerTicks = 0;
  // The two-second start-up wait is running (the lamp stays lit through it).
  uint8_t StartupWaitActive = 0;
  // Set once the power-on sequence has reached the main loop.
  uint8_t MainLoopRunning = 0;
};
extern CoreState Core;

void ResetCore();

// The application's entry; returns only after StopRequest was set.
void FirmwareMain();
// The timer interrupt, every 25 ms.
void TimerTick();
void RunUntilHalfSecond();
void FastPass();
void DecodeKeys();
void QnhKeys();
void ContrastKeys();
void ApplyContrast();
void LoadClockRecords();
void StoreQnhRecord();
void PeriodicItemRefresh();
// The panel design mode step of the fast loop and its selection mark.
void DesignStep();
void ShowItemMarker(uint8_t item);

// The identity of the simulated instrument: "QT" and nine digits.
const char* IdentityText();

}  // namespace kelva
