#include "link/link.h"

#include <algorithm>
#include <cstring>

#include "hardware/host_port.h"
#include "hardware/link_hooks.h"
#include "instrument/core/firmware.h"
#include "link/link_records.h"
#include "text/texts.h"

namespace kelva {

LinkState Link;

namespace {

SerialLine ActiveLine() { return Link.UsbActive ? SerialLine::Usb : SerialLine::Com; }

void Transmit(const uint8_t* data, std::size_t size) {
  // A line that is closed (no port, a bridge that went away) takes nothing.
  if (Link.UsbLost) return;
  Host().SerialWrite(ActiveLine(), data, size);
}

// The open line has failed: its device went away (a cable pulled, a peer
// that closed its pseudo-terminal). A line never opened is not gone.
bool LineGone() {
  const SerialLine line = ActiveLine();
  return Host().SerialIsOpen(line) && Host().SerialWaiting(line) < 0;
}

// Pumps until `done` or the reply timer has run out; false when it ran out
// or the line went away.
template <typename Done>
bool WaitWhileTimerRuns(Done done) {
  while (!done()) {
    if (Link.ReplyTimer == 0 || Core.StopRequest || Link.LineLost || LineGone()) return false;
    Host().PumpMessagesIdle();
  }
  return true;
}

void BootByte(uint8_t b) {
  switch (Link.BootState) {
    case 0:
      if (b == 'O') Link.BootState = 1;
      break;
    case 1:
      Link.BootState = b == 'K' ? 2 : 0;
      break;
    case 2:
      if (b == 13) {
        Link.BootState = 3;
        static const uint8_t kProg[6] = {27, 27, 'P', 'R', 'O', 'G'};
        for (uint8_t c : kProg) SendByte(c);
      } else {
        Link.BootState = 0;
      }
      break;
    case 3:
      if (b == '#')
        Link.BootState = 4;
      else if (b == 0xE4 || b == 0xB8 || b == 0xB0 || b == 0xAF || b == 0xAD)
        Link.BootState = 0;
      break;
    case 6:
      if (Link.BootExpected > 0) {
        if (Link.BootIndex < kBootReplySize) Link.BootReply[Link.BootIndex] = b;
        ++Link.BootIndex;
        --Link.BootExpected;
      }
      break;
    default:  // 4, 5: the updater moves the state on
      break;
  }
}

}  // namespace

void ResetLink() {
  Link = LinkState{};
  SetLinkPowerOnHook(&ResetLinkReceiver);
}

void ResetLinkReceiver() { Link.Rx.RxState = 0; }

void SendByte(uint8_t b) { Transmit(&b, 1); }

AwaitedReply ReplyFor(const uint8_t* payload, uint8_t length) {
  if (length < 2 || payload[0] != kTypeRequest) return AwaitedReply::None;
  switch (payload[1]) {
    case kRequestBlockRead: return AwaitedReply::Block;
    case kRequestBlockWrite: return AwaitedReply::Acknowledge;
    case kRequestIdentity: return AwaitedReply::Identity;
    case kRequestMemoryDump: return AwaitedReply::Dump;
    default: return AwaitedReply::None;
  }
}

void LinkLost(std::string_view message) {
  if (Link.LineLost) return;
  Link.LineLost = 1;
  if (Link.UsbActive) {
    Link.UsbLost = 1;
    Host().SerialClose(SerialLine::Usb);
  } else {
    Host().SerialClose(SerialLine::Com);
  }
  Host().ShowMessage(message);
}

void SendPacket(uint8_t length, uint8_t address, bool waitForReply, uint8_t timeoutTicks) {
  SendPacketTries(length, address, waitForReply, timeoutTicks, kSendTries);
}

int SendPacketTries(uint8_t length, uint8_t address, bool waitForReply, uint8_t timeoutTicks, int tries) {
  if (Link.SendBusy || length == 0) return 0;
  Link.SendBusy = 1;
  const std::size_t size = BuildFrame(address, Link.TxPayload, length, Link.TxFrame);
  // A reply is never mixed into a frame that is still arriving. A frame that
  // stops half-way (a cable pulled) would hold the sender for ever; after one
  // time-out it counts as lost.
  Link.ReplyTimer = timeoutTicks;
  if (!WaitWhileTimerRuns([] { return Link.Rx.RxState == 0; })) ResetLinkReceiver();
  Link.ReplyReceived = 0;
  Link.Awaited = waitForReply ? ReplyFor(Link.TxPayload, length) : AwaitedReply::None;
  int sent = 0;
  while (sent < tries && !Core.StopRequest) {
    // Nothing more goes to a device that has gone: the caller gives up at
    // once instead of waiting out every try.
    if (LineGone()) LinkLost(Text(Tx::MsgLinkDeviceGone));
    if (Link.LineLost) break;
    Link.ReplyTimer = timeoutTicks;
    Transmit(Link.TxFrame, size);
    ++sent;
    if (!waitForReply) break;
    if (WaitWhileTimerRuns([] { return Link.ReplyReceived != 0; })) break;
  }
  if (!Link.LineLost && LineGone()) LinkLost(Text(Tx::MsgLinkDeviceGone));
  Link.Awaited = AwaitedReply::None;
  Link.SendBusy = 0;
  return sent;
}

void LinkReceive(const uint8_t* data, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (Link.BootMode) {
      BootByte(data[i]);
      continue;
    }
    switch (FeedFrameByte(Link.Rx, data[i])) {
      case FrameEvent::Complete:
        if (Link.Rx.RxAddress != kLinkAddress) DispatchPacket();
        break;
      case FrameEvent::BadCheck:
        // Dropped: the sender's next try brings the frame again.
        ++Link.BadFrames;
        break;
      case FrameEvent::None:
        break;
    }
  }
}

namespace {

// Frame lengths (type byte included) of the replies of fixed size: a reply
// of another length is not the one the request waits for.
constexpr uint8_t kBlockReplyLength = 2 + kBlockReplySize;
constexpr uint8_t kIdentityReplyLength = 2 + 12 + 8;

// A reply completes only the request of its own type; anything else is left
// to the request's next try.
bool Awaits(AwaitedReply reply) { return Link.Awaited == reply && !Link.ReplyReceived; }

}  // namespace

void DispatchPacket() {
  const uint8_t* d = Link.Rx.RxData;
  switch (Link.Rx.RxType) {
    case kTypeMasterData:
      TakeMasterRecord(d[0], d + 1);
      break;
    case kTypeReply:
      switch (d[0]) {
        case 0:
          if (!Awaits(AwaitedReply::Block) || Link.Rx.RxCount != kBlockReplyLength) break;
          std::memcpy(Link.BlockReply, d + 1, kBlockReplySize);
          Link.ReplyReceived = 1;
          break;
        case 2:
          if (!Awaits(AwaitedReply::Dump)) break;
          // A frame carries at most 253 bytes after the sub-type.
          std::memcpy(Link.RamReply, d + 1, std::min(kRamReplySize, kRxDataSize - 1));
          Link.ReplyReceived = 1;
          break;
        case 4:
          if (!Awaits(AwaitedReply::Identity) || Link.Rx.RxCount != kIdentityReplyLength) break;
          Link.InstrumentIdentity.length = d[1];
          std::memcpy(Link.InstrumentIdentity.chars, d + 2, 11);
          Link.InstrumentVersion.length = d[13];
          std::memcpy(Link.InstrumentVersion.chars, d + 14, 7);
          Link.ReplyReceived = 1;
          break;
        default:
          break;
      }
      break;
    case kTypeAcknowledge:
      if (Awaits(AwaitedReply::Acknowledge)) Link.ReplyReceived = 1;
      break;
    case kTypeHeading:
      TakeHeadingRecord(d);
      break;
    case kTypeAttitude:
      TakeAttitudeRecord(d);
      break;
    default:
      break;
  }
}

void LinkTimerTick() {
  if (Link.ReplyTimer > 0) --Link.ReplyTimer;
}

}  // namespace kelva
