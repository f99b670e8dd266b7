// The sensor records that arrive over the link, posted in the sensor mailbox
// for the instrument's processing step to take over: one function per
// record kind.
#pragma once

#include <cstdint>

namespace kelva {

// Dual-panel master data (packet type 1); `sub` 0 flight data (17 bytes),
// 1 thermocouples (24 bytes), 2 engine data (28 bytes); `data` is the
// record after its sub-type byte. Other sub-types are ignored.
void TakeMasterRecord(uint8_t sub, const uint8_t* data);
// Attitude record (packet type 55); `d` is the packet after its type byte.
void TakeAttitudeRecord(const uint8_t* d);
// Heading record (packet type 50); `d` is the packet after its type byte.
void TakeHeadingRecord(const uint8_t* d);

}  // namespace kelva
