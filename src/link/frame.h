// Frames of the instrument link, both directions:
//
//   0x82, address, length n (1..255), n payload bytes (type first), check, 0x83
//
// with check = 0xA5 XOR address XOR n XOR every payload byte. This file holds
// the pieces both ends share: building a frame and a byte-by-byte frame
// receiver. Plain data, no host services, usable by the program and by the
// simulated instrument alike.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kelva {

constexpr uint8_t kFrameStart = 0x82;
constexpr uint8_t kFrameEnd = 0x83;
constexpr uint8_t kLinkAddress = 0xE1;        // frames this program sends
constexpr uint8_t kLowestLinkAddress = 0xE0;  // the receiver accepts 0xE0..0xFF
constexpr std::size_t kMaxPayload = 255;
constexpr std::size_t kFrameOverhead = 5;     // start, address, length, check, end
constexpr std::size_t kMaxFrame = kMaxPayload + kFrameOverhead;
constexpr std::size_t kRxDataSize = 254;      // the payload after its type byte

// Packet types and sub-types.
constexpr uint8_t kTypeMasterData = 1;
constexpr uint8_t kTypeRequest = 8;
constexpr uint8_t kTypeReply = 9;
constexpr uint8_t kTypeHeading = 50;
constexpr uint8_t kTypeAttitude = 55;
constexpr uint8_t kTypeAcknowledge = 166;
constexpr uint8_t kRequestBlockRead = 0;
constexpr uint8_t kRequestBlockWrite = 1;
constexpr uint8_t kRequestMemoryDump = 2;
constexpr uint8_t kRequestIdentity = 4;
constexpr uint8_t kRequestEndOfDownload = 5;

uint8_t FrameCheck(uint8_t address, const uint8_t* payload, std::size_t length);

// Writes the frame of `length` (1..255) payload bytes into `out` (at least
// length + 5 bytes) and returns its size.
std::size_t BuildFrame(uint8_t address, const uint8_t* payload, std::size_t length, uint8_t* out);

// The receive state of one end: the states 0..6 of the byte-by-byte machine.
struct FrameReceiver {
  uint8_t RxState = 0;
  uint8_t RxAddress = 0;
  uint8_t RxCount = 0;
  uint8_t RxRemaining = 0;
  uint8_t RxType = 0;
  uint8_t RxData[kRxDataSize] = {};
  uint16_t RxIndex = 0;
  uint8_t RxCheck = 0;
};

enum class FrameEvent {
  None,       // the byte was taken; no frame ended with it
  Complete,   // a frame ended and its check byte matches
  BadCheck,   // a frame ended but its check byte does not match
};

// Feeds one byte. A frame ends at the first 0x83 after its check byte; bytes
// between the check byte and that end byte are skipped.
FrameEvent FeedFrameByte(FrameReceiver& rx, uint8_t b);

// The check a complete frame in `rx` should have carried.
uint8_t ExpectedCheck(const FrameReceiver& rx);

}  // namespace kelva
