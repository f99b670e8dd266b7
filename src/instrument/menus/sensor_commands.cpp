#include "instrument/menus/sensor_commands.h"

namespace kelva {

void SendTiltModeCommand(uint8_t) {}
void SendAttitudeModeCommand() {}
void SendHeadingReference(int) {}

}  // namespace kelva
