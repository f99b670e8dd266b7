// The screenshot encoder, checked by an independent minimal decoder: chunk
// layout, CRCs, the zlib stream of stored blocks and the pixels.
#include "headless/png_writer.h"

#include "hardware/display.h"
#include "headless_test_support.h"

namespace kelva::headless::test {
namespace {

uint32_t Be32(const std::vector<uint8_t>& b, std::size_t at) {
  return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | b[at + 3];
}

// Bit-by-bit CRC-32, unlike the encoder's table.
uint32_t SlowCrc(const uint8_t* p, std::size_t n) {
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
Decoded Decode(const std::vector<uint8_t>& png) {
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

TEST(HeadlessPng, ImagesRoundTrip) {
  // A tiny image and one that needs several stored blocks.
  const struct {
    int width, height;
  } sizes[] = {{3, 2}, {1, 1}, {320, 240}};
  for (const auto& s : sizes) {
    std::vector<uint8_t> rgb(static_cast<std::size_t>(s.width) * s.height * 3);
    for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 7 + i / 3);
    const Decoded d = Decode(EncodePng(s.width, s.height, rgb.data()));
    EXPECT_EQ(d.width, s.width);
    EXPECT_EQ(d.height, s.height);
    EXPECT_EQ(d.rgb, rgb) << s.width << "x" << s.height;
  }
}

TEST(HeadlessPng, ChecksumsMatchKnownValues) {
  const std::string text = "123456789";
  const auto* p = reinterpret_cast<const uint8_t*>(text.data());
  EXPECT_EQ(Crc32(p, text.size()), 0xCBF43926u);
  EXPECT_EQ(Adler32(reinterpret_cast<const uint8_t*>("Wikipedia"), 9), 0x11E60398u);
}

TEST(HeadlessPng, ScreenshotIsTheComposedLcd) {
  TempDir dir;
  RunOptions options;
  options.dataDir = dir / "data";
  options.clock = LocalDateTime{2026, 1, 2, 3, 4, 5};
  const RunResult result = RunInProcess("menu Button1Click\nwait 3\nscreenshot " + (dir / "lcd.png") + "\n", options);
  ASSERT_EQ(result.status, 0) << result.message;
  const Decoded d = Decode(ReadBytes(dir / "lcd.png"));
  ASSERT_EQ(d.width, kLcdWidth);
  ASSERT_EQ(d.height, kLcdHeight);
  ASSERT_EQ(d.rgb.size(), static_cast<std::size_t>(kLcdWidth * kLcdHeight * 3));
  // The screenshot was the last command: the LCD has not changed since.
  int mismatches = 0;
  for (int y = 0; y < kLcdHeight; ++y) {
    for (int x = 0; x < kLcdWidth; ++x) {
      const uint8_t c = CompositePixel(x, y);
      const uint32_t want = c == kBlack ? kRgbBlack : (c == kWhite ? kRgbWhite : kRgbBackground);
      const uint8_t* px = &d.rgb[(static_cast<std::size_t>(y) * kLcdWidth + x) * 3];
      const uint32_t got = (uint32_t(px[0]) << 16) | (uint32_t(px[1]) << 8) | px[2];
      if (got != want) ++mismatches;
    }
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace kelva::headless::test
