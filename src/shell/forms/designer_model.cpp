/*
 * Owns the single designer dialog state and fills a page's two position fields with decimal text,
 * bumping Revision so the window repaints.
 */
#include "shell/forms/designer_model.h"

#include "instrument/app/design_mode.h"

namespace kelva {

DesignerModelState Designer;

void ResetDesignerModel() { Designer = DesignerModelState{}; }

namespace {

void SetDecimal(DesignerEditText& edit, int value) {
  Text40 digits;
  AppendDecimal(digits, value);
  edit.assign(digits.view());
}

}  // namespace

void ShowDesignerPosition(int page, int horizontal, int vertical) {
  SetDecimal(page == 0 ? Designer.Edit1 : Designer.Edit3, horizontal);
  SetDecimal(page == 0 ? Designer.Edit2 : Designer.Edit4, vertical);
  ++Designer.Revision;
}

// After this call, the design mode's position reports land in the same fields that the dialog's
// own handlers write.
void ConnectDesignerToDesignMode() { SetDesignPositionSink(ShowDesignerPosition); }

}  // namespace kelva
