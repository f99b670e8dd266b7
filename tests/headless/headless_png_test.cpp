// The PNG writer of screenshots and LCD pictures: chunk layout, CRCs and
// pixels read back, the scaled picture, and the runner's screenshot.
#include "shell/forms/lcd_picture.h"

#include "hardware/display.h"
#include "headless_test_support.h"
#include "png_decode.h"

namespace kelva::headless::test {
namespace {

TEST(HeadlessPng, ImagesRoundTrip) {
  // A tiny image, a single pixel and a full LCD.
  const struct {
    int width, height;
  } sizes[] = {{3, 2}, {1, 1}, {320, 240}};
  for (const auto& s : sizes) {
    std::vector<uint8_t> rgb(static_cast<std::size_t>(s.width) * s.height * 3);
    for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 7 + i / 3);
    const Decoded d = DecodePng(kelva::EncodePng(s.width, s.height, rgb.data()));
    EXPECT_EQ(d.width, s.width);
    EXPECT_EQ(d.height, s.height);
    EXPECT_EQ(d.rgb, rgb) << s.width << "x" << s.height;
  }
}

TEST(HeadlessPng, ScaledPictureRepeatsEachLcdPixel) {
  TempDir dir;
  RunOptions options;
  options.dataDir = dir / "data";
  options.clock = LocalDateTime{2026, 1, 2, 3, 4, 5};
  const RunResult result = RunInProcess("menu Button1Click\nwait 3\nscreenshot " + (dir / "lcd.png") + "\n", options);
  ASSERT_EQ(result.status, 0) << result.message;
  const Decoded one = DecodePng(ReadBytes(dir / "lcd.png"));
  for (int scale : {2, 3}) {
    const Decoded d = DecodePng(EncodeLcdPicture(scale));
    ASSERT_EQ(d.width, kLcdWidth * scale);
    ASSERT_EQ(d.height, kLcdHeight * scale);
    int mismatches = 0;
    for (int y = 0; y < d.height; ++y)
      for (int x = 0; x < d.width; ++x)
        if (RgbAt(d, x, y) != RgbAt(one, x / scale, y / scale)) ++mismatches;
    EXPECT_EQ(mismatches, 0) << "scale " << scale;
  }
  // A folder that does not exist: the run stops with the failure.
  EXPECT_NE(RunInProcess("screenshot " + (dir / "missing/lcd.png") + "\n", options).status, 0);
}

TEST(HeadlessPng, ScreenshotIsTheComposedLcd) {
  TempDir dir;
  RunOptions options;
  options.dataDir = dir / "data";
  options.clock = LocalDateTime{2026, 1, 2, 3, 4, 5};
  const RunResult result = RunInProcess("menu Button1Click\nwait 3\nscreenshot " + (dir / "lcd.png") + "\n", options);
  ASSERT_EQ(result.status, 0) << result.message;
  const Decoded d = DecodePng(ReadBytes(dir / "lcd.png"));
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
