// The table-driven menu engine of the instrument.
#pragma once

#include <cstdint>

namespace kelva {

struct MenuState {
  uint8_t MenuEditing = 0;
  uint8_t MenuRedraw = 0;
  uint8_t LeaveAllMenus = 0;
  uint8_t MenuDrawIndex = 0;
  uint8_t MenuSelectIndex = 0;
};
extern MenuState Menu;

void ResetMenus();

// Opens the pilot's main menu (Menu key on the flight pages) and returns when
// it is left.
void RunMainMenu();

}  // namespace kelva
