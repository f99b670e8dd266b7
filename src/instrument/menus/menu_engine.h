// The table-driven menu engine of the instrument: RunMenu draws a title and up
// to twelve entry lines in double-height text, moves an inverse highlight with
// Next and Prev and calls the routines each entry carries; RunToggleList runs
// the lists whose every line is one on/off or page choice. While they wait for
// keys they keep the instrument measuring (fast passes and half-second
// updates).
#pragma once

#include <cstdint>
#include <string_view>

#include "text/texts.h"

namespace kelva {

using MenuRoutine = void (*)();

// Select marker of entries whose + and - act at once, without edit mode.
void DirectAdjust();

struct MenuEntry {
  Tx caption;          // Tx::Empty for an empty caption
  uint8_t width;       // the caption is filled up with blanks to this width
  MenuRoutine ShowValue;
  MenuRoutine Select;  // or DirectAdjust
  MenuRoutine Increase;
  MenuRoutine Decrease;
};

struct MenuState {
  uint8_t MenuEditing = 0;
  uint8_t MenuRedraw = 0;
  uint8_t LeaveAllMenus = 0;
  uint8_t MenuDrawIndex = 0;
  uint8_t MenuSelectIndex = 0;
};
extern MenuState Menu;

void ResetMenus();

void RunMenu(const MenuEntry* table, uint16_t count, bool centred, std::string_view title);

// Toggle lists: mode 0 = page choice over one option byte per line; mode 1 =
// enable bits of one 16-bit word (bit i for line i).
using ToggleName = std::string_view (*)(int line);
void RunToggleList(ToggleName names, uint16_t count, void* data, std::string_view title, int mode);

void EnterEditMode();
int32_t StepUpWrap(int32_t value, int32_t max, int32_t wrapTo);
int32_t StepDownWrap(int32_t value, int32_t min, int32_t wrapTo);
void AdjustByteByKey(uint8_t& variable, uint8_t min, uint8_t max);
void AdjustWordByKey(uint16_t& variable, uint16_t min, uint16_t max);
// One service step: a half-second update when its flag is set, otherwise a
// fast pass. Returns true when a fast pass ran (KeyCode is then this pass's
// key event).
bool MenuServiceStep();
// Waits until a key is pressed (KeyCode stays set for the caller) or the
// program is closing.
void WaitForKey();
// Runs service steps until a key arrives and returns its code; 0 when the
// program is closing. The wait of the setup screens.
uint8_t WaitScreenKey();
// True after showing the in-flight refusal and waiting for a key.
bool RefuseInFlight();
// True while every open menu and screen must return at once: the idle
// time-out, "Move screen items", or the program closing.
bool MenusMustClose();

// Opens the pilot's main menu (Menu key on the flight pages).
void RunMainMenu();

}  // namespace kelva
