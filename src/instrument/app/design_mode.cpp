#include "instrument/app/design_mode.h"

#include "hardware/display.h"
#include "hardware/e2_store.h"
#include "instrument/core/firmware.h"
#include "instrument/core/settings.h"
#include "instrument/core/settings_store.h"
#include "instrument/display/item_names.h"
#include "instrument/display/layout.h"
#include "text/texts.h"

namespace kelva {
namespace {

constexpr uint8_t kLastItem = kNumberOfItems - 1;
constexpr uint8_t kNoMark = 0xFF;

DesignPositionSink PositionSink = nullptr;

uint8_t FollowingItem(uint8_t item) { return item >= kLastItem ? 0 : static_cast<uint8_t>(item + 1); }
uint8_t PrecedingItem(uint8_t item) {
  return (item == 0 || item > kLastItem) ? kLastItem : static_cast<uint8_t>(item - 1);
}

TItemLocation& CurrentLocation(uint8_t item) {
  return Core.CurrentPage == 0 ? Cfg.E2ItemLocation1[item] : Cfg.E2ItemLocation2[item];
}

// Redraws the page and marks the selected item, or the next one on the page
// when the selected one is not on it. With no item on the page the page is
// only redrawn.
void MarkSelectedItem() {
  if (Core.SelectedItem > kLastItem) Core.SelectedItem = 0;
  bool found = false;
  for (Core.ItemScanCount = 0; Core.ItemScanCount < 80; ++Core.ItemScanCount) {
    if (ItemShown(Core.SelectedItem)) {
      found = true;
      break;
    }
    Core.SelectedItem = FollowingItem(Core.SelectedItem);
  }
  FullRedraw();
  if (found) ShowItemMarker(Core.SelectedItem);
  Core.MarkedItem = Core.SelectedItem;
}

enum class KeyResult { Done, MarkAgain };

// One key of the design mode. Next and Prev skip the items that are not on
// the page, at most 79 of them; moves and variant changes end with a new mark.
KeyResult DesignKey() {
  Core.MoveStep = Core.KeyStep > 1 ? 8 : 1;
  Core.ItemScanCount = 0;
  for (;;) {
    int x = 0;
    int y = 0;
    if (Core.KeyCode > kKeyPrev) {
      const TItemLocation& loc = CurrentLocation(Core.SelectedItem);
      x = loc.X;
      y = loc.Y;
    }
    switch (Core.KeyCode) {
      case kKeyMenu:
        // End of the design mode: the tables go to the E2 file.
        E2StoreAll();
        Core.DesignMode = 0;
        FullRedraw();
        Core.KeyCode = 0;
        return KeyResult::Done;
      case kKeySelect: {
        uint8_t v = ItemVariant(Core.SelectedItem);
        v = v >= 7 ? 0 : static_cast<uint8_t>(v + 1);
        SetItemVariant(Core.SelectedItem, v);
        Core.MarkedItem = kNoMark;
        ClampItemLocations();
        Core.KeyCode = 0;
        return KeyResult::MarkAgain;
      }
      case kKeyNext:
        Core.SelectedItem = FollowingItem(Core.SelectedItem);
        break;
      case kKeyPrev:
        Core.SelectedItem = PrecedingItem(Core.SelectedItem);
        break;
      case kKeyPlus:  // right
        if (x < 39 - Layout.ItemWidth / 8) ++x;
        break;
      case kKeyMinus:  // left
        if (x > 0) --x;
        break;
      case kKeyContrastDown:  // up, always one pixel
        if (y > 0) --y;
        break;
      case kKeyContrastUp:  // down
        if (y < 239 - static_cast<int>(Core.MoveStep) - static_cast<int>(Layout.ItemHeight)) y += Core.MoveStep;
        break;
      default:
        break;
    }
    if (!ItemShown(Core.SelectedItem)) {
      if (++Core.ItemScanCount >= kNumberOfItems) return KeyResult::Done;
      continue;
    }
    if (Core.KeyCode >= kKeyPlus && Core.KeyCode <= kKeyContrastUp) {
      TItemLocation& loc = CurrentLocation(Core.SelectedItem);
      loc.X = static_cast<uint8_t>(x);
      loc.Y = static_cast<uint8_t>(y);
      ClampItemLocations();
      Core.KeyCode = 0;
      Core.MarkedItem = kNoMark;
      return KeyResult::MarkAgain;
    }
    return KeyResult::Done;
  }
}

}  // namespace

void DesignStep() {
  for (;;) {
    if (Core.MarkedItem != Core.SelectedItem) MarkSelectedItem();
    if (DesignKey() == KeyResult::Done) return;
  }
}

void ShowItemMarker(uint8_t item) {
  ItemExtent(item);
  LoadItemLocation(item);
  const uint16_t left = Layout.ItemX;
  const uint8_t top = Layout.ItemRow;
  const uint16_t right = static_cast<uint16_t>(left + Layout.ItemWidth);
  const int bottomRow = top + Layout.ItemHeight;
  const uint8_t bottom = static_cast<uint8_t>(bottomRow > 255 ? 255 : bottomRow);

  // The rectangle around the item and both its diagonals.
  Lcd.PenOn = 1;
  SetGraphCursor(left, top);
  LineTo(right, top);
  LineTo(right, bottom);
  LineTo(left, bottom);
  LineTo(left, top);
  LineTo(right, bottom);
  SetGraphCursor(right, top);
  LineTo(left, bottom);

  // The name goes to the half of the screen the item does not occupy.
  Lcd.DoubleHeight = 1;
  SetTextCursor(5, top > 120 ? 2 : 24);
  Lcd.TextBuffer.assign(Text(Tx::ItemMarkerPrefix)).append(ItemName(item));
  WriteText();
  Lcd.DoubleHeight = 0;

  if (PositionSink != nullptr) PositionSink(Core.CurrentPage, Layout.ItemX, Layout.ItemRow);
}

void SetDesignPositionSink(DesignPositionSink sink) { PositionSink = sink; }

}  // namespace kelva
