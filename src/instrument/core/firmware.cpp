/*
 * Runs the instrument's timing and key handling. TimerTick, every 25 ms, derives half-second and
 * one-second flags from a tick count. FastPass consumes those flags to blink the alarm lamp, read
 * the clock, time the backlight and run the per-second tasks, and then decodes the keys.
 * DecodeKeys turns the active-low key port into at most one KeyCode per pass, with auto-repeat and
 * a debounce count, and handles the contrast keys itself. The QNH, contrast, flight, engine time
 * and fuel records live in the clock chip's RAM; LoadClockRecords reads them at start, and
 * StoreQnhRecord writes the QNH and contrast back.
 */
#include "instrument/core/firmware.h"

#include <cstring>

#include "common/little_endian.h"
#include "hardware/clock_chip.h"
#include "hardware/display.h"
#include "hardware/e2_store.h"
#include "hardware/host_port.h"
#include "hardware/key_port.h"
#include "hardware/link_hooks.h"
#include "instrument/core/air_data.h"
#include "instrument/core/flight_log.h"
#include "instrument/core/settings.h"

namespace kelva {

CoreState Core;

void ResetCore() { Core = CoreState{}; }

// Adjacent string literals join the tag and the digits of KELVA_IDENTITY_DIGITS into one string.
const char* IdentityText() { return "QT" KELVA_IDENTITY_DIGITS; }

namespace {

// sizeof counts the terminating zero, hence the minus one.
static_assert(sizeof(KELVA_IDENTITY_DIGITS) - 1 == 9, "the identity has nine digits after the tag");

PageRedrawRoutine PageRedraw = nullptr;

// Keys 0..7 by number: their key codes are number + 1.
constexpr int kRepeatingKeys[] = {4, 5, 6, 7, 2, 3};

// Starts the hold timing of a fresh press, so repeats begin only after a full 40 ticks and the
// step size is back to 1.
void NewPressReset() {
  Core.KeyHoldTicks = 0;
  Core.KeyRepeatCount = 0;
  Core.KeyStep = 1;
}

}  // namespace

void SetPageRedrawRoutine(PageRedrawRoutine routine) { PageRedraw = routine; }

void RedrawPage() {
  if (PageRedraw != nullptr) PageRedraw();
}

// The key port is active low, so both bits 4 and 5 clear means both keys are down.
bool PlusAndMinusHeld(uint8_t port) { return (port & 0x30) == 0; }

void TimerTick() {
  ++Core.TimerTicks;
  // Saturates at 255, so a long gap never wraps back to a small interval.
  if (Core.RecordTicks != 255) ++Core.RecordTicks;
  ++Core.KeyHoldTicks;
  ++Core.TickCount;
  // Twenty ticks of 25 ms make the half second; HalfSecondCount, EngineDataTimeout and
  // AttitudeDataTimer count in these units.
  if (Core.TickCount >= 20) {
    // The sensor is marked off only at the half-second tick after the timer has reached zero: a
    // timer of 2 survives two ticks, and the sensor goes off at the third.
    if (Air.AttitudeDataTimer > 0)
      --Air.AttitudeDataTimer;
    else
      Air.AttitudeSensorOn = 0;
    Core.HalfSecondFlag = 1;
    Core.LampUpdateFlag = 1;
    ++Core.HalfSecondCount;
    if (Core.EngineDataTimeout > 0) --Core.EngineDataTimeout;
    Core.TickCount = 0;
    // BlinkPhase alternates each half second, so SecondFlag comes once a second and the lamp below
    // blinks at 1 Hz.
    if (Core.BlinkPhase) {
      Core.SecondFlag = 1;
      Core.BlinkPhase = 0;
    } else {
      Core.BlinkPhase = 1;
    }
    Air.FirstRotorPass = 0;
  }
}


void FastPass() {
  // The key debounce counts passes once the keys are up: until it has run
  // out, the pass does not wait for the next event.
  if (Core.KeyQuiet > 0 && Keys.Sampled == 0xFF)
    Host().PumpMessages();
  else
    Host().PumpMessagesIdle();
  ProcessEngineData();
  // The lamp is switched only at half-second ticks: off in the phase-0 half, and on in the phase-1
  // half while any alarm requests it. During the start-up wait it is left as it is.
  if (Core.LampUpdateFlag && !Core.StartupWaitActive) {
    if (Core.BlinkPhase == 0)
      LampOff();
    else if (Core.AlarmLampRequest > 0)
      LampOn();
    Core.LampUpdateFlag = 0;
  }
  if (Core.SecondFlag) {
    // SecondTick lives for this pass only: SecondTasks below uses it, and DecodeKeys clears it
    // first thing, so the order of these steps matters.
    Core.SecondTick = 1;
    Core.SecondFlag = 0;
    ReadClockTime();
    // In backlight mode 0 this timer counts seconds and is reloaded to 255 by each key; when it
    // runs out, the backlight register gets 0xFF.
    if (Cfg.E2BacklightMode == 0 && Core.BacklightTimer > 0) {
      --Core.BacklightTimer;
      if (Core.BacklightTimer == 0) Lcd.BacklightRegister = 0xFF;
    }
  }
  SecondTasks();
  DecodeKeys();
}

// A port bit of 1 means the key is up. KeyReleased[k] becomes 1 once key k is seen up and starts
// at 0, so a key held at power-on is not reported until it is released and pressed again.
void DecodeKeys() {
  Core.KeyCode = 0;
  Core.SecondTick = 0;
  uint8_t port = SampleKeyPort();
  // Every key up, known to be up, and no debounce running: nothing to
  // decode (the pass of an idle instrument).
  static constexpr uint8_t kAllReleased[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  if (port == 0xFF && Core.KeyQuiet == 0 && std::memcmp(Core.KeyReleased, kAllReleased, 8) == 0) return;
  // Keys are scanned in this order; when several change in one pass, the later key's code wins.
  for (int key : kRepeatingKeys) {
    uint8_t code = static_cast<uint8_t>(key + 1);
    bool up = (port >> key) & 1;
    if (Core.KeyReleased[key] == 1 && !up) {
      Core.KeyReleased[key] = 0;
      Core.KeyCode = code;
      NewPressReset();
      if (code == kKeyContrastDown || code == kKeyContrastUp) ContrastKeys();
    } else if (Core.KeyReleased[key] == 0 && up) {
      Core.KeyReleased[key] = 1;
    } else if (Core.KeyReleased[key] == 0 && !up && Core.KeyHoldTicks >= 40) {
      if (Core.KeyRepeatCount < 30) ++Core.KeyRepeatCount;
      if (Core.KeyRepeatCount == 10) Core.KeyStep = 10;
      if (Core.KeyRepeatCount == 30) Core.KeyStep = 100;
      Core.KeyHoldTicks = 30;
      Core.KeyCode = code;
      Core.KeyQuiet = 5;
      if (code == kKeyContrastDown || code == kKeyContrastUp) ContrastKeys();
      return;
    }
  }
  // Keys 0 and 1 (menu and select) report presses but never repeat.
  for (int key = 0; key <= 1; ++key) {
    bool up = (port >> key) & 1;
    if (Core.KeyReleased[key] == 1 && !up) {
      Core.KeyReleased[key] = 0;
      NewPressReset();
      Core.KeyCode = static_cast<uint8_t>(key + 1);
    } else if (Core.KeyReleased[key] == 0 && up) {
      Core.KeyReleased[key] = 1;
    }
  }
  // KeyQuiet is reloaded to 5 while any key is down and counts down only on all-up passes. While
  // it runs, a newly seen press is treated as bounce and its code is dropped.
  if (Core.KeyQuiet > 0) {
    if (port != 0xFF)
      Core.KeyQuiet = 5;
    else
      --Core.KeyQuiet;
    Core.KeyCode = 0;
  } else if (Core.KeyCode > 0) {
    Core.KeyQuiet = 5;
  }
  // Any reported key restarts the backlight timer and, in modes 0 and 1, restores the set
  // backlight level.
  if (Core.KeyCode > 0) {
    Core.BacklightTimer = 255;
    if (Cfg.E2BacklightMode < 2) Lcd.BacklightRegister = Cfg.E2BacklightLevel;
  }
}

void QnhKeys() {
  if (PlusAndMinusHeld(Keys.Sampled)) {
    Core.Qnh = kQnhStandard;
  } else if (Core.KeyCode == kKeyMinus) {
    // With option bit 1, the QNH steps by 8 eighths (1 hPa) and stays strictly between 7680 and
    // 8480 (960 and 1060 hPa).
    if (OptionBit(1)) {
      if (Core.Qnh > 7680) Core.Qnh = static_cast<uint16_t>(Core.Qnh - 8);
    } else {
      // Otherwise the QNH steps by 0.01 inHg: v is the QNH in truncated hundredths of inHg (1 inHg
      // = 270.88 eighths), stepped by one and converted back with rounding. From 8104, v = 2991;
      // minus gives 2990 and q = 8100, plus gives 2992 and q = 8106.
      uint32_t v = Core.Qnh * 1250u / 3386u - 1;
      uint32_t q = (v * 3386u + 1600u) / 1250u;
      if (q > 7680) Core.Qnh = static_cast<uint16_t>(q);
    }
  } else if (Core.KeyCode == kKeyPlus) {
    if (OptionBit(1)) {
      if (Core.Qnh < 8480) Core.Qnh = static_cast<uint16_t>(Core.Qnh + 8);
    } else {
      uint32_t v = Core.Qnh * 1250u / 3386u + 1;
      uint32_t q = (v * 3386u + 1600u) / 1250u;
      if (q < 8480) Core.Qnh = static_cast<uint16_t>(q);
    }
  }
  // The record is written on every call, whether or not the QNH changed.
  StoreQnhRecord();
}

void ContrastKeys() {
  // In design mode the contrast is left alone and the key code passes through unchanged.
  if (Core.DesignMode) return;
  if (Core.KeyCode == kKeyContrastUp)
    ++Core.LcdContrast;
  else
    --Core.LcdContrast;
  ApplyContrast();
  StoreQnhRecord();
  Core.KeyCode = 0;
}

void ApplyContrast() {
  // Kept within 44..85 before it reaches the display register, so a decrement from 44 comes back
  // to 44.
  if (Core.LcdContrast < 44) Core.LcdContrast = 44;
  if (Core.LcdContrast > 85) Core.LcdContrast = 85;
  Lcd.ContrastRegister = Core.LcdContrast;
}

void LoadClockRecords() {
  uint8_t blank[11] = {};
  UnpackFlightRecord(blank);
  uint8_t qnh[5];
  // The QNH record holds the QNH little-endian in bytes 0-1, then InFlight, YearHigh and
  // ScreenCursor, as StoreQnhRecord writes it.
  ClockRead(qnh, kQnhRecordOffset, 5);
  Core.Qnh = ReadLe16(qnh);
  Core.InFlight = qnh[2];
  Flight.YearHigh = qnh[3];
  Core.ScreenCursor = qnh[4];
  ClockRead(&Core.LcdContrast, kContrastOffset, 1);
  // The engine time and fuel records are written to both copies at once;
  // the first copy is taken.
  uint8_t engineTime[6];
  ClockRead(engineTime, kEngineTimeRecordA, 6);
  UnpackEngineTimeRecord(engineTime);
  // The flight record is written to its copies in turn, the first write of a
  // run going to the second copy: take the copy written last (its write count
  // in the check byte is ahead of the other's) and continue the turn from it.
  uint8_t flightA[11];
  uint8_t flightB[11];
  ClockRead(flightA, kFlightRecordA, 11);
  ClockRead(flightB, kFlightRecordB, 11);
  // The signed 8-bit difference survives counter wrap-around: A = 255 and B = 0 gives +1, so B is
  // newer. Equal counters take A.
  const bool secondIsNewer = static_cast<int8_t>(static_cast<uint8_t>(flightB[10] - flightA[10])) > 0;
  UnpackFlightRecord(secondIsNewer ? flightB : flightA);
  // A toggle of 1 sends the next write to copy A, which is the copy not just read.
  Flight.FlightCopyToggle = secondIsNewer ? 1 : 0;
  uint8_t fuel[13];
  ClockRead(fuel, kFuelRecordA, 13);
  UnpackFuelRecord(fuel);
}

void StoreQnhRecord() {
  uint8_t qnh[5] = {0, 0, Core.InFlight, Flight.YearHigh, Core.ScreenCursor};
  WriteLe16(qnh, Core.Qnh);
  ClockWrite(qnh, kQnhRecordOffset, 5);
  ClockWrite(&Core.LcdContrast, kContrastOffset, 1);
}


}  // namespace kelva
