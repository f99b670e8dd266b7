/*
 * Hands sensor records on to the mailbox: master records with their sub-type as received, attitude
 * and heading records unpacked from little-endian words and bytes at fixed offsets.
 */
#include "link/link_records.h"

#include "common/little_endian.h"
#include "hardware/sensor_mailbox.h"

namespace kelva {

void TakeMasterRecord(uint8_t sub, const uint8_t* data) { PostMasterRecord(sub, data); }

void TakeAttitudeRecord(const uint8_t* d) {
  PostAttitudeRecord(static_cast<int16_t>(ReadLe16(d + 3)), static_cast<int16_t>(ReadLe16(d + 1)),
                     static_cast<int8_t>(d[7]), ReadLe16(d + 11), static_cast<int16_t>(ReadLe16(d + 15)), d[10]);
}

void TakeHeadingRecord(const uint8_t* d) { PostHeadingRecord(ReadLe16(d)); }

}  // namespace kelva
