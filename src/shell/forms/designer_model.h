// The Qt-free state of the panel designer dialog: the texts of its four
// position fields (page 1 horizontal and vertical, page 2 horizontal and
// vertical), its item list with the selected line, the usage choice and the
// mouse-drag state of the LCD picture. The instrument's design mode writes
// the position fields; the dialog's handlers (shell/forms/designer_form) the
// rest. The dialog window shows them and repaints when Revision moves.
#pragma once

#include <cstdint>

#include "common/short_string.h"

namespace kelva {

using DesignerEditText = ShortString<15>;
// One line of the item list: the item name padded with dots, then its usage.
using DesignerListLine = ShortString<40>;
constexpr int kDesignerListCapacity = 79;  // one line per item number

struct DesignerModelState {
  DesignerEditText Edit1;  // page 1 horizontal position, pixels
  DesignerEditText Edit2;  // page 1 vertical position, pixels
  DesignerEditText Edit3;  // page 2 horizontal position, pixels
  DesignerEditText Edit4;  // page 2 vertical position, pixels
  uint32_t Revision = 0;   // counts every change of the state below and above

  // ListBox1: ListCount lines, line i for item i; ListIndex the selected
  // line or -1.
  DesignerListLine ListLines[kDesignerListCapacity];
  uint8_t ListCount = 0;
  int16_t ListIndex = -1;
  // RadioGroup1: 0 not used, 1 page 1, 2 page 2, 3 both pages; -1 none.
  int8_t RadioIndex = -1;
  // 0 while a list click sets the usage choice itself.
  uint8_t DesignerReady = 1;
  // The dialog is on the screen (its list was filled when it appeared).
  uint8_t Visible = 0;

  // Dragging an item with the mouse on the LCD picture.
  uint8_t Dragging = 0;
  uint8_t DragItem = 0;  // the item picked last; the next pick searches after it
  uint8_t DragWidth = 0;
  uint8_t DragHeight = 0;
  // The button went down on the item already selected: dragging moves it,
  // a release without a move picks the next item under the point instead.
  uint8_t ClickPending = 0;
  int16_t ClickX = 0;  // the point of that press, LCD pixels
  int16_t ClickY = 0;
};
extern DesignerModelState Designer;

void ResetDesignerModel();

// Shows a horizontal and a vertical position in the field pair of a page
// (0 = page 1: Edit1/Edit2, otherwise page 2: Edit3/Edit4) as decimal text.
void ShowDesignerPosition(int page, int horizontal, int vertical);
// Lets the instrument's design mode show its marked item's position here.
void ConnectDesignerToDesignMode();

}  // namespace kelva
