#include "instrument/display/layout.h"

#include "hardware/display.h"
#include "instrument/core/firmware.h"
#include "instrument/core/settings.h"

namespace kelva {

LayoutState Layout;

void ResetLayout() { Layout = LayoutState{}; }

bool ItemShown(int item) {
  uint8_t options = Cfg.E2ItemOptions[item];
  return Core.CurrentPage == 0 ? (options & 0x01) != 0 : (options & 0x10) != 0;
}

uint8_t ItemVariant(int item) {
  uint8_t options = Cfg.E2ItemOptions[item];
  return Core.CurrentPage == 0 ? (options >> 1) & 7 : (options >> 5) & 7;
}

void SetItemVariant(int item, uint8_t variant) {
  uint8_t& options = Cfg.E2ItemOptions[item];
  if (Core.CurrentPage == 0)
    options = static_cast<uint8_t>((options & 0xF1) | ((variant & 7) << 1));
  else
    options = static_cast<uint8_t>((options & 0x1F) | ((variant & 7) << 5));
}

bool LoadItemLocation(int item) {
  if (!ItemShown(item)) return false;
  const TItemLocation& loc = Core.CurrentPage == 0 ? Cfg.E2ItemLocation1[item] : Cfg.E2ItemLocation2[item];
  Layout.ItemColumn = loc.X;
  Layout.ItemX = static_cast<uint16_t>(loc.X * 8);
  Layout.ItemRow = loc.Y;
  return true;
}

bool LoadSecondLocation(int item) {
  if (!ItemShown(item)) return false;
  const TItemLocation& loc = Core.CurrentPage == 0 ? Cfg.E2ItemLocation1[item] : Cfg.E2ItemLocation2[item];
  Layout.ItemColumn2 = loc.X;
  Layout.ItemX2 = static_cast<uint16_t>(loc.X * 8);
  Layout.ItemRow2 = loc.Y;
  return true;
}

void ItemExtent(int /*item*/) {
  Layout.ItemWidth = 0;
  Layout.ItemHeight = 0;
}

void ClampItemLocations() {}

void AddToUpdateList(ItemRoutine routine) {
  if (Layout.UpdateCount < 80) Layout.UpdateList[Layout.UpdateCount++] = routine;
}

void RegisterItemUpdate(int item, ItemRoutine routine) {
  if (ItemShown(item)) AddToUpdateList(routine);
}

void FullRedraw() {
  ClearScreen();
  Lcd.PenOn = 1;
  Lcd.LineWidth = 1;
  Lcd.DoubleHeight = 0;
  Layout.UpdateCount = 0;
  AddToUpdateList(nullptr);
}

}  // namespace kelva
