// The menu commands that start a flight source, and the sensor windows'
// sliders handed to the flight sources as their inputs.
#pragma once

namespace kelva {

// "Replay flight...": asks for the file, loads it and shows the player.
void ReplayFlight1Click();
// "Live from FlightGear...": listens on the default port and shows the
// live data window.
void LiveFromFlightGear1Click();

// Lets replays and live feeds move the sensor windows' sliders.
void ConnectFlightToSensorWindows();

}  // namespace kelva
