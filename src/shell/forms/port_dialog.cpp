/*
 * Holds the port dialog's state and handlers. Opening the dialog routes ComPort through
 * Form6RadioButtonClick so its button starts checked, sets Shown around the modal call and then
 * clears it. A click opens the port at once, and ComPort changes only when OpenComPort succeeds.
 */
#include "shell/forms/port_dialog.h"

#include <string>

#include "hardware/host_port.h"
#include "shell/forms/comm_port.h"
#include "shell/forms/main_form.h"
#include "text/texts.h"

namespace kelva {

PortDialogState PortChoice;

void ResetPortDialog() { PortChoice = PortDialogState{}; }

void SetupQuorvexcommsport1Click() {
  Form6RadioButtonClick(MainForm.ComPort);
  PortChoice.Shown = true;
  Host().ShowModal(HostWindow::PortDialog);
  PortChoice.Shown = false;
}

void Form6RadioButtonClick(int tag) {
  // Out-of-range tags and clicks on the checked button are ignored, so opening the dialog does not
  // reopen the current port.
  if (tag < 1 || tag > kComPorts || PortChoice.Checked == tag) return;
  PortChoice.Checked = static_cast<uint8_t>(tag);
  RadioButton1Click(tag);
}

void RadioButton1Click(int tag) {
  if (OpenComPort(tag)) {
    MainForm.ComPort = static_cast<uint8_t>(tag);
    return;
  }
  std::string text(Text(Tx::MsgSelectedPortPrefix));
  text += std::to_string(tag);
  text += Text(Tx::MsgSelectedPortSuffix);
  Host().ShowMessage(text);
}

void Form6BitBtn1Click() { Host().HideWindow(HostWindow::PortDialog); }
void Form6BitBtn2Click() { Host().HideWindow(HostWindow::PortDialog); }

}  // namespace kelva
