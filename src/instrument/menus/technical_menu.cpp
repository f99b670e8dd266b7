// The technical menu (offered when + and - were held during the start-up
// wait): the analogue channel display, the engine data unit monitor and the
// factory clear of the flight log and the running totals.
#include "hardware/analog_inputs.h"
#include "hardware/display.h"
#include "hardware/e2_store.h"
#include "hardware/host_port.h"
#include "instrument/core/air_data.h"
#include "instrument/core/firmware.h"
#include "instrument/core/flight_log.h"
#include "instrument/display/primitives.h"
#include "instrument/menus/menu_engine.h"
#include "instrument/menus/setup_screen_parts.h"
#include "instrument/menus/setup_screens.h"

namespace kelva {

namespace {

constexpr int kTechnicalLines = 3;

void DrawTechnicalFrame(uint8_t pen) {
  Lcd.PenOn = pen;
  DrawFieldFrame(static_cast<uint8_t>(Core.ScreenCursor + 2), 0, 38);
}

void DrawTechnicalMenu() {
  ClearTextLayer();
  WriteTextAt(13, 0, Text(Tx::TechnicalTitle));
  WriteTextAt(1, 2, Text(Tx::TechnicalAdc));
  WriteTextAt(1, 3, Text(Tx::TechnicalKoru));
  WriteTextAt(1, 4, Text(Tx::TechnicalFactoryClear));
  DrawTechnicalFrame(1);
}

void AppendAdcChannels(Text40& out, uint8_t first) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (uint8_t n = first; n < first + 4; ++n) {
    AdcRead(n);
    for (int shift = 12; shift >= 0; shift -= 4) out.push(static_cast<uint8_t>(kDigits[(Adc.AdcValue >> shift) & 15]));
    out.append(Text(Tx::AdcHexSuffix));
  }
}

void DrawAdcData() {
  Text40& t = Lcd.TextBuffer;
  WriteTextAt(0, 0, Text(Tx::AdcTitle));
  t.clear();
  AppendAdcChannels(t, 0);
  SetTextCursor(0, 2);
  WriteText();
  t.clear();
  AppendAdcChannels(t, 4);
  SetTextCursor(0, 3);
  WriteText();
  // The unit's internal temperature (word 9 of its inputs record) in the
  // ambient temperature's form, degrees C + 123; the readout's own validity
  // flag is not this reading's business.
  const uint8_t r = static_cast<uint8_t>(Air.EngineInputs[9] * 10 / 82 - 150);
  const uint8_t ambientValid = Prim.AmbientTempValid;
  t.assign(Text(Tx::AdcInternalTemp)).append(FormatAmbientTemp(r, 0)).push(TempUnitSymbol()).append("   ");
  Prim.AmbientTempValid = ambientValid;
  SetTextCursor(0, 4);
  WriteText();
  t.assign(Text(Tx::AdcEgt1));
  AppendDecimal(t, Air.EngineInputs[0]);
  t.append("   ");
  SetTextCursor(0, 5);
  WriteText();
  // A K-type thermocouple gives 24.9 mV at 600 degrees above its cold end.
  t.assign(Text(Tx::AdcApply));
  AppendDecimal(t, r + 477);
  t.append(Text(Tx::AdcDegC));
  SetTextCursor(0, 6);
  WriteText();
}

}  // namespace

void ShowAdcData() {
  ClearTextLayer();
  Lcd.DoubleHeight = 0;
  DrawAdcData();
  for (;;) {
    if (MenuServiceStep()) {
      if (Core.KeyCode != kKeyNone) return;
    } else {
      DrawAdcData();
    }
    if (Core.StopRequest) return;
  }
}

void FactoryClear() {
  const uint8_t freeMark = 0xFF;
  for (uint32_t offset = kLogStart; offset <= kLogLast; offset += 16) {
    E2StoreAt(static_cast<uint16_t>(offset), &freeMark, 1);
    Host().PumpMessages();
  }
  Flight.FuelRemaining = 0;
  Flight.FuelUsed = 0;
  Flight.AirDistanceSum = 0;
  Air.CalculatedFuel = 0;
  StoreFuelRecord();
  Flight.HobbsMinutes = 0;
  Flight.HobbsHours = 0;
  Flight.HobbsHundreds = 0;
  Flight.MaintMinutes = 0;
  Flight.MaintHours = 0;
  Flight.HobbsSeconds = 0;
  Flight.EngineMinuteFlag = 1;  // stored by the next second's tasks
  NewFlightRecord();
  Core.InFlight = 0;
  StoreQnhRecord();
}

void RunTechnicalMenu() {
  Core.HalfSecondCount = 0;
  Core.ScreenCursor = 0;
  Core.FlightScreenActive = 0;
  Lcd.DoubleHeight = 0;
  // The menu draws itself again even when no key ended the screen.
  Menu.MenuRedraw = 1;
  for (;;) {
    DrawTechnicalMenu();
    bool redraw = false;
    while (!redraw) {
      uint8_t key = kKeyNone;
      while (key == kKeyNone) {
        if (MenuServiceStep()) key = Core.KeyCode;
        if (key == kKeyNone && MenusMustClose()) {
          DrawTechnicalFrame(0);
          return;
        }
      }
      Core.HalfSecondCount = 0;
      DrawTechnicalFrame(0);
      redraw = true;
      switch (key) {
        case kKeyMenu: return;
        case kKeyNext: Core.ScreenCursor = Core.ScreenCursor >= kTechnicalLines - 1 ? 0 : Core.ScreenCursor + 1; break;
        case kKeyPrev: Core.ScreenCursor = Core.ScreenCursor == 0 ? kTechnicalLines - 1 : Core.ScreenCursor - 1; break;
        case kKeySelect:
          if (Core.ScreenCursor == 0) {
            ShowAdcData();
          } else if (Core.ScreenCursor == 1) {
            ShowEngineUnitData();
          } else {
            FactoryClear();
            redraw = false;  // the screen stays as it is
          }
          // The key that closed a display counts as a key of this menu.
          Core.HalfSecondCount = 0;
          if (Core.StopRequest) return;
          break;
        default: break;
      }
    }
  }
}

}  // namespace kelva
