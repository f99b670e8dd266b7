/*
 * Keeps the View RAM window's text in ViewRam and sends the one-byte dump request over the shared
 * link. The reply byte is read from Link.RamReply only after SendPacket returns with ReplyReceived
 * set. SetEdit1 notifies the host only when the text really changes.
 */
#include "devtools/view_ram.h"

#include <cstddef>
#include <cstdint>
#include <utility>

#include "hardware/host_port.h"
#include "link/frame.h"
#include "link/link.h"
#include "text/texts.h"

namespace kelva {
namespace {

// Memory dump request: type 8, sub-type 2, address 0x0277 (low byte first),
// one byte.
constexpr uint8_t kDumpRequest[] = {8, 2, 0x77, 0x02, 1};
constexpr uint8_t kDumpReplyTicks = 50;  // 1.25 s a try

void SetEdit1(std::string text) {
  if (text == ViewRam.Edit1) return;
  ViewRam.Edit1 = std::move(text);
  Host().EditTextChanged(HostWindow::RamViewer, "Edit1", ViewRam.Edit1);
}

}  // namespace

ViewRamState ViewRam;

void ResetViewRam() { ViewRam = ViewRamState{}; }

void DumpRAM1Click() { Host().ShowWindow(HostWindow::RamViewer); }

void Form9Button1Click() {
  if (Link.SendBusy) return;
  for (std::size_t i = 0; i < sizeof kDumpRequest; ++i) Link.TxPayload[i] = kDumpRequest[i];
  SendPacket(sizeof kDumpRequest, kLinkAddress, true, kDumpReplyTicks);
  if (!Link.ReplyReceived) return;
  static const char kDigits[] = "0123456789ABCDEF";
  const uint8_t value = Link.RamReply[0];
  SetEdit1(std::string{kDigits[value >> 4], kDigits[value & 0x0F]});
}

// The user's edit is stored without EditTextChanged, so a later reply showing the same text sends
// no change.
void Form9Edit1Edited(std::string_view text) { ViewRam.Edit1 = std::string(text); }

}  // namespace kelva
