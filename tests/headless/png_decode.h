// A minimal decoder of the screenshots the headless runner writes (RGB 8,
// zlib stored blocks), independent of the encoder: it checks every
// structural rule on the way and gives the pixels.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace kelva::headless::test {

inline uint32_t Be32(const std::vector<uint8_t>& b, std::size_t at) {
  return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | b[at + 3];
}

// Bit-by-bit CRC-32, unlike the encoder's table.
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

// Decodes what the encoder may write (RGB 8, stored blocks) and checks every
// structural rule on the way.
inline Decoded DecodePng(const std::vector<uint8_t>& png) {
  Decoded out;
  const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  EXPECT_GE(png.size(), 8u);
  EXPECT_TRUE(std::equal(signature, signature + 8, png.begin()));
  std::vector<std::string> order;
  std::vector<uint8_t> z;
  std::size_t at = 8;
  while (at + 12 <= png.size()) {
    const uint32_t length = Be32(png, at);
    const std::string type(png.begin() + static_cast<long>(at) + 4, png.begin() + static_cast<long>(at) + 8);
    EXPECT_LE(at + 12 + length, png.size());
    EXPECT_EQ(Be32(png, at + 8 + length), SlowCrc(png.data() + at + 4, length + 4)) << type;
    const uint8_t* data = png.data() + at + 8;
    if (type == "IHDR") {
      EXPECT_EQ(length, 13u);
      out.width = static_cast<int>(Be32(png, at + 8));
      out.height = static_cast<int>(Be32(png, at + 12));
      EXPECT_EQ(data[8], 8);   // bit depth
      EXPECT_EQ(data[9], 2);   // RGB
      EXPECT_EQ(data[12], 0);  // no interlace
    } else if (type == "IDAT") {
      z.insert(z.end(), data, data + length);
    }
    order.push_back(type);
    at += 12 + length;
  }
  EXPECT_EQ(at, png.size());
  EXPECT_EQ(order.front(), "IHDR");
  EXPECT_EQ(order.back(), "IEND");

  // zlib: header, stored blocks, Adler-32.
  EXPECT_GE(z.size(), 6u);
  EXPECT_EQ(z[0] & 0x0F, 8);
  EXPECT_EQ((z[0] * 256 + z[1]) % 31, 0);
  std::vector<uint8_t> raw;
  std::size_t p = 2;
  bool last = false;
  while (!last && p + 5 <= z.size()) {
    last = z[p] & 1;
    EXPECT_EQ((z[p] >> 1) & 3, 0);  // stored
    const unsigned len = z[p + 1] | (z[p + 2] << 8);
    const unsigned nlen = z[p + 3] | (z[p + 4] << 8);
    EXPECT_EQ(len ^ 0xFFFFu, nlen);
    p += 5;
    raw.insert(raw.end(), z.begin() + static_cast<long>(p), z.begin() + static_cast<long>(p + len));
    p += len;
  }
  EXPECT_TRUE(last);
  uint32_t a = 1, b = 0;
  for (uint8_t v : raw) {
    a = (a + v) % 65521;
    b = (b + a) % 65521;
  }
  EXPECT_EQ(p + 4, z.size());
  EXPECT_EQ(Be32(z, p), (b << 16) | a);

  const std::size_t stride = static_cast<std::size_t>(out.width) * 3 + 1;
  EXPECT_EQ(raw.size(), stride * static_cast<std::size_t>(out.height));
  for (int y = 0; y < out.height && raw.size() == stride * static_cast<std::size_t>(out.height); ++y) {
    EXPECT_EQ(raw[stride * static_cast<std::size_t>(y)], 0);  // filter: none
    out.rgb.insert(out.rgb.end(), raw.begin() + static_cast<long>(stride * static_cast<std::size_t>(y) + 1),
                   raw.begin() + static_cast<long>(stride * static_cast<std::size_t>(y + 1)));
  }
  return out;
}

// The colour of pixel (x, y) of a decoded picture as 0xRRGGBB.
inline uint32_t RgbAt(const Decoded& d, int x, int y) {
  const uint8_t* px = &d.rgb[(static_cast<std::size_t>(y) * d.width + x) * 3];
  return (uint32_t(px[0]) << 16) | (uint32_t(px[1]) << 8) | px[2];
}

}  // namespace kelva::headless::test
