/*
 * Senders write values into the single Mailbox and set arrival flags to 1 or raise counters. A
 * later post overwrites a value not yet taken; it is not queued. Whole attitude and heading
 * records go through the single-value posts, so they set those values' flags too.
 */
#include "hardware/sensor_mailbox.h"

#include <cstring>

namespace kelva {

SensorMailboxState Mailbox;

void ResetSensorMailbox() { Mailbox = SensorMailboxState{}; }

void PostAttitude(int32_t pitch, int32_t bank) {
  Mailbox.AttitudePitch = pitch;
  Mailbox.AttitudeBank = bank;
  Mailbox.AttitudeArrived = 1;
}

void PostTurnRate(int32_t turnRate) {
  Mailbox.AttitudeTurnRate = turnRate;
  Mailbox.TurnRateArrived = 1;
}

void PostSlip(int32_t slip) {
  Mailbox.AttitudeSlip = slip;
  Mailbox.SlipArrived = 1;
}

void PostHeading(int32_t heading) {
  Mailbox.AttitudeHeading = heading;
  Mailbox.HeadingArrived = 1;
}

void PostAttitudeSwitchPress() { ++Mailbox.AttitudeSwitchPresses; }

void PostAttitudeRecord(int32_t pitch, int32_t bank, int32_t slip, int32_t heading, int32_t turnRate,
                        uint8_t status) {
  PostAttitude(pitch, bank);
  PostSlip(slip);
  PostHeading(heading);
  PostTurnRate(turnRate);
  Mailbox.AttitudeStatus = status;
  // The count stops at 255, so it never wraps back to 0.
  if (Mailbox.AttitudeRecordsArrived < 255) ++Mailbox.AttitudeRecordsArrived;
}

void PostHeadingRecord(int32_t heading) {
  PostHeading(heading);
  if (Mailbox.HeadingRecordsArrived < 255) ++Mailbox.HeadingRecordsArrived;
}

void PostGForce(uint16_t gForce) {
  Mailbox.GForce = gForce;
  Mailbox.GForceArrived = 1;
}

bool PostMasterRecord(uint8_t subType, const uint8_t* data) {
  uint8_t* record = nullptr;
  std::size_t size = 0;
  uint8_t* arrived = nullptr;
  // Picks the target buffer and its flag by sub-type. The copy length is that buffer's size (17,
  // 24 or 28 bytes), so data must hold at least that many bytes.
  switch (subType) {
    case 0:
      record = Mailbox.MasterFlightData, size = sizeof Mailbox.MasterFlightData;
      arrived = &Mailbox.MasterFlightArrived;
      break;
    case 1:
      record = Mailbox.MasterTemps, size = sizeof Mailbox.MasterTemps;
      arrived = &Mailbox.MasterTempsArrived;
      break;
    case 2:
      record = Mailbox.MasterEngineData, size = sizeof Mailbox.MasterEngineData;
      arrived = &Mailbox.MasterEngineArrived;
      break;
    default:
      return false;
  }
  std::memcpy(record, data, size);
  *arrived = 1;
  return true;
}

}  // namespace kelva
