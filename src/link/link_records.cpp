#include "link/link_records.h"

#include <cstring>

#include "common/little_endian.h"
#include "instrument/core/air_data.h"
#include "instrument/core/firmware.h"

namespace kelva {

void TakeMasterRecord(uint8_t sub, const uint8_t* data) {
  switch (sub) {
    case 0:
      std::memcpy(Air.MasterFlightData, data, sizeof Air.MasterFlightData);
      Air.MasterFlightArrived = 1;
      break;
    case 1:
      std::memcpy(Air.MasterTemps, data, sizeof Air.MasterTemps);
      Air.MasterTempsArrived = 1;
      break;
    case 2:
      std::memcpy(Air.MasterEngineData, data, sizeof Air.MasterEngineData);
      Air.MasterEngineArrived = 1;
      break;
    default:
      break;
  }
}

void TakeAttitudeRecord(const uint8_t* d) {
  Air.AttitudeBank = static_cast<int16_t>(ReadLe16(d + 1));
  Air.AttitudePitch = static_cast<int16_t>(ReadLe16(d + 3));
  Air.AttitudeSlip = static_cast<int8_t>(d[7]);
  Air.AttitudeStatus = d[10];
  Air.AttitudeHeading = ReadLe16(d + 11);
  Air.AttitudeTurnRate = static_cast<int16_t>(ReadLe16(d + 15));
  Air.NewAttitudeData = 1;
  Air.AttitudeSensorOn = 1;
  Air.AttitudeDataTimer = 50;
  ++Air.HeadingRecordCount;
  Core.HalfSecondFlag = 1;
}

void TakeHeadingRecord(const uint8_t* d) {
  Air.AttitudeHeading = ReadLe16(d);
  ++Air.HeadingRecordCount;
  Core.HalfSecondFlag = 1;
}

}  // namespace kelva
