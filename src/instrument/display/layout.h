// The screen item model: 79 numbered items placed per page in the item
// tables of the settings, their extents, the update list of the shown items
// and the full redraw that composes a page.
#pragma once

#include <cstdint>

namespace kelva {

using ItemRoutine = void (*)();

struct LayoutState {
  // Placement of the item being drawn (current page).
  uint16_t ItemColumn = 0;
  uint16_t ItemX = 0;
  uint8_t ItemRow = 0;
  // Second placement set (tank gauges).
  uint16_t ItemColumn2 = 0;
  uint16_t ItemX2 = 0;
  uint8_t ItemRow2 = 0;
  // Extent of the last ItemExtent call.
  uint8_t ItemWidth = 0;
  uint16_t ItemHeight = 0;
  // Update routines of the shown items, ended by an empty entry.
  ItemRoutine UpdateList[80] = {};
  uint8_t UpdateCount = 0;
};
extern LayoutState Layout;

void ResetLayout();

bool ItemShown(int item);
uint8_t ItemVariant(int item);
void SetItemVariant(int item, uint8_t variant);
bool LoadItemLocation(int item);
bool LoadSecondLocation(int item);
void ItemExtent(int item);
void ClampItemLocations();
void AddToUpdateList(ItemRoutine routine);
void RegisterItemUpdate(int item, ItemRoutine routine);
void FullRedraw();

}  // namespace kelva
