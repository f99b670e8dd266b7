/*
 * Packs a firmware image and a settings image into a container: a marker, the two payload lengths
 * as little-endian 32-bit words at offsets 5 and 9, then both payloads XOR-ed with ContainerKey by
 * position. BuildContainer writes this form. ListContainers scans a file through a caller-supplied
 * reader for every marker and checks whether each container's lengths fit. UnpackContainer reads
 * one listed container back and undoes the XOR. Because the scramble is a position-keyed XOR, one
 * routine both scrambles and unscrambles, and each payload restarts at position 0.
 */
#include "link/firmware_container.h"

#include <cstring>

#include "common/little_endian.h"

namespace kelva {
namespace {

// The marker letters, each one above its value: kept this way so that no
// copy of the marker stands in the program's own file.
constexpr uint8_t kMarkerAbove[kMarkerSize] = {'H' + 1, 'T' + 1, 'R' + 1, 'S' + 1, 'W' + 1};

// Scan chunk of 1048576 bytes. The read buffer adds one header's size on top of it.
constexpr std::size_t kChunk = 1 << 20;

}  // namespace

void ScramblePayload(uint8_t* data, std::size_t size) {
  for (std::size_t k = 0; k < size; ++k) data[k] ^= ContainerKey(k);
}

void ContainerMarker(uint8_t* out) {
  for (std::size_t i = 0; i < kMarkerSize; ++i) out[i] = static_cast<uint8_t>(kMarkerAbove[i] - 1);
}

bool IsContainerMarker(const uint8_t* p) {
  for (std::size_t i = 0; i < kMarkerSize; ++i)
    if (static_cast<uint8_t>(p[i] + 1) != kMarkerAbove[i]) return false;
  return true;
}

// Returns false only when the reader reports an error, and an empty file gives true with no
// entries. For example, a file of 3 chunks is read at offsets 0, 1 and 2 chunks. The last read
// returns exactly one chunk, which is not more than kChunk, so the scan stops.
bool ListContainers(const FileReader& read, uint64_t fileSize, std::vector<ContainerInfo>& found) {
  found.clear();
  // Chunks overlap by a header, so that a marker and its lengths are seen
  // whole in one of them.
  std::vector<uint8_t> buffer((fileSize < kChunk ? fileSize : kChunk) + kContainerHeaderSize);
  uint64_t start = 0;
  while (start < fileSize) {
    const long n = read(start, buffer.data(), buffer.size());
    if (n < 0) return false;
    if (n == 0) break;
    const std::size_t got = static_cast<std::size_t>(n);
    // Markers that start inside this chunk's own part (not its overlap).
    const std::size_t own = got < kChunk ? got : kChunk;
    for (std::size_t i = 0; i + kMarkerSize <= got && i < own; ++i) {
      // memchr searches only the chunk's own part for the marker's first byte, and the full
      // compare follows.
      const void* hit = std::memchr(buffer.data() + i, kMarkerAbove[0] - 1, own - i);
      if (!hit) break;
      i = static_cast<std::size_t>(static_cast<const uint8_t*>(hit) - buffer.data());
      // A candidate whose bytes run past what was read, or that fails the compare, is skipped, and
      // the search resumes one byte further on.
      if (i + kMarkerSize > got || !IsContainerMarker(buffer.data() + i)) continue;
      ContainerInfo info;
      info.offset = start + i;
      // When the lengths lie beyond the data read, the entry is still listed, but headerComplete,
      // the lengths and fits are not set here.
      if (i + kContainerHeaderSize <= got) {
        info.headerComplete = true;
        info.firmwareLength = ReadLe32(buffer.data() + i + 5);
        info.settingsLength = ReadLe32(buffer.data() + i + 9);
        // The sum is done in 64 bits, so two lengths near the 32-bit limit cannot wrap past
        // fileSize.
        const uint64_t end = info.offset + kContainerHeaderSize + uint64_t{info.firmwareLength} + info.settingsLength;
        info.fits = info.firmwareLength <= kFirmwareImageSize && info.settingsLength <= kDefaultE2Size && end <= fileSize;
      }
      found.push_back(info);
    }
    // A read no longer than one chunk has reached the end of what the reader gives.
    if (got <= kChunk) break;
    start += kChunk;
  }
  return true;
}

bool UnpackContainer(const FileReader& read, const ContainerInfo& info, uint8_t* firmware, uint8_t* settings) {
  // Only containers whose lengths passed the checks in ListContainers are read. The firmware and
  // settings buffers must hold firmwareLength and settingsLength bytes.
  if (!info.fits) return false;
  const uint64_t at = info.offset + kContainerHeaderSize;
  // A short read of either payload fails the whole unpack, and the buffers may then hold partly
  // read data.
  if (read(at, firmware, info.firmwareLength) != static_cast<long>(info.firmwareLength)) return false;
  if (read(at + info.firmwareLength, settings, info.settingsLength) != static_cast<long>(info.settingsLength))
    return false;
  // The same XOR as at build time undoes the scramble.
  ScramblePayload(firmware, info.firmwareLength);
  ScramblePayload(settings, info.settingsLength);
  return true;
}

std::vector<uint8_t> BuildContainer(const std::vector<uint8_t>& firmware, const std::vector<uint8_t>& settings) {
  std::vector<uint8_t> out(kContainerHeaderSize);
  ContainerMarker(out.data());
  // Sizes are cast to 32 bits. Header bytes that are not written keep the zero from the vector's
  // construction.
  WriteLe32(out.data() + 5, static_cast<uint32_t>(firmware.size()));
  WriteLe32(out.data() + 9, static_cast<uint32_t>(settings.size()));
  // Copies are scrambled, so the caller's vectors stay as given.
  std::vector<uint8_t> f = firmware;
  std::vector<uint8_t> s = settings;
  ScramblePayload(f.data(), f.size());
  ScramblePayload(s.data(), s.size());
  out.insert(out.end(), f.begin(), f.end());
  out.insert(out.end(), s.begin(), s.end());
  return out;
}

}  // namespace kelva
