// The link to a real instrument: sending framed packets with retries, the two
// receive state machines (framed packets, and the bootloader's replies while a
// firmware update runs) and the dispatch of received packets.
//
// Bytes travel over one of the host's serial lines (HostPort::Serial*): the
// USB-serial bridge while UsbActive, else the COM port. Received bytes reach
// LinkReceive only from host events (the COM line's receive event, Timer4's
// poll of the USB line), that is only while the application pumps messages.
// SendPacket pumps while it waits, so received packets are dispatched inside
// it; it must not be entered from an event that runs inside another
// SendPacket's wait (such a call returns at once without sending).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/short_string.h"
#include "link/frame.h"

namespace kelva {

constexpr std::size_t kBlockReplySize = 17;
constexpr std::size_t kRamReplySize = 256;
constexpr std::size_t kBootReplySize = 404;
constexpr int kSendTries = 5;

// The reply a waiting request completes with: each request has its own, and
// any other packet leaves the request waiting.
enum class AwaitedReply : uint8_t {
  None,         // nothing waits (a request sent without waiting)
  Block,        // block read: reply 9/0
  Acknowledge,  // block write: acknowledge 166
  Identity,     // identity and version: reply 9/4
  Dump,         // memory dump: reply 9/2
};
// The reply that the request in `payload` (type and sub-type first) waits for.
AwaitedReply ReplyFor(const uint8_t* payload, uint8_t length);

struct LinkState {
  // The USB-serial bridge was opened at start-up and carries the link.
  uint8_t UsbActive = 0;
  // The bridge went away while in use; the link then has no line.
  uint8_t UsbLost = 0;

  uint8_t TxFrame[kMaxFrame] = {};
  uint8_t TxPayload[kMaxPayload] = {};

  FrameReceiver Rx;
  // Frames dropped because their check byte did not match.
  uint32_t BadFrames = 0;

  uint8_t ReplyReceived = 0;
  AwaitedReply Awaited = AwaitedReply::None;
  // The open line's device went away; the user has been told once. Cleared
  // when a line is opened again.
  uint8_t LineLost = 0;
  uint8_t ReplyTimer = 0;  // 25 ms ticks, counted down by Timer1
  uint8_t SendBusy = 0;    // a SendPacket is running

  uint8_t BlockReply[kBlockReplySize] = {};
  uint8_t RamReply[kRamReplySize] = {};
  ShortString<11> InstrumentIdentity;
  ShortString<7> InstrumentVersion;

  uint8_t BootMode = 0;
  uint8_t BootState = 0;
  uint16_t BootExpected = 0;
  uint16_t BootIndex = 0;
  uint8_t BootReply[kBootReplySize] = {};
};
extern LinkState Link;

// Program start: everything idle, no line chosen.
void ResetLink();
// The receive state back to idle (program start, instrument power-on).
void ResetLinkReceiver();

// One raw byte to the instrument (bootloader commands).
void SendByte(uint8_t b);
// Sends the first `length` bytes of TxPayload as one frame to `address`.
// With `waitForReply`, repeats up to five times, each followed by a wait of
// `timeoutTicks` Timer1 ticks, until a reply or acknowledge arrives; the
// caller reads ReplyReceived afterwards: it is set only by the reply of the
// request's own type (ReplyFor). When the line's device has gone, nothing
// more is sent and the user is told once (LinkLost).
void SendPacket(uint8_t length, uint8_t address, bool waitForReply, uint8_t timeoutTicks);
// SendPacket with at most `tries` sends instead of five; returns the number
// of frames sent, so that a caller who asks again for a reply it could not
// use stays within one budget of tries.
int SendPacketTries(uint8_t length, uint8_t address, bool waitForReply, uint8_t timeoutTicks, int tries);
// The open line's device has gone: closes the line and tells the user, once
// per loss; LineLost stays set until a line is opened again.
void LinkLost(std::string_view message);
// Feeds received bytes to the active receive machine.
void LinkReceive(const uint8_t* data, std::size_t count);
// Acts on the complete frame in Link.Rx.
void DispatchPacket();
// Timer1's part: counts the reply timer down.
void LinkTimerTick();

}  // namespace kelva
