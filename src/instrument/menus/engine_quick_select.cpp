// Engine type quick select: a list of engines whose recommended engine
// monitor settings and engine item layout are installed on one page after a
// confirmation and the page question. Also the page question itself and the
// key wait the setup screens share.
#include <cstring>

#include "hardware/display.h"
#include "hardware/e2_store.h"
#include "hardware/host_port.h"
#include "instrument/core/air_data.h"
#include "instrument/core/firmware.h"
#include "instrument/core/settings.h"
#include "instrument/core/settings_store.h"
#include "instrument/display/layout.h"
#include "instrument/menus/engine_presets.h"
#include "instrument/menus/menu_engine.h"
#include "instrument/menus/setup_screen_parts.h"
#include "instrument/menus/setup_screens.h"

namespace kelva {

bool AskTargetPage(int& page) {
  ClearTextLayer();
  Lcd.DoubleHeight = 1;
  WriteTextAt(11, 5, Text(Tx::TargetPageTitle));
  WriteTextAt(11, 7, Text(Tx::TargetPagePlus));
  WriteTextAt(11, 9, Text(Tx::TargetPageMinus));
  WriteTextAt(11, 11, Text(Tx::TargetPageCancel));
  switch (WaitScreenKey()) {
    case kKeyPlus: page = 1; return true;
    case kKeyMinus: page = 2; return true;
    default: return false;
  }
}

namespace {

uint8_t ChoiceLine() { return static_cast<uint8_t>(4 + 2 * Core.ScreenCursor); }

void DrawChoiceFrame(uint8_t pen) {
  Lcd.PenOn = pen;
  DrawFieldFrame(ChoiceLine(), 1, 38);
}

void DrawChoices() {
  ClearTextLayer();
  WriteTextAt(11, 0, Text(Tx::QuickSelectTitle));
  for (int choice = 0; choice < kEngineChoiceCount; ++choice)
    WriteTextAt(2, static_cast<uint8_t>(4 + 2 * choice), Text(EngineChoiceName(choice)));
  DrawChoiceFrame(1);
}

// "Do you want to set engine monitoring ..."; true after +.
bool ConfirmEngine(int choice) {
  ClearTextLayer();
  WriteTextAt(0, 4, Text(Tx::QuickAskSet));
  WriteTextAt(0, 6, Text(Tx::QuickAskRecommended));
  Lcd.TextBuffer.assign(Text(Tx::QuickAskThe)).append(Text(EngineChoiceName(choice))).append(Text(Tx::QuickAskEngine));
  SetTextCursor(0, 8);
  WriteText();
  WriteTextAt(0, 12, Text(Tx::QuickAskPlusMinus));
  WriteTextAt(0, 28, Text(Tx::QuickAskNote));
  return WaitScreenKey() == kKeyPlus;
}

void ApplyEnginePreset(int choice, int page) {
  const EnginePreset& preset = EnginePresetFor(choice, page);
  if (preset.flag) {
    int at = 0;
    for (int field = kEngineSettingsFirstField; field <= kEngineSettingsLastField; ++field) {
      const int length = E2FieldTable[field].length;
      std::memcpy(FieldBytes(Cfg, field), preset.settings + at, length);
      at += length;
    }
    // The rev counter pulses are part of the block: the RPM must follow at once.
    UpdatePulseFactors();
  }
  ApplyLayoutScript(preset.script, page - 1);
  Host().PumpMessages();
  ClampItemLocations();
  E2StoreAll();
}

// Chooses an engine; the choice in ScreenCursor once Select was pressed.
// False when the list was left (Menu, idle time-out, program closing).
bool ChooseEngine() {
  Core.ScreenCursor = 0;
  for (;;) {
    DrawChoices();
    uint8_t key = kKeyNone;
    while (key == kKeyNone) {
      if (MenuServiceStep()) key = Core.KeyCode;
      if (key == kKeyNone && MenusMustClose()) {
        DrawChoiceFrame(0);
        return false;
      }
    }
    Core.HalfSecondCount = 0;
    DrawChoiceFrame(0);
    switch (key) {
      case kKeyMenu: return false;
      case kKeySelect: return true;
      case kKeyNext:
        Core.ScreenCursor = Core.ScreenCursor >= kEngineChoiceCount - 1 ? 0 : Core.ScreenCursor + 1;
        break;
      case kKeyPrev:
        Core.ScreenCursor = Core.ScreenCursor == 0 ? kEngineChoiceCount - 1 : Core.ScreenCursor - 1;
        break;
      default: break;  // the list is drawn again with its frame
    }
  }
}

}  // namespace

void RunEngineQuickSelect() {
  Lcd.DoubleHeight = 1;
  if (ChooseEngine()) {
    const int choice = Core.ScreenCursor;
    int page = 0;
    if (ConfirmEngine(choice) && AskTargetPage(page)) ApplyEnginePreset(choice, page);
  }
  // The menu draws itself again even when no key ended the screen.
  Menu.MenuRedraw = 1;
}

}  // namespace kelva
