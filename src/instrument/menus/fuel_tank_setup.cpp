// Calibration screens: the fuel tank capacity with the level sender readings
// at 0, 20, 40, 60, 80 and 100 percent of it, and the zeroing of the airspeed
// and vertical speed sensors.
#include "hardware/analog_inputs.h"
#include "hardware/display.h"
#include "hardware/e2_store.h"
#include "instrument/core/air_data.h"
#include "instrument/core/firmware.h"
#include "instrument/core/settings.h"
#include "instrument/core/settings_store.h"
#include "instrument/display/layout.h"
#include "instrument/display/primitives.h"
#include "instrument/menus/menu_engine.h"
#include "instrument/menus/menu_values.h"
#include "instrument/menus/setup_screens.h"

namespace kelva {

namespace {

constexpr int kTablePoints = 6;  // sender readings after the capacity word
constexpr int32_t kCapacityMin = 5;
constexpr int32_t kCapacityMax = 999;
constexpr int32_t kReadingMax = 4095;

struct TankScreen {
  int tank;      // 1 or 2
  uint16_t* table;  // capacity, then the six sender readings
};

// The raw level sender reading of the tank; unfiltered while the
// calibration is not valid.
uint16_t SenderReading(const TankScreen& s) { return s.tank == 2 ? Air.FuelLevel2Reading : Air.FuelLevel1Reading; }

// TextBuffer written at (column, line), filled with blanks to the right edge
// so that a shorter text replaces a longer one completely.
void WriteLine(uint8_t column, uint8_t line) {
  while (Lcd.TextBuffer.size() < static_cast<std::size_t>(40 - column)) Lcd.TextBuffer.push(' ');
  SetTextCursor(column, line);
  WriteText();
}

void WriteLine(uint8_t column, uint8_t line, std::string_view text) {
  Lcd.TextBuffer.assign(text);
  WriteLine(column, line);
}

void DrawFrame(uint8_t pen) {
  Lcd.PenOn = pen;
  DrawFieldFrame(static_cast<uint8_t>(4 + 2 * Core.ScreenCursor), Core.ScreenCursor == 0 ? 21 : 34, 4);
}

void DrawLiveReading(const TankScreen& s) {
  Lcd.TextBuffer = FormatInt(SenderReading(s), 4);
  SetTextCursor(33, 0);
  WriteText();
}

void DrawTankScreen(const TankScreen& s) {
  const uint8_t digit = static_cast<uint8_t>('0' + s.tank);
  const uint16_t capacity = s.table[0];
  Lcd.TextBuffer.assign(Text(Tx::TankSetupFuelTank)).push(digit).append(Text(Tx::TankSetupSenderReads));
  SetTextCursor(1, 0);
  WriteText();
  Lcd.TextBuffer.assign(Text(Tx::TankSetupFuelTank)).push(digit).append(Text(Tx::TankSetupCapacity));
  Lcd.TextBuffer.append(FormatFuelLevel(capacity, 0)).push(FuelUnitSymbol());
  SetTextCursor(1, 4);
  WriteText();
  for (int i = 0; i < kTablePoints; ++i) {
    const uint16_t level = static_cast<uint16_t>(uint32_t{capacity} * 20u * static_cast<uint32_t>(i) / 100u);
    Lcd.TextBuffer.assign(Text(Tx::TankSetupReadingAt)).append(FormatFuelLevel(level, 0)).push(FuelUnitSymbol());
    Lcd.TextBuffer.append(Text(Tx::TankSetupReadingIs)).append(FormatInt(s.table[1 + i], 4));
    SetTextCursor(1, static_cast<uint8_t>(6 + 2 * i));
    WriteText();
  }
  if (Core.ScreenCursor == 0) {
    WriteLine(0, 20, Text(Tx::TankSetupHelpCapacity));
    WriteLine(0, 22, "");
    WriteLine(0, 24, "");
    WriteLine(0, 26, "");
  } else {
    WriteLine(0, 20, Text(Tx::TankSetupHelpPoint));
    WriteLine(0, 22, Text(Tx::TankSetupHelpValue));
    WriteLine(0, 24, Text(Tx::TankSetupHelpTransfer));
    WriteLine(0, 26, Text(Tx::TankSetupHelpTransfer2));
  }
  DrawFrame(1);
}

// One + or - step of the value under the cursor, clamped like every stepped
// menu value.
void StepValue(uint16_t& value, bool up, int32_t min, int32_t max) { menus::StepClamped(value, min, max, up); }

// The six readings must run strictly one way, rising or falling.
bool SlopeValid(const uint16_t* t) {
  const bool rising = t[1] <= t[6];
  for (int i = 1; i <= 5; ++i) {
    if (rising ? !(t[i] < t[i + 1]) : !(t[i] > t[i + 1])) return false;
  }
  return true;
}

// The slope error screen; true when the user cancels with Select (or the
// program is closing), false to go back to editing.
bool SlopeErrorCancels() {
  ClearTextLayer();
  WriteTextAt(2, 6, Text(Tx::TankSlopeError));
  WriteTextAt(7, 8, Text(Tx::TankSlopeCorrect));
  WaitForKey();
  return Core.KeyCode == kKeySelect || Core.KeyCode == kKeyNone;
}

}  // namespace

void RunFuelTankSetup(int tank) {
  TankScreen s{tank == 2 ? 2 : 1, tank == 2 ? Cfg.E2Tank2Table : Cfg.E2Tank1Table};
  ClearTextLayer();
  Lcd.DoubleHeight = 1;
  // The menu draws itself again even when no key ended the screen.
  Menu.MenuRedraw = 1;
  if (RefuseInFlight()) return;
  Core.ScreenCursor = 0;
  Air.TankCalibrationValid = 0;
  for (;;) {
    DrawTankScreen(s);
    DrawLiveReading(s);
    uint8_t key = kKeyNone;
    while (key == kKeyNone) {
      if (MenuServiceStep())
        key = Core.KeyCode;
      else
        DrawLiveReading(s);
      if (key == kKeyNone && Core.StopRequest) {
        // Closing in the middle of a calibration keeps the stored one.
        DrawFrame(0);
        E2LoadAll();
        ClampItemLocations();
        return;
      }
    }
    Core.HalfSecondCount = 0;
    DrawFrame(0);
    uint16_t& value = s.table[Core.ScreenCursor];
    switch (key) {
      case kKeyMenu:
        if (SlopeValid(s.table)) {
          Air.TankCalibrationValid = 1;
          return;
        }
        if (SlopeErrorCancels()) {
          E2LoadAll();  // nothing of this screen survives
          ClampItemLocations();  // the stored places, kept on the screen as at power-on
          return;
        }
        break;
      case kKeySelect:
        if (Core.ScreenCursor > 0) value = SenderReading(s);
        break;
      case kKeyNext:
        Core.ScreenCursor = Core.ScreenCursor >= kTablePoints ? 0 : Core.ScreenCursor + 1;
        break;
      case kKeyPrev:
        Core.ScreenCursor = Core.ScreenCursor == 0 ? kTablePoints : Core.ScreenCursor - 1;
        break;
      case kKeyPlus:
      case kKeyMinus:
        if (Core.ScreenCursor == 0)
          StepValue(value, key == kKeyPlus, kCapacityMin, kCapacityMax);
        else
          StepValue(value, key == kKeyPlus, 0, kReadingMax);
        break;
      default:
        break;
    }
  }
}

void ZeroPressureSensors() {
  ClearScreen();
  AdcRead(3);
  Cfg.E2AsiZero = Adc.AdcValue;
  AdcRead(0);
  AdcRead(1);
  Cfg.E2VsiZero = Adc.AdcValue;
  WriteTextAt(16, 3, Text(Tx::ZeroSensorsDone));
  // Shown for two seconds or until a key.
  Core.HalfSecondCount = 0;
  for (;;) {
    if (MenuServiceStep()) {
      if (Core.KeyCode != kKeyNone) break;
    } else if (Core.HalfSecondCount >= 4) {
      break;
    }
    if (Core.StopRequest) break;
  }
  Menu.MenuRedraw = 1;
}

}  // namespace kelva
