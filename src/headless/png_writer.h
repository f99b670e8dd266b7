// A small PNG encoder for the runner's screenshots: 8-bit RGB, no interlace,
// the image data in stored (uncompressed) deflate blocks. Screenshots are
// small and are compared by tools, so size does not matter but exactness does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kelva::headless {

// CRC-32 of PNG chunks (polynomial 0xEDB88320), continuing from `crc` (0 to
// start).
uint32_t Crc32(const uint8_t* data, std::size_t size, uint32_t crc = 0);
// Adler-32 of the zlib stream (1 to start).
uint32_t Adler32(const uint8_t* data, std::size_t size, uint32_t adler = 1);

// The PNG file of a width x height image given as rows of R, G, B bytes.
std::vector<uint8_t> EncodePng(int width, int height, const uint8_t* rgb);
// Writes it to `path`; false when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const uint8_t* rgb);

}  // namespace kelva::headless
