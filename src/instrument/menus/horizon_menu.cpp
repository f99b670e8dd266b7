// "Horizon setup": the attitude sensor's factors, mode and inclination, the
// turn rate source and the slip indicator's zero.
#include <cstdint>

#include "instrument/core/air_data.h"
#include "instrument/display/flight_items.h"
#include "instrument/menus/menu_catalogue.h"
#include "instrument/menus/menu_values.h"
#include "instrument/menus/sensor_commands.h"
#include "instrument/menus/setup_screens.h"

namespace kelva {

using namespace menus;

void SetSlipZero() {
  if (!Air.AttitudeSensorOn) return;
  int32_t slip = Air.AttitudeSlip;
  if (slip > INT8_MAX) slip = INT8_MAX;
  if (slip < INT8_MIN) slip = INT8_MIN;
  FlightItems.SlipOffset = static_cast<int8_t>(slip);
}

namespace {

// Bit of the attitude sensor's status byte set in "Mattitude" mode.
constexpr uint8_t kStatusMattitude = 0x08;

void ShowAttitudeMode() { Put(Air.AttitudeStatus & kStatusMattitude ? Tx::AttitudeMattitude : Tx::AttitudeImu); }
void ShowTurnSource() { Put(FlightItems.TurnSource < 2 ? Tx::TurnSourceBank : Tx::TurnSourceGyro); }

// A centred menu line is the caption as it stands, then the value straight
// after it.
const MenuEntry kHorizonEntries[] = {
    {Tx::HorizonBump, 0, nullptr, &ChooseBumpFactor, nullptr, nullptr},
    {Tx::HorizonSlew, 0, nullptr, &ChooseSlewFactor, nullptr, nullptr},
    {Tx::HorizonAttitudeMode, 0, &ShowAttitudeMode, &SendAttitudeModeCommand, nullptr, nullptr},
    {Tx::HorizonInclination, 0, nullptr, &MeasureInclination, nullptr, nullptr},
    // The turn rate source is chosen in the sensor, which this program does
    // not command: Select only redraws.
    {Tx::HorizonTurnRate, 0, &ShowTurnSource, nullptr, nullptr, nullptr},
    {Tx::HorizonSlipZero, 0, nullptr, &SetSlipZero, nullptr, nullptr},
};

}  // namespace

const MenuTable kHorizonTable = {kHorizonEntries, 6, true, Tx::MenuTitleHorizon};

}  // namespace kelva
