// The panel designer without any toolkit: the dialog (TForm8) that lists the
// 79 screen items with their page usage, switches an item on or off per
// page, steps its display variant and starts or ends the move mode, and the
// mouse handling on the main window's LCD picture (Image2) that picks an item
// and drags it while the move mode is on. Everything works on the live item
// tables of the settings and on the dialog state in `Designer`
// (shell/forms/designer_model.h); the Qt window and the headless
// runner forward their events here and show that state.
//
// The move mode is the instrument's design mode (Core.DesignMode): the item
// tables change only while it is on, and they reach the E2 file when it ends.
#pragma once

#include <string_view>

#include "shell/forms/form_controls.h"
#include "shell/forms/main_form.h"

namespace kelva {

// TForm8 events.
void Form8FormCreate();
// The dialog appears: the item list is filled again (no line selected).
void Form8FormShow();
// The dialog disappears (closed by the user).
void Form8FormHide();
// Rebuilds the item list from the item options.
void FillItemList();
// The selected line (Designer.ListIndex) shows its usage and positions and,
// in the move mode, becomes the instrument's selected item.
void Form8ListBox1Click();
// The usage choice (Designer.RadioIndex) is applied to the selected item.
void Form8RadioGroup1Click();
// "Change display option": the next variant of the selected item on the
// current page.
void Form8Button1Click();
// "Activate move mode" / "End move mode".
void Form8Button2Click();

// The item tables were replaced as a whole (a panel file was loaded): the
// shown dialog's list, usage choice and position fields follow them.
void DesignerTablesChanged();

// The user picks a line or a usage choice; false when there is no such line
// or choice. Runs the click handler as the control's own click does.
bool SelectListBox1Line(int line);
bool SelectRadioGroup1Choice(int choice);

// Caption of Button2: it follows the instrument's design mode, which the
// Menu key can end as well.
std::string_view Form8Button2Caption();

// "&Show panel design aid" with the simulation running: shows the dialog
// (filling its list when it was not on the screen) or brings it forward.
void ShowPanelDesigner();

// TForm1's LCD picture, in picture pixels (LCD pixel + 5). A press on an
// item picks it (searching after the item picked last, so that repeated
// clicks on overlapping items pick each in turn) and starts dragging it. A
// press on the item already selected drags that item; released without a
// move, it is a click and picks the next item under the point.
void Image2MouseDown(int x, int y);
void Image2MouseMove(int x, int y);
void Image2MouseUp(int x, int y);
// The picture's mouse events as a window delivers them: only the left button
// picks and drops; moves need no button.
void Image2Mouse(MouseAction action, MouseButton button, int x, int y);

}  // namespace kelva
