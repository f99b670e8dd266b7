// The instrument's menus: the pilot's main menu, the system setup with its
// sub-menus and toggle lists, and the horizon and compass menus. Each menu is
// a constant table of entries run by RunMenu; the routine that opens a
// sub-menu also stores the settings the sub-menu changed.
#pragma once

#include <cstdint>

#include "instrument/menus/menu_engine.h"
#include "text/texts.h"

namespace kelva {

// A menu as RunMenu takes it.
struct MenuTable {
  const MenuEntry* entries;
  uint16_t count;
  bool centred;
  Tx title;
};

void RunMenuTable(const MenuTable& menu);

extern const MenuTable kMainMenuTable;
extern const MenuTable kSystemSetupTable;  // 14 entries; RunSystemSetup adds the 15th
extern const MenuTable kBasicSetupTable;
extern const MenuTable kCalibrationTable;
extern const MenuTable kSenderTable;
extern const MenuTable kModeTable;
extern const MenuTable kEngineTable;
extern const MenuTable kPrimaryFlightTable;
extern const MenuTable kRotorTable;
extern const MenuTable kCompassTable;
extern const MenuTable kHorizonTable;
extern const MenuTable kHorizonCompassTable;

// The system setup menu: "Technical items" is offered only when + and - were
// held together during the start-up wait.
void RunSystemSetup();
void RunHorizonCompassSetup();
// "Set Slip zero": the slip indicator's zero moves to the present slip.
void SetSlipZero();

// The two toggle lists, each followed by the store of its one field.
void RunScreenItemsEnable();
void RunAlarmEnableSetup();
constexpr int kAlarmNameCount = 16;
std::string_view AlarmName(int line);

// Working-memory state of the menus (lost at power-off).
struct MenuCatalogueState {
  // Tilt compensation mode of the attitude/heading sensor: 2 "3D Accel.",
  // 3 "3D Gyro", any other value "2D".
  uint8_t TiltMode = 0;
};
extern MenuCatalogueState MenuCatalogue;

void ResetMenuCatalogue();

}  // namespace kelva
