// The instrument application's entry, the host calls it once when the user
// switches the instrument on. It runs the power-on sequence and then the main
// loop, and returns only after StopRequest was set.
#pragma once

namespace kelva {

void FirmwareMain();
// Installs the routines through which the core reaches the layers above it
// (the page redraw). The host calls it once before anything runs.
void ConnectInstrumentLayers();
// The fast loop of the flight pages, until the next half second.
void RunUntilHalfSecond();
// Lets every item on the update list redraw what changed.
void PeriodicItemRefresh();

}  // namespace kelva
