// Commands to the attitude/heading sensor. This program simulates the sensor
// without a command channel, so the commands do nothing; an implementation
// that talks to a real sensor fills them in.
#pragma once

#include <cstdint>

namespace kelva {

enum HeadingReference : int {
  kHeadingNorth = 0,
  kHeadingSouth = 1,
  kHeadingEast = 2,
  kHeadingWest = 3,
};

void SendTiltModeCommand(uint8_t mode);
void SendAttitudeModeCommand();
void SendHeadingReference(int reference);

}  // namespace kelva
