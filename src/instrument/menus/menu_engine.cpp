#include "instrument/menus/menu_engine.h"

namespace kelva {

MenuState Menu;

void ResetMenus() { Menu = MenuState{}; }

void RunMainMenu() {}

}  // namespace kelva
