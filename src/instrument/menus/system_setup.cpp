// The system setup menu: the ways into the setup sub-menus, toggle lists and
// setup screens, each followed by the store of what it changed, so that a
// setting reaches the E2 file as soon as its sub-menu is left.
#include "hardware/e2_store.h"
#include "instrument/core/air_data.h"
#include "instrument/core/firmware.h"
#include "instrument/core/settings.h"
#include "instrument/core/settings_store.h"
#include "instrument/display/item_names.h"
#include "instrument/display/layout.h"
#include "instrument/menus/menu_catalogue.h"
#include "instrument/menus/setup_screens.h"

namespace kelva {

namespace {

// E2 fields stored on their own after the toggle lists.
constexpr int kFieldAlarmEnables = 54;
constexpr int kFieldItemOptions = 64;

void OpenModeMenu() {
  RunMenuTable(kModeTable);
  E2StoreAll();
}

void OpenBasicSetup() {
  RunMenuTable(kBasicSetupTable);
  E2StoreAll();
  UpdatePulseFactors();
}

// "Move screen items": every open menu closes and the main loop continues in
// panel design mode with the first item selected.
void EnterDesignMode() {
  Core.DesignMode = 1;
  Menu.LeaveAllMenus = 1;
  Core.MarkedItem = 0xFF;
  Core.SelectedItem = 0;
}

void OpenPrimaryFlightMenu() {
  RunMenuTable(kPrimaryFlightTable);
  E2StoreAll();
}

void OpenEngineMenu() {
  RunMenuTable(kEngineTable);
  E2StoreAll();
  // New channel counts change the sizes of the engine items.
  ClampItemLocations();
}

void OpenRotorMenu() {
  RunMenuTable(kRotorTable);
  E2StoreAll();
  UpdatePulseFactors();
}

void OpenSenderMenu() {
  RunMenuTable(kSenderTable);
  E2StoreAll();
}

void OpenFuelTank1() {
  RunFuelTankSetup(1);
  E2StoreAll();
}

void OpenFuelTank2() {
  RunFuelTankSetup(2);
  E2StoreAll();
}

void OpenCalibrationMenu() {
  RunMenuTable(kCalibrationTable);
  E2StoreAll();
  UpdatePulseFactors();
}

const MenuEntry kSystemEntries[] = {
    {Tx::SysModeUnits, 0, nullptr, &OpenModeMenu, nullptr, nullptr},
    {Tx::SysBasic, 0, nullptr, &OpenBasicSetup, nullptr, nullptr},
    {Tx::SysMoveItems, 0, nullptr, &EnterDesignMode, nullptr, nullptr},
    {Tx::SysEnableItems, 0, nullptr, &RunScreenItemsEnable, nullptr, nullptr},
    {Tx::SysPrimaryFlight, 0, nullptr, &OpenPrimaryFlightMenu, nullptr, nullptr},
    {Tx::SysEngineQuick, 0, nullptr, &RunEngineQuickSelect, nullptr, nullptr},
    {Tx::SysEngineDetail, 0, nullptr, &OpenEngineMenu, nullptr, nullptr},
    {Tx::SysRotor, 0, nullptr, &OpenRotorMenu, nullptr, nullptr},
    {Tx::SysAlarmEnable, 0, nullptr, &RunAlarmEnableSetup, nullptr, nullptr},
    {Tx::SysSender, 0, nullptr, &OpenSenderMenu, nullptr, nullptr},
    {Tx::SysFuelTank1, 0, nullptr, &OpenFuelTank1, nullptr, nullptr},
    {Tx::SysFuelTank2, 0, nullptr, &OpenFuelTank2, nullptr, nullptr},
    {Tx::SysCalibration, 0, nullptr, &OpenCalibrationMenu, nullptr, nullptr},
    {Tx::SysProbeTrouble, 0, nullptr, &ShowEngineUnitRawData, nullptr, nullptr},
    {Tx::SysTechnical, 0, nullptr, &RunTechnicalMenu, nullptr, nullptr},
};
static_assert(sizeof(kSystemEntries) / sizeof(kSystemEntries[0]) == 15, "fourteen entries and the hidden one");

constexpr Tx kAlarmNames[kAlarmNameCount] = {
    Tx::AlarmNameEgt,         Tx::AlarmNameCht,         Tx::AlarmNameOilPressHigh, Tx::AlarmNameOilPressLow,
    Tx::AlarmNameOilTempHigh, Tx::AlarmNameOilTempLow,  Tx::AlarmNameCoolantHigh,  Tx::AlarmNameCoolantLow,
    Tx::AlarmNameFuel1Low,    Tx::AlarmNameFuel2Low,    Tx::AlarmNameBelowVs,      Tx::AlarmNameAboveVne,
    Tx::AlarmNameAltitude,    Tx::AlarmNameIce,         Tx::AlarmNameFuelPressure, Tx::AlarmNameRotorSpeed,
};

}  // namespace

const MenuTable kSystemSetupTable = {kSystemEntries, 14, true, Tx::MenuTitleSystem};

void RunSystemSetup() {
  MenuTable menu = kSystemSetupTable;
  if (Core.StartupKeysHeld) menu.count = 15;
  RunMenuTable(menu);
}

std::string_view AlarmName(int line) {
  return line >= 0 && line < kAlarmNameCount ? Text(kAlarmNames[line]) : std::string_view();
}

void RunScreenItemsEnable() {
  RunToggleList(&ItemName, kNumberOfItems, Cfg.E2ItemOptions, Text(Tx::MenuTitleItemsEnable), 0);
  E2StoreField(kFieldItemOptions, Cfg.E2ItemOptions, kNumberOfItems);
}

void RunAlarmEnableSetup() {
  RunToggleList(&AlarmName, kAlarmNameCount, &Cfg.E2AlarmEnables, Text(Tx::MenuTitleAlarms), 1);
  E2StoreField(kFieldAlarmEnables, &Cfg.E2AlarmEnables, sizeof(Cfg.E2AlarmEnables));
}

}  // namespace kelva
