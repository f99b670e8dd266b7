// The panel design mode of the main loop: the bezel keys pick an item of the
// current page, move it and step its variant; the selected item carries a
// crossed rectangle and its name.
#pragma once

#include <cstdint>

namespace kelva {

// One step of design mode in the fast loop.
void DesignStep();
// Draws the selection mark of an item and reports its position.
void ShowItemMarker(uint8_t item);

// The panel designer window shows the marked item's position (page 0 or 1,
// horizontal and vertical pixels). The window installs this call; without it
// the position is not shown anywhere.
using DesignPositionSink = void (*)(int page, int horizontal, int vertical);
void SetDesignPositionSink(DesignPositionSink sink);

}  // namespace kelva
