// The communications port selection dialog (TForm6) without any toolkit:
// eight radio buttons "COM1".."COM8" whose Tag is the port number, OK and
// Cancel. A port is opened as soon as its button is clicked; OK and Cancel
// only close the dialog.
#pragma once

#include <cstdint>

namespace kelva {

struct PortDialogState {
  uint8_t Checked = 0;  // the checked radio button's Tag, 0 none
  bool Shown = false;
};
extern PortDialogState PortChoice;

void ResetPortDialog();

// "&Setup Quorvex comms port": checks the button of ComPort (a click when it
// was not checked yet), then shows the dialog modally.
void SetupQuorvexcommsport1Click();
// A click on radio button `tag` (1..8) as the window system delivers it:
// nothing when it is checked already.
void Form6RadioButtonClick(int tag);
// The shared click handler: re-opens the COM port on port `tag`.
void RadioButton1Click(int tag);
// OK (BitBtn1) and Cancel (BitBtn2): close the dialog.
void Form6BitBtn1Click();
void Form6BitBtn2Click();

}  // namespace kelva
