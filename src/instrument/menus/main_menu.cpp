#include "instrument/menus/menu_engine.h"

namespace kelva {

void RunMainMenu() {}

}  // namespace kelva
