// The screen item model: 79 numbered items placed per page in the item
// tables of the settings, their extents, the update list of the shown items
// and the full redraw that composes a page.
#pragma once

#include <cstdint>

#include "instrument/core/item_options.h"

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

// Placement of a shown item into ItemColumn/ItemX/ItemRow (the second set for
// LoadSecondLocation); false and nothing changed when it is not shown.
bool LoadItemLocation(int item);
bool LoadSecondLocation(int item);
// ItemWidth and ItemHeight of an item with its variant on the current page;
// computes only. Unused item numbers have a zero extent.
void ItemExtent(int item);
// Moves every item of both pages back onto the screen: its bottom edge to
// the last pixel row at most and its right edge within the 320-pixel width.
// Each page is clamped with its own variants; CurrentPage, ItemWidth and
// ItemHeight are as they were afterwards.
void ClampItemLocations();
void AddToUpdateList(ItemRoutine routine);
void RegisterItemUpdate(int item, ItemRoutine routine);
// Composes the current page: static parts of the shown instruments, the
// update list of the page, the labels.
void FullRedraw();

// Label n (0..19), item 49 + n, at its place on the current page.
void DrawLabel(int n);
// Draws again the fixed graphics of the current page that reach into the
// rectangle (x, y, width, height) - instrument outlines, frames, scales and
// dial faces, unit words and labels - after a moving part (a hand, needle,
// marker or the horizon picture) erased or covered some of their pixels.
// The placement, extent, text buffer and drawing state of the caller are
// kept.
void RestoreFixedGraphicsIn(int x, int y, int width, int height);
// The same for the unit words and labels alone.
void RestoreLabelsIn(int x, int y, int width, int height);
// The readouts' common output: TextBuffer at (ItemColumn, pixel row ItemRow),
// double height by bit 0 of the item's variant. The caller has looked the
// item up.
void DrawItemText(int item);
// TextBuffer in the graphics layer at the item's place, when it is shown.
void DrawItemGraphText(int item);

// Applies a layout script to one page (0 = page 1, 1 = page 2, as
// CurrentPage). Script: item count n; n entries of item number (0..48),
// options nibble (bit 0 shown, bits 1..3 variant) and, when shown, X and Y;
// then the label count m (255 = no label list) and m entries of label number,
// nibble and, when shown, X and Y. Entries replace the page's half of the
// options byte and, for shown items, the page's location.
void ApplyLayoutScript(const uint8_t* script, int page);

}  // namespace kelva
