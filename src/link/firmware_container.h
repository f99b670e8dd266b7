// The firmware container appended to the program file, and the byte
// scrambling of the bootloader conversation. Shared by the program, the
// container tool (kelva-pack) and the simulated bootloader (kelva-peer), so
// that the fixed bytes are defined once, here.
//
// Container: the five marker letters, F (firmware length) and E (settings
// length) as 32-bit little-endian words, then F firmware bytes and E settings
// bytes, each payload scrambled with ContainerKey. The program file is read
// through a reader, so a program of any size can be searched without holding
// it whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace kelva {

constexpr std::size_t kFirmwareImageSize = 131072;  // the instrument's whole flash
constexpr std::size_t kDefaultE2Size = 4096;        // its whole E2
constexpr std::size_t kContainerHeaderSize = 13;
constexpr std::size_t kMarkerSize = 5;

// The two fixed bytes of the payload scrambling and the bootloader's
// scrambler seed.
constexpr uint8_t kPayloadXor = 0x5C;
constexpr uint8_t kPayloadAdd = 0x3B;
constexpr uint8_t kScramblerSeed = 0xA7;

// Key byte of payload byte k.
inline uint8_t ContainerKey(std::size_t k) {
  return static_cast<uint8_t>((static_cast<uint8_t>(k) ^ kPayloadXor) + kPayloadAdd);
}
// Scrambles or unscrambles (the same XOR) `size` payload bytes in place.
void ScramblePayload(uint8_t* data, std::size_t size);

// The marker letters, written into `out` (5 bytes). The program never holds
// them as one piece of constant data, so that the search of its own file
// finds only a container that was appended.
void ContainerMarker(uint8_t* out);
bool IsContainerMarker(const uint8_t* p);

// One marker found in a program file.
struct ContainerInfo {
  uint64_t offset = 0;        // of the marker
  uint32_t firmwareLength = 0;
  uint32_t settingsLength = 0;
  bool headerComplete = false;  // the lengths could be read at all
  bool fits = false;          // lengths within the buffers and the file
};

// Reads up to `size` bytes at `offset` into `out`; returns the count read,
// or -1 when the file cannot be read.
using FileReader = std::function<long(uint64_t offset, uint8_t* out, std::size_t size)>;

// Every marker in a file of `fileSize` bytes, in file order; false when the
// file could not be read.
bool ListContainers(const FileReader& read, uint64_t fileSize, std::vector<ContainerInfo>& found);

// Unpacks a container that fits: the firmware into firmware[0..F), the
// settings into settings[0..E), both unscrambled. False when it cannot be read.
bool UnpackContainer(const FileReader& read, const ContainerInfo& info, uint8_t* firmware, uint8_t* settings);

// The bytes of a container holding these payloads.
std::vector<uint8_t> BuildContainer(const std::vector<uint8_t>& firmware, const std::vector<uint8_t>& settings);

// The bootloader's data scrambling: the byte XOR the state with its two
// halves exchanged, then the state rotated left by one bit.
inline uint8_t ScrambleWith(uint8_t& state, uint8_t b) {
  const uint8_t x = static_cast<uint8_t>(b ^ state);
  state = static_cast<uint8_t>((state << 1) | (state >> 7));
  return static_cast<uint8_t>((x << 4) | (x >> 4));
}
// The bootloader's side: the byte that ScrambleWith turns into `plain`.
inline uint8_t UnscrambleWith(uint8_t& state, uint8_t scrambled) {
  const uint8_t x = static_cast<uint8_t>((scrambled << 4) | (scrambled >> 4));
  const uint8_t b = static_cast<uint8_t>(x ^ state);
  state = static_cast<uint8_t>((state << 1) | (state >> 7));
  return b;
}

}  // namespace kelva
