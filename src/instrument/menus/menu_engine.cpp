/*
 * Runs the instrument's menu and toggle-list loops. Each loop draws its list, then calls
 * MenuServiceStep repeatedly; only a fast pass may deliver a key in Core.KeyCode. Handled keys
 * move the highlight, call an entry's routines or flip toggle data, then reset the idle count and
 * redraw. The Menu state is shared with entry routines: MenuDrawIndex is set before each ShowValue
 * and MenuSelectIndex before each Select, so one routine can serve several lines. The step helpers
 * take their step size from Core.KeyStep.
 */
#include "instrument/menus/menu_engine.h"

#include "hardware/display.h"
#include "instrument/core/air_data.h"
#include "instrument/core/firmware.h"
#include "instrument/menus/flight_functions.h"

namespace kelva {

MenuState Menu;

// Puts every MenuState field back to zero.
void ResetMenus() { Menu = MenuState{}; }

// Serves only as a marker compared by address; Callable keeps RunMenu from ever calling it.
void DirectAdjust() {}

namespace {

constexpr int kVisibleLines = 12;

bool Callable(MenuRoutine routine) { return routine != nullptr && routine != &DirectAdjust; }

// Centres the title on column 20 by subtracting half its length; a 10-character title starts at
// column 15.
void DrawTitle(std::string_view title) {
  Lcd.TextBuffer.assign(title);
  SetTextCursor(static_cast<uint8_t>(20 - Lcd.TextBuffer.size() / 2), 0);
  WriteText();
}

// The caption of an entry: its text filled up with blanks to its width.
ShortString<25> Caption(const MenuEntry& entry) {
  ShortString<25> caption;
  caption.assign(Text(entry.caption));
  while (caption.size() < entry.width && caption.size() < caption.capacity()) caption.push(' ');
  return caption;
}

// Starts drawing a list screen: the title over an empty text layer. Returns
// the number of lines shown.
int BeginListDraw(uint16_t count, std::string_view title) {
  // Clearing the request here means one DrawMenu or DrawToggleList satisfies it.
  Menu.MenuRedraw = 0;
  ClearTextLayer();
  Lcd.DoubleHeight = 1;
  DrawTitle(title);
  return count < kVisibleLines ? count : kVisibleLines;
}

// Next and Prev move the highlight with wrap at both ends; the list scrolls
// only when the highlight would leave the twelve visible lines.
void MoveHighlight(uint8_t key, uint16_t count, int& sel, int& top) {
  if (key == kKeyNext)
    sel = sel < count - 1 ? sel + 1 : 0;
  else
    sel = sel > 0 ? sel - 1 : count - 1;
  top = sel > 11 ? sel - 11 : 0;
}

void DrawMenu(const MenuEntry* table, uint16_t count, bool centred, std::string_view title, int sel, int top) {
  int lines = BeginListDraw(count, title);
  for (int i = 0; i < lines; ++i) {
    int e = top + i;
    const MenuEntry& entry = table[e];
    Menu.MenuDrawIndex = static_cast<uint8_t>(e);
    Lcd.InverseText = (!Menu.MenuEditing && e == sel) ? 1 : 0;
    Lcd.TextBuffer.clear();
    // ShowValue writes into the cleared buffer; its text is copied out before the caption replaces
    // it.
    if (entry.ShowValue) entry.ShowValue();
    Text40 value = Lcd.TextBuffer;
    ShortString<25> caption = Caption(entry);
    uint8_t line = static_cast<uint8_t>(4 + 2 * i);
    if (centred) {
      // The 2 counts the blank placed before the caption and the blank placed after the value; a
      // 10-character caption with a 6-character value starts at column 20 - 9 = 11.
      int column = 20 - static_cast<int>(caption.size() + value.size() + 2) / 2;
      SetTextCursor(static_cast<uint8_t>(column < 0 ? 0 : column), line);
      Lcd.TextBuffer.assign(" ").append(caption.view());
      value.push(' ');
    } else {
      SetTextCursor(0, line);
      Lcd.TextBuffer.assign(caption.view());
    }
    WriteText();
    // With no SetTextCursor between the two writes, the value follows the caption; an empty value
    // skips the second write.
    if (!value.empty()) {
      Lcd.TextBuffer = value;
      Lcd.InverseText = e == sel ? 1 : 0;
      WriteText();
    }
    Lcd.InverseText = 0;
  }
}

void LeaveLevel() {
  Lcd.DoubleHeight = 0;
  Menu.MenuEditing = 0;
}

}  // namespace

// HalfSecondCount is zeroed on each handled key, so this closes menus after more than 200 counts
// without a key.
bool MenusMustClose() { return Core.HalfSecondCount > 200 || Menu.LeaveAllMenus || Core.StopRequest; }

// Each call runs only one kind of step; false tells the caller that KeyCode was not set by this
// call.
bool MenuServiceStep() {
  if (Core.HalfSecondFlag) {
    Core.HalfSecondFlag = 0;
    HalfSecondStep();
    return false;
  }
  FastPass();
  return true;
}

void RunMenu(const MenuEntry* table, uint16_t count, bool centred, std::string_view title) {
  ClearScreen();
  Core.HalfSecondCount = 0;
  Core.FlightScreenActive = 0;
  Menu.MenuEditing = 0;
  int sel = 0;
  int top = 0;
  DrawMenu(table, count, centred, title, sel, top);
  for (;;) {
    // Only a fast pass delivers a key; a half-second update leaves the key
    // code of an earlier pass alone.
    uint8_t key = MenuServiceStep() ? Core.KeyCode : static_cast<uint8_t>(kKeyNone);
    const MenuEntry& entry = table[sel];
    switch (key) {
      case kKeyMenu:
        LeaveLevel();
        return;  // KeyCode stays set: the calling level consumes it
      case kKeySelect:
        // Select while editing only ends edit mode. A Select routine that calls EnterEditMode lets
        // + and - reach the entry's Increase and Decrease.
        if (Menu.MenuEditing) {
          Menu.MenuEditing = 0;
        } else {
          Menu.MenuSelectIndex = static_cast<uint8_t>(sel);
          if (Callable(entry.Select)) entry.Select();
        }
        break;
      case kKeyNext:
      case kKeyPrev:
        Menu.MenuEditing = 0;
        MoveHighlight(key, count, sel, top);
        break;
      case kKeyPlus:
        // Plus and Minus act only on DirectAdjust entries or in edit mode, and only when the entry
        // has the routine.
        if ((entry.Select == &DirectAdjust || Menu.MenuEditing) && entry.Increase) entry.Increase();
        break;
      case kKeyMinus:
        if ((entry.Select == &DirectAdjust || Menu.MenuEditing) && entry.Decrease) entry.Decrease();
        break;
      default:
        break;
    }
    if (key != kKeyNone && Core.KeyCode != kKeyNone) {
      Core.KeyCode = 0;
      Core.HalfSecondCount = 0;
      DrawMenu(table, count, centred, title, sel, top);
    } else if (Menu.MenuRedraw) {
      DrawMenu(table, count, centred, title, sel, top);
    } else if (MenusMustClose()) {
      LeaveLevel();
      return;
    }
  }
}

namespace {

// Draws each name at column 0 and right-aligns its value to end at column 40; an 8-character value
// starts at column 32.
void DrawToggleList(ToggleName names, uint16_t count, void* data, std::string_view title, int mode, int sel,
                    int top) {
  int lines = BeginListDraw(count, title);
  for (int i = 0; i < lines; ++i) {
    int e = top + i;
    uint8_t line = static_cast<uint8_t>(4 + 2 * i);
    Menu.MenuDrawIndex = static_cast<uint8_t>(e);
    Lcd.InverseText = e == sel ? 1 : 0;
    Lcd.TextBuffer.assign(names(e));
    if (mode == 1) Lcd.TextBuffer.append(Text(Tx::ToggleAlarmSuffix));
    SetTextCursor(0, line);
    WriteText();
    std::string_view value;
    if (mode == 0) {
      // Mode 0 reads bits 0 and 4 of each line's byte: 0x01 page 1, 0x10 page 2, both set pages 1
      // and 2.
      switch (static_cast<uint8_t*>(data)[e] & 0x11) {
        case 0x00: value = Text(Tx::ToggleNoDisplay); break;
        case 0x01: value = Text(Tx::TogglePage1); break;
        case 0x10: value = Text(Tx::TogglePage2); break;
        default: value = Text(Tx::TogglePage12); break;
      }
    } else {
      value = ((*static_cast<uint16_t*>(data) >> e) & 1) ? Text(Tx::ToggleEnabled) : Text(Tx::ToggleDisabled);
    }
    Lcd.TextBuffer.assign(value);
    SetTextCursor(static_cast<uint8_t>(40 - Lcd.TextBuffer.size()), line);
    WriteText();
    Lcd.InverseText = 0;
  }
}

}  // namespace

void RunToggleList(ToggleName names, uint16_t count, void* data, std::string_view title, int mode) {
  ClearScreen();
  Core.HalfSecondCount = 0;
  int sel = 0;
  int top = 0;
  DrawToggleList(names, count, data, title, mode, sel, top);
  for (;;) {
    uint8_t key = MenuServiceStep() ? Core.KeyCode : static_cast<uint8_t>(kKeyNone);
    switch (key) {
      case kKeyMenu:
        // KeyCode is left set for the calling level.
        Lcd.DoubleHeight = 0;
        return;
      // Select changes only the highlighted line's data; in mode 1 it flips bit sel of the word.
      case kKeySelect:
        if (mode == 0) {
          uint8_t& options = static_cast<uint8_t*>(data)[sel];
          uint8_t next;
          switch (options & 0x11) {
            case 0x00: next = 0x01; break;
            case 0x01: next = 0x10; break;
            case 0x10: next = 0x11; break;
            default: next = 0x00; break;
          }
          // Only bits 0 and 4 change. For example, 0x25 holds 0x01, so it moves to page 2 and
          // becomes 0x24 | 0x10 = 0x34.
          options = static_cast<uint8_t>((options & 0xEE) | next);
        } else {
          *static_cast<uint16_t*>(data) ^= static_cast<uint16_t>(1u << sel);
        }
        break;
      case kKeyNext:
      case kKeyPrev:
        MoveHighlight(key, count, sel, top);
        break;
      default:
        break;
    }
    // Unlike RunMenu, any key redraws, including keys this list ignores, and the code is always
    // consumed here.
    if (key != kKeyNone || Menu.MenuRedraw) {
      Core.KeyCode = 0;
      Core.HalfSecondCount = 0;
      DrawToggleList(names, count, data, title, mode, sel, top);
    } else if (MenusMustClose()) {
      Lcd.DoubleHeight = 0;
      return;
    }
  }
}

void EnterEditMode() { Menu.MenuEditing = 1; }

// Adds the held-key step, jumps to wrapTo past max, then truncates toward zero to a multiple of
// the step. With step 5, 7 becomes 12 and then 10; 98 with max 100 wraps to wrapTo. wrapTo is
// truncated too, so 1 becomes 0.
int32_t StepUpWrap(int32_t value, int32_t max, int32_t wrapTo) {
  int32_t step = Core.KeyStep ? Core.KeyStep : 1;
  int32_t n = value + step;
  if (n > max) n = wrapTo;
  return (n / step) * step;
}

// With step 5 and min 0, 12 becomes 7 and then 5; 3 becomes -2 and wraps to wrapTo.
int32_t StepDownWrap(int32_t value, int32_t min, int32_t wrapTo) {
  int32_t step = Core.KeyStep ? Core.KeyStep : 1;
  int32_t n = value - step;
  if (n < min) n = wrapTo;
  return (n / step) * step;
}

// Acts on the key in Core.KeyCode: Minus wraps from below min to max, Plus from above max to min,
// and other keys change nothing.
void AdjustByteByKey(uint8_t& variable, uint8_t min, uint8_t max) {
  if (Core.KeyCode == kKeyMinus)
    variable = static_cast<uint8_t>(StepDownWrap(variable, min, max));
  else if (Core.KeyCode == kKeyPlus)
    variable = static_cast<uint8_t>(StepUpWrap(variable, max, min));
}

void AdjustWordByKey(uint16_t& variable, uint16_t min, uint16_t max) {
  if (Core.KeyCode == kKeyMinus)
    variable = static_cast<uint16_t>(StepDownWrap(variable, min, max));
  else if (Core.KeyCode == kKeyPlus)
    variable = static_cast<uint16_t>(StepUpWrap(variable, max, min));
}

// Runs a fast pass on every turn, plus a half-second update when due. It returns on any nonzero
// KeyCode, including one set before the call.
void WaitForKey() {
  for (;;) {
    FastPass();
    if (Core.HalfSecondFlag) {
      HalfSecondStep();
      Core.HalfSecondFlag = 0;
    }
    if (Core.KeyCode != 0 || Core.StopRequest) return;
  }
}

// Ignores the idle time-out; only StopRequest ends the wait without a key.
uint8_t WaitScreenKey() {
  for (;;) {
    if (MenuServiceStep() && Core.KeyCode != kKeyNone) return Core.KeyCode;
    if (Core.StopRequest) return kKeyNone;
  }
}

// On the ground it returns false and draws nothing. In flight the key that ends the wait stays in
// KeyCode.
bool RefuseInFlight() {
  if (!Core.InFlight) return false;
  ClearTextLayer();
  WriteTextAt(10, 3, Text(Tx::RefuseNotAvailable));
  WriteTextAt(10, 5, Text(Tx::RefuseInFlight));
  WaitForKey();
  return true;
}

}  // namespace kelva
