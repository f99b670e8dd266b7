// "Compass setup" and the "Horizon and Compass setup" menu that leads to it
// and to the horizon setup.
#include <cstdint>

#include "hardware/e2_store.h"
#include "instrument/core/settings.h"
#include "instrument/core/settings_store.h"
#include "instrument/menus/menu_catalogue.h"
#include "instrument/menus/menu_values.h"
#include "instrument/menus/sensor_commands.h"
#include "instrument/menus/setup_screens.h"

namespace kelva {

using namespace menus;

// Menu state kept outside the stored settings: the tilt compensation mode lives here rather than
// in Cfg, and the compass menu reads and writes it.
MenuCatalogueState MenuCatalogue;

// Replaces the whole state with a value-initialised one, so TiltMode becomes 0, which ShowTiltMode
// displays as "2D".
void ResetMenuCatalogue() { MenuCatalogue = MenuCatalogueState{}; }

namespace {

constexpr uint8_t kCaptionWidth = 25;
// Local variation is held within -180..180 degrees by the two step functions below.
constexpr int16_t kVariationLimit = 180;

// " Local Variation:" in degrees, east negative: shown as 5E, 0W, 12W.
void ShowVariation() {
  int16_t variation = Cfg.E2LocalVariation;
  // The magnitude is widened to int32_t before negating, and the sign picks the suffix: -5 shows
  // as "5E", while 0 and 12 show as "0W" and "12W".
  PutNumber(variation < 0 ? -static_cast<int32_t>(variation) : variation);
  Put(variation < 0 ? Tx::VariationEast : Tx::VariationWest);
}
void VariationUp() {
  int16_t& v = Cfg.E2LocalVariation;
  // Anything at 179 or above lands on 180, so 180 stays put and a stored value past the limit is
  // pulled back to it rather than stepped further.
  v = v >= kVariationLimit - 1 ? kVariationLimit : static_cast<int16_t>(v + 1);
}
void VariationDown() {
  int16_t& v = Cfg.E2LocalVariation;
  // Mirror of VariationUp: -179 and below land on -180.
  v = v <= -kVariationLimit + 1 ? -kVariationLimit : static_cast<int16_t>(v - 1);
}

// " Tilt compensation mode:" 1 "2D", 2 "3D Accel.", 3 "3D Gyro".
void ShowTiltMode() {
  // Only codes 2 and 3 have their own text; 1, 0 and any other code fall to "2D".
  switch (MenuCatalogue.TiltMode) {
    case 2: Put(Tx::Tilt3dAccel); break;
    case 3: Put(Tx::Tilt3dGyro); break;
    default: Put(Tx::Tilt2d); break;
  }
}
void NextTiltMode() {
  MenuCatalogue.TiltMode = CycleCode(MenuCatalogue.TiltMode, 1, 3);
  // The new mode is sent to the sensor on every press, not only when the menu closes.
  SendTiltModeCommand(MenuCatalogue.TiltMode);
}

void SetNorth() { SendHeadingReference(kHeadingNorth); }
void SetSouth() { SendHeadingReference(kHeadingSouth); }
void SetEast() { SendHeadingReference(kHeadingEast); }
void SetWest() { SendHeadingReference(kHeadingWest); }

// Nine entries, matching the count given in kCompassTable; the last six have no value display and
// act only on Enter.
const MenuEntry kCompassEntries[] = {
    BitEntry<kOptTrueHeading, Tx::HeadingTrue, Tx::HeadingMagnetic>::Entry(Tx::CompassHeadingMode, kCaptionWidth),
    {Tx::CompassVariation, kCaptionWidth, &ShowVariation, &EnterEditMode, &VariationUp, &VariationDown},
    {Tx::CompassTilt, kCaptionWidth, &ShowTiltMode, &NextTiltMode, nullptr, nullptr},
    {Tx::CompassDeviation, kCaptionWidth, nullptr, &RunDeviationCompensation, nullptr, nullptr},
    {Tx::CompassClearDeviation, 0, nullptr, &ClearDeviation, nullptr, nullptr},
    {Tx::CompassSetNorth, 0, nullptr, &SetNorth, nullptr, nullptr},
    {Tx::CompassSetSouth, 0, nullptr, &SetSouth, nullptr, nullptr},
    {Tx::CompassSetEast, 0, nullptr, &SetEast, nullptr, nullptr},
    {Tx::CompassSetWest, 0, nullptr, &SetWest, nullptr, nullptr},
};

void OpenHorizonSetup() { RunMenuTable(kHorizonTable); }

void OpenCompassSetup() {
  RunMenuTable(kCompassTable);
  // The settings are stored once the compass menu returns, so the heading mode and variation
  // persist; the horizon path does no store here.
  E2StoreAll();
}

const MenuEntry kHorizonCompassEntries[] = {
    {Tx::HorizonItems, 0, nullptr, &OpenHorizonSetup, nullptr, nullptr},
    {Tx::CompassItems, 0, nullptr, &OpenCompassSetup, nullptr, nullptr},
};

}  // namespace

// The entry count must match the length of kCompassEntries.
const MenuTable kCompassTable = {kCompassEntries, 9, false, Tx::MenuTitleCompass};
const MenuTable kHorizonCompassTable = {kHorizonCompassEntries, 2, true, Tx::MenuTitleHorizonCompass};

void RunHorizonCompassSetup() { RunMenuTable(kHorizonCompassTable); }

}  // namespace kelva
