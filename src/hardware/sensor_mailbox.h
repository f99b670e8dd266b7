// The records the instrument receives from its sensors and from a master
// panel, whoever sends them: the sensor simulator windows, the serial link or
// a flight replay. A sender posts a record here; the application takes it
// over in its own processing step (ProcessEngineData), as the instrument's
// receive buffers would hold it until the main loop looks.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kelva {

struct SensorMailboxState {
  // Engine data unit records, type byte first; the application clears the
  // type byte when it has taken a record over.
  uint8_t EngineRecord1[5] = {};   // fuel flow pulses
  uint8_t EngineRecord2[23] = {};  // thermocouples 1..4 and the engine inputs
  uint8_t EngineRecord3[3] = {};   // rev counter period
  uint8_t EngineRecord4[9] = {};   // thermocouples 5..8
  uint8_t EngineRecord5[13] = {};  // thermocouples 9..12, fuel level 2, manifold pressure

  // Dual-panel master records (flight data, temperatures, engine data) with
  // their arrival flags.
  uint8_t MasterFlightData[17] = {};
  uint8_t MasterTemps[24] = {};
  uint8_t MasterEngineData[28] = {};
  uint8_t MasterFlightArrived = 0;
  uint8_t MasterTempsArrived = 0;
  uint8_t MasterEngineArrived = 0;

  // Attitude/heading sensor values, each with its arrival flag.
  int32_t AttitudePitch = 0;
  int32_t AttitudeBank = 0;
  uint8_t AttitudeArrived = 0;  // pitch and bank, which come together
  int32_t AttitudeTurnRate = 0;
  uint8_t TurnRateArrived = 0;
  int32_t AttitudeSlip = 0;
  uint8_t SlipArrived = 0;
  int32_t AttitudeHeading = 0;
  uint8_t HeadingArrived = 0;
  // Presses of the sensor's on/off switch not yet taken over.
  uint8_t AttitudeSwitchPresses = 0;
  // Whole records of a real sensor over the link (attitude records carry
  // pitch, bank, slip, heading, turn rate and a status; heading records the
  // heading only), counted until taken over.
  uint8_t AttitudeStatus = 0;
  uint8_t AttitudeRecordsArrived = 0;
  uint8_t HeadingRecordsArrived = 0;

  // G-force from the engine data unit, 8.8 fixed point.
  uint16_t GForce = 0;
  uint8_t GForceArrived = 0;
};
extern SensorMailboxState Mailbox;

void ResetSensorMailbox();

void PostAttitude(int32_t pitch, int32_t bank);
void PostTurnRate(int32_t turnRate);
void PostSlip(int32_t slip);
void PostHeading(int32_t heading);
void PostAttitudeSwitchPress();
// A real sensor's attitude record and heading record.
void PostAttitudeRecord(int32_t pitch, int32_t bank, int32_t slip, int32_t heading, int32_t turnRate,
                        uint8_t status);
void PostHeadingRecord(int32_t heading);
void PostGForce(uint16_t gForce);
// A master record of sub-type 0 (flight data, 17 bytes), 1 (temperatures, 24
// bytes) or 2 (engine data, 28 bytes): `data` holds at least the record's
// size. False, and nothing posted, for another sub-type.
bool PostMasterRecord(uint8_t subType, const uint8_t* data);

}  // namespace kelva
