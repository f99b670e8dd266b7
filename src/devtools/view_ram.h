// The View RAM window (TForm9) without any toolkit: Button1 reads one byte of
// a connected instrument's RAM, at address 0x0277, over the link and shows it
// in the text field Edit1 as two upper-case hex digits. When no instrument
// answers, Edit1 keeps what it showed.
#pragma once

#include <string>
#include <string_view>

#include "text/texts.h"

namespace kelva {

struct ViewRamState {
  std::string Edit1 = std::string(Text(Tx::ViewRamEdit1));  // the text field's text
};
extern ViewRamState ViewRam;

void ResetViewRam();

// "Dump RAM" of the Development menu: shows the window.
void DumpRAM1Click();
// Button1: the memory dump request of one byte at 0x0277; waits for the reply
// (1.25 s a try, five tries) while the program goes on. Does nothing while
// another request of the link waits for its reply.
void Form9Button1Click();
// The user edited Edit1.
void Form9Edit1Edited(std::string_view text);

}  // namespace kelva
