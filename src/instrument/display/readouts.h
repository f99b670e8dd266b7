// The numeric readouts and unit words of the flight pages.
#pragma once

namespace kelva {

// The Local pressure (QNH) readout, redrawn when QNH changes.
void DrawQnh();

}  // namespace kelva
