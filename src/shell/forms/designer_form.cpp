#include "shell/forms/designer_form.h"

#include "hardware/display.h"
#include "hardware/e2_store.h"
#include "hardware/host_port.h"
#include "instrument/app/design_mode.h"
#include "instrument/core/firmware.h"
#include "instrument/core/settings.h"
#include "instrument/core/settings_store.h"
#include "shell/forms/designer_model.h"
#include "instrument/display/item_names.h"
#include "instrument/display/layout.h"
#include "instrument/menus/menu_engine.h"
#include "text/texts.h"

namespace kelva {
namespace {

constexpr uint8_t kPage1Bit = 0x01;
constexpr uint8_t kPage2Bit = 0x10;
constexpr uint8_t kUsageBits = kPage1Bit | kPage2Bit;
constexpr uint8_t kNoMark = 0xFF;
// Names are padded with dots to this length in the list.
constexpr std::size_t kListNameWidth = 26;
// The picture has a 5-pixel margin around the LCD.
constexpr int kPictureMargin = 5;

void Changed() { ++Designer.Revision; }

// The selected line's item, or -1.
int SelectedLine() {
  const int line = Designer.ListIndex;
  return line >= 0 && line < Designer.ListCount ? line : -1;
}

TItemLocation& PageLocation(int page, int item) {
  return page == 0 ? Cfg.E2ItemLocation1[item] : Cfg.E2ItemLocation2[item];
}

// Both edit pairs from the item tables: the position on each page the item
// is shown on, "---" on the others.
void ShowItemPositions(int item) {
  const uint8_t options = Cfg.E2ItemOptions[item];
  const std::string_view none = Text(Tx::DesignerNoPosition);
  for (int page = 0; page < 2; ++page) {
    if (options & (page == 0 ? kPage1Bit : kPage2Bit)) {
      const TItemLocation& loc = PageLocation(page, item);
      ShowDesignerPosition(page, 8 * loc.X, loc.Y);
    } else {
      (page == 0 ? Designer.Edit1 : Designer.Edit3).assign(none);
      (page == 0 ? Designer.Edit2 : Designer.Edit4).assign(none);
    }
  }
  Changed();
}

int8_t UsageChoice(uint8_t options) {
  switch (options & kUsageBits) {
    case kPage1Bit:
      return 1;
    case kPage2Bit:
      return 2;
    case kUsageBits:
      return 3;
    default:
      return 0;
  }
}

// The instrument's design mode, entered as its "Move screen items" menu entry
// does. That entry closes every open menu through LeaveAllMenus, which the
// main loop lowers once its main menu has returned. A menu can only be open
// while the flight screen is not; raising the flag on the flight screen would
// leave it up, and the next Menu key would open a main menu that closes at
// once.
void EnterMoveMode() {
  Core.DesignMode = 1;
  if (!Core.FlightScreenActive) Menu.LeaveAllMenus = 1;
  Core.MarkedItem = kNoMark;
  Core.SelectedItem = 0;
}

}  // namespace

void Form8FormCreate() {
  Designer.DesignerReady = 1;
  Changed();
}

void Form8FormShow() {
  Designer.Visible = 1;
  FillItemList();
}

void Form8FormHide() {
  Designer.Visible = 0;
  Changed();
}

void FillItemList() {
  for (int item = 0; item < kNumberOfItems; ++item) {
    DesignerListLine& line = Designer.ListLines[item];
    line.assign(ItemName(item));
    while (line.size() < kListNameWidth) line.push('.');
    Tx usage = Tx::DesignerListNotUsed;
    switch (Cfg.E2ItemOptions[item] & kUsageBits) {
      case kUsageBits:
        usage = Tx::DesignerListBoth;
        break;
      case kPage1Bit:
        usage = Tx::DesignerListPage1;
        break;
      case kPage2Bit:
        usage = Tx::DesignerListPage2;
        break;
      default:
        break;
    }
    line.append(Text(usage));
  }
  Designer.ListCount = kNumberOfItems;
  // A list filled again has no selected line.
  Designer.ListIndex = -1;
  Changed();
}

void Form8ListBox1Click() {
  const int item = SelectedLine();
  if (item < 0) return;
  Designer.DesignerReady = 0;
  Designer.RadioIndex = UsageChoice(Cfg.E2ItemOptions[item]);
  ShowItemPositions(item);
  // The instrument marks it at its next design-mode step.
  if (Core.DesignMode && ItemShown(item)) Core.SelectedItem = static_cast<uint8_t>(item);
  Designer.DesignerReady = 1;
  Changed();
}

void Form8RadioGroup1Click() {
  const int item = SelectedLine();
  if (item < 0) return;
  if (!Core.DesignMode) {
    // Not taken: the choice goes back to the item's usage.
    Designer.RadioIndex = UsageChoice(Cfg.E2ItemOptions[item]);
    Changed();
    return;
  }
  uint8_t& options = Cfg.E2ItemOptions[item];
  // Only the usage bits change; the variants of both pages stay.
  switch (Designer.RadioIndex) {
    case 0:
      options = static_cast<uint8_t>(options & ~kUsageBits);
      break;
    case 1:
      options = static_cast<uint8_t>((options | kPage1Bit) & ~kPage2Bit);
      break;
    case 2:
      options = static_cast<uint8_t>((options | kPage2Bit) & ~kPage1Bit);
      break;
    case 3:
      options = static_cast<uint8_t>(options | kUsageBits);
      break;
    default:
      return;
  }
  Core.SelectedItem = static_cast<uint8_t>(item);
  if (Designer.DesignerReady) {
    FillItemList();
    Designer.ListIndex = Core.SelectedItem;
  }
  // The edits must not keep a position on a page the item has left.
  ShowItemPositions(item);
  FullRedraw();
  // The redraw wiped the marker; the instrument sets it again.
  Core.MarkedItem = kNoMark;
  Changed();
}

void Form8Button1Click() {
  const int item = SelectedLine();
  if (item < 0 || !Core.DesignMode) return;
  if (ItemShown(item)) {
    const uint8_t v = ItemVariant(item);
    SetItemVariant(item, static_cast<uint8_t>((v + 1) % 8));
    // A larger variant must stay on the screen, as with the Select key.
    ClampItemLocations();
    ShowItemPositions(item);
  }
  FullRedraw();
  Core.MarkedItem = kNoMark;
  Changed();
}

void Form8Button2Click() {
  // Without a running instrument the working variables are not loaded:
  // storing them would overwrite the E2 file with zeros.
  if (!MainForm.SimulationRunning) return;
  if (Core.DesignMode) {
    E2StoreAll();
    Core.DesignMode = 0;
    Menu.LeaveAllMenus = 0;
    Designer.Dragging = 0;
    FullRedraw();
  } else {
    EnterMoveMode();
    const int item = SelectedLine();
    if (item >= 0 && ItemShown(item)) Core.SelectedItem = static_cast<uint8_t>(item);
  }
  Changed();
}

void DesignerTablesChanged() {
  if (!Designer.Visible) return;
  // The list and the fields follow the new tables; the chosen line stays.
  const int16_t line = Designer.ListIndex;
  FillItemList();
  if (line >= 0 && line < Designer.ListCount) {
    Designer.ListIndex = line;
    Designer.RadioIndex = UsageChoice(Cfg.E2ItemOptions[line]);
    ShowItemPositions(line);
  }
  Changed();
}

bool SelectListBox1Line(int line) {
  if (line < 0 || line >= Designer.ListCount) return false;
  Designer.ListIndex = static_cast<int16_t>(line);
  Changed();
  Form8ListBox1Click();
  return true;
}

bool SelectRadioGroup1Choice(int choice) {
  if (choice < 0 || choice > 3) return false;
  Designer.RadioIndex = static_cast<int8_t>(choice);
  Changed();
  Form8RadioGroup1Click();
  return true;
}

std::string_view Form8Button2Caption() {
  return Text(Core.DesignMode ? Tx::DesignerEndMove : Tx::DesignerActivateMove);
}

void ShowPanelDesigner() {
  if (!Designer.Visible) Form8FormShow();
  Host().ShowWindow(HostWindow::PanelDesigner);
}

namespace {

// Whether `item` is shown on the current page and covers LCD point (x, y);
// measures it (Layout.ItemWidth / ItemHeight) on the way.
bool ItemAt(int item, int x, int y) {
  if (!ItemShown(item)) return false;
  ItemExtent(item);
  const TItemLocation& loc = PageLocation(Core.CurrentPage, item);
  const int left = 8 * loc.X;
  return x >= left && x < left + Layout.ItemWidth && y >= loc.Y && y < loc.Y + Layout.ItemHeight;
}

// The first item at (x, y) after `after`, wrapping; -1 when none. A miss
// leaves the marker's extent as it was.
int FindItemAt(int x, int y, int after) {
  const uint8_t savedWidth = Layout.ItemWidth;
  const uint16_t savedHeight = Layout.ItemHeight;
  for (int n = 0; n < kNumberOfItems; ++n) {
    const int item = (after + 1 + n) % kNumberOfItems;
    if (ItemAt(item, x, y)) return item;
  }
  Layout.ItemWidth = savedWidth;
  Layout.ItemHeight = savedHeight;
  return -1;
}

// Selects and marks the item just measured by ItemAt, ready to be dragged.
void PickItem(int item) {
  const int w = Layout.ItemWidth;
  const int h = Layout.ItemHeight;
  Core.SelectedItem = static_cast<uint8_t>(item);
  FullRedraw();
  ShowItemMarker(static_cast<uint8_t>(item));
  Designer.DragItem = static_cast<uint8_t>(item);
  Designer.DragWidth = static_cast<uint8_t>(w);
  Designer.DragHeight = static_cast<uint8_t>(h > 255 ? 255 : h);
  const TItemLocation& loc = PageLocation(Core.CurrentPage, item);
  ShowDesignerPosition(Core.CurrentPage, 8 * loc.X, loc.Y);
  Changed();
}

}  // namespace

void Image2MouseDown(int x, int y) {
  if (!Core.DesignMode) return;
  x -= kPictureMargin;
  y -= kPictureMargin;
  Designer.ClickPending = 0;
  // The selected item under the pointer is the one to drag, even where
  // others overlap it; a click without a move goes on to the next one.
  const int selected = Core.SelectedItem;
  if (selected < kNumberOfItems) {
    const uint8_t savedWidth = Layout.ItemWidth;
    const uint16_t savedHeight = Layout.ItemHeight;
    if (ItemAt(selected, x, y)) {
      Designer.Dragging = 1;
      Designer.DragItem = static_cast<uint8_t>(selected);
      Designer.DragWidth = Layout.ItemWidth;
      Designer.DragHeight = static_cast<uint8_t>(Layout.ItemHeight > 255 ? 255 : Layout.ItemHeight);
      Designer.ClickPending = 1;
      Designer.ClickX = static_cast<int16_t>(x);
      Designer.ClickY = static_cast<int16_t>(y);
      Changed();
      return;
    }
    Layout.ItemWidth = savedWidth;
    Layout.ItemHeight = savedHeight;
  }
  // Starting after the item picked last, repeated clicks on overlapping
  // items pick each of them in turn.
  const int item = FindItemAt(x, y, Designer.DragItem);
  if (item < 0) return;
  PickItem(item);
  Designer.Dragging = 1;
}

void Image2MouseMove(int x, int y) {
  x -= kPictureMargin;
  y -= kPictureMargin;
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  if (!Designer.Dragging) return;
  // The move mode may have ended (Menu key) while the button was held.
  if (!Core.DesignMode) {
    Designer.Dragging = 0;
    Designer.ClickPending = 0;
    return;
  }
  // Standing still is no drag yet.
  if (Designer.ClickPending && x == Designer.ClickX && y == Designer.ClickY) return;
  Designer.ClickPending = 0;
  // The item ends on the last pixel row at most ...
  if (y + Designer.DragHeight > kLcdHeight - 1) y = kLcdHeight - Designer.DragHeight;
  if (y < 0) y = 0;
  // ... and on the last pixel column: the largest column that fits.
  int column = x / 8;
  if (8 * column + Designer.DragWidth > kLcdWidth) column = (kLcdWidth - Designer.DragWidth) / 8;
  if (column > 39) column = 39;
  if (column < 0) column = 0;
  TItemLocation& loc = PageLocation(Core.CurrentPage, Designer.DragItem);
  loc.X = static_cast<uint8_t>(column);
  loc.Y = static_cast<uint8_t>(y);
  ShowDesignerPosition(Core.CurrentPage, 8 * loc.X, loc.Y);
  FullRedraw();
  ShowItemMarker(Core.SelectedItem);
  Changed();
}

void Image2MouseUp(int, int) {
  Designer.Dragging = 0;
  if (!Designer.ClickPending) return;
  Designer.ClickPending = 0;
  if (!Core.DesignMode) return;
  // A click on the selected item: the next item under the point in turn.
  const int item = FindItemAt(Designer.ClickX, Designer.ClickY, Core.SelectedItem);
  if (item >= 0) PickItem(item);
}

void Image2Mouse(MouseAction action, MouseButton button, int x, int y) {
  switch (action) {
    case MouseAction::Down:
      if (button == MouseButton::Left) Image2MouseDown(x, y);
      break;
    case MouseAction::Move:
      Image2MouseMove(x, y);
      break;
    case MouseAction::Up:
      if (button == MouseButton::Left) Image2MouseUp(x, y);
      break;
  }
}

}  // namespace kelva
