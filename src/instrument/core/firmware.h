// The instrument's core state and its key logic: the 25 ms timer routine,
// the fast pass that reads inputs and keys (shared by the main loop and
// every menu wait), QNH and contrast keys and the persistent clock records.
// The entry and main loop are in instrument/app.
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

// The timer interrupt, every 25 ms.
void TimerTick();
void FastPass();
void DecodeKeys();
void QnhKeys();
void ContrastKeys();
void ApplyContrast();
void LoadClockRecords();
void StoreQnhRecord();
// The full redraw of the flight page lives in the display layer above; the
// core asks for it through this routine when a dual-panel slave's data
// appear or vanish. The application installs it before it runs
// (ConnectInstrumentLayers); without it nothing is redrawn.
using PageRedrawRoutine = void (*)();
void SetPageRedrawRoutine(PageRedrawRoutine routine);
void RedrawPage();
// Keys + and - (4 and 5) both held in a key port byte.
bool PlusAndMinusHeld(uint8_t port);

// The identity of the simulated instrument: "QT" and nine digits.
const char* IdentityText();

}  // namespace kelva
