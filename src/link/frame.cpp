/*
 * Builds link frames and decodes them one byte at a time. BuildFrame writes start, address,
 * length, payload, check and end, with the check from FrameCheck. FeedFrameByte walks states 0 to
 * 6 and keeps the fields in a FrameReceiver. At the end byte it compares the received check with
 * ExpectedCheck, which recomputes it from those stored fields.
 */
#include "link/frame.h"

namespace kelva {

uint8_t FrameCheck(uint8_t address, const uint8_t* payload, std::size_t length) {
  // Example: address 0xE1 and one payload byte 0x08 give 0xA5^0xE1 = 0x44, then ^0x01 = 0x45, then
  // ^0x08 = 0x4D.
  uint8_t check = static_cast<uint8_t>(0xA5 ^ address ^ static_cast<uint8_t>(length));
  for (std::size_t i = 0; i < length; ++i) check ^= payload[i];
  return check;
}

std::size_t BuildFrame(uint8_t address, const uint8_t* payload, std::size_t length, uint8_t* out) {
  std::size_t n = 0;
  out[n++] = kFrameStart;
  out[n++] = address;
  out[n++] = static_cast<uint8_t>(length);
  for (std::size_t i = 0; i < length; ++i) out[n++] = payload[i];
  out[n++] = FrameCheck(address, payload, length);
  out[n++] = kFrameEnd;
  return n;
}

// The type byte is the first payload byte but is stored apart, so it is XORed in on its own and
// RxCount - 1 data bytes follow.
uint8_t ExpectedCheck(const FrameReceiver& rx) {
  uint8_t check = static_cast<uint8_t>(0xA5 ^ rx.RxAddress ^ rx.RxCount ^ rx.RxType);
  const std::size_t dataBytes = rx.RxCount > 0 ? rx.RxCount - 1u : 0u;
  for (std::size_t i = 0; i < dataBytes && i < kRxDataSize; ++i) check ^= rx.RxData[i];
  return check;
}

FrameEvent FeedFrameByte(FrameReceiver& rx, uint8_t b) {
  switch (rx.RxState) {
    case 0:
      if (b == kFrameStart) rx.RxState = 1;
      break;
    case 1:
      rx.RxAddress = b;
      // An address below 0xE0 sends the machine back to waiting for a start byte.
      rx.RxState = b >= kLowestLinkAddress ? 2 : 0;
      break;
    case 2:
      rx.RxCount = b;
      rx.RxRemaining = b;
      rx.RxIndex = 0;
      // A zero length is not a frame, so the machine returns to waiting for a start byte.
      rx.RxState = b > 0 ? 3 : 0;
      break;
    case 3:
      rx.RxType = b;
      rx.RxState = 4;
      // A length of 1 carries only the type, so the check byte comes next.
      if (--rx.RxRemaining == 0) rx.RxState = 5;
      break;
    case 4:
      // At most 254 data bytes follow the type, so the index stays inside.
      if (rx.RxIndex < kRxDataSize) rx.RxData[rx.RxIndex] = b;
      ++rx.RxIndex;
      if (--rx.RxRemaining == 0) rx.RxState = 5;
      break;
    case 5:
      rx.RxCheck = b;
      rx.RxState = 6;
      break;
    default:  // 6: waiting for the end byte
      if (b != kFrameEnd) break;
      rx.RxState = 0;
      return rx.RxCheck == ExpectedCheck(rx) ? FrameEvent::Complete : FrameEvent::BadCheck;
  }
  return FrameEvent::None;
}

}  // namespace kelva
