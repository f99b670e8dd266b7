// Reads the PNG files the programs write: the chunk layout and every chunk's
// CRC checked by hand (bit by bit), the pixels decoded by libpng.
#pragma once

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace kelva::headless::test {

inline uint32_t Be32(const std::vector<uint8_t>& b, std::size_t at) {
  return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | b[at + 3];
}

// Bit-by-bit CRC-32 of PNG chunks.
inline uint32_t SlowCrc(const uint8_t* p, std::size_t n) {
  uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
  }
  return ~c;
}

struct Decoded {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

// Checks the file's structure (signature, chunk lengths and CRCs, IHDR first
// giving 8-bit RGB without interlace, IEND last) and gives its pixels.
inline Decoded DecodePng(const std::vector<uint8_t>& png) {
  Decoded out;
  const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  EXPECT_GE(png.size(), 8u);
  if (png.size() < 8) return out;
  EXPECT_TRUE(std::equal(signature, signature + 8, png.begin()));
  std::vector<std::string> order;
  std::size_t at = 8;
  while (at + 12 <= png.size()) {
    const uint32_t length = Be32(png, at);
    const std::string type(png.begin() + static_cast<long>(at) + 4, png.begin() + static_cast<long>(at) + 8);
    EXPECT_LE(at + 12 + length, png.size());
    if (at + 12 + length > png.size()) break;
    EXPECT_EQ(Be32(png, at + 8 + length), SlowCrc(png.data() + at + 4, length + 4)) << type;
    const uint8_t* data = png.data() + at + 8;
    if (type == "IHDR") {
      EXPECT_EQ(length, 13u);
      EXPECT_EQ(data[8], 8);   // bit depth
      EXPECT_EQ(data[9], 2);   // RGB
      EXPECT_EQ(data[12], 0);  // no interlace
    }
    order.push_back(type);
    at += 12 + length;
  }
  EXPECT_EQ(at, png.size());
  EXPECT_FALSE(order.empty());
  if (order.empty()) return out;
  EXPECT_EQ(order.front(), "IHDR");
  EXPECT_EQ(order.back(), "IEND");

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) {
    ADD_FAILURE() << "libpng: " << image.message;
    return out;
  }
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    ADD_FAILURE() << "libpng: " << image.message;
    png_image_free(&image);
    return out;
  }
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgb = std::move(pixels);
  return out;
}

// The colour of pixel (x, y) of a decoded picture as 0xRRGGBB.
inline uint32_t RgbAt(const Decoded& d, int x, int y) {
  const uint8_t* px = &d.rgb[(static_cast<std::size_t>(y) * d.width + x) * 3];
  return (uint32_t(px[0]) << 16) | (uint32_t(px[1]) << 8) | px[2];
}

}  // namespace kelva::headless::test
