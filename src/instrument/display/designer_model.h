// The Qt-free state of the panel designer dialog: the texts of its four
// position fields (page 1 horizontal and vertical, page 2 horizontal and
// vertical). The instrument's design mode writes them; the dialog window shows
// them and repaints when Revision moves.
#pragma once

#include <cstdint>

#include "common/short_string.h"

namespace kelva {

using DesignerEditText = ShortString<15>;

struct DesignerModelState {
  DesignerEditText Edit1;  // page 1 horizontal position, pixels
  DesignerEditText Edit2;  // page 1 vertical position, pixels
  DesignerEditText Edit3;  // page 2 horizontal position, pixels
  DesignerEditText Edit4;  // page 2 vertical position, pixels
  uint32_t Revision = 0;   // counts every change of the fields
};
extern DesignerModelState Designer;

void ResetDesignerModel();

// Shows a horizontal and a vertical position in the field pair of a page
// (0 = page 1: Edit1/Edit2, otherwise page 2: Edit3/Edit4) as decimal text.
void ShowDesignerPosition(int page, int horizontal, int vertical);

}  // namespace kelva
