// The flight pages as a user sees them after working the sensor windows:
// screenshots of the factory panel compared pixel by pixel with a freshly
// composed page, and the horizon's sky and ground at left and right banks.
#include <cmath>
#include <sstream>

#include "hardware/display.h"
#include "headless_test_support.h"
#include "instrument/core/firmware.h"
#include "instrument/core/settings.h"
#include "instrument/display/layout.h"
#include "png_decode.h"

namespace kelva::headless::test {
namespace {

// Keeps a picture of a failed comparison beside the test log.
void KeepPicture(const std::string& from, const std::string& name) {
  std::error_code ignored;
  std::filesystem::copy_file(from, name, std::filesystem::copy_options::overwrite_existing, ignored);
}

std::string Set(const std::string& control, int value) {
  return "set " + control + " " + std::to_string(value) + "\n";
}

// Script lines that switch the instrument on and show `page` (1 or 2).
std::string SwitchOnAt(int page) {
  std::string s = "menu Button1Click\nwait 3\n";
  if (page == 2) s += Tap("select") + "wait 0.5\n";
  return s;
}

struct HorizonCase {
  int page, bank, pitch;
};

TEST(HeadlessDrawing, HorizonLeavesTheSkyClearAndFillsTheGround) {
  const HorizonCase cases[] = {{2, -30, 0}, {2, -45, 10}, {2, -27, -5}, {2, -51, 0},
                               {2, 30, 0},  {2, 60, -20}, {2, -89, 20}, {2, 0, 0}};
  for (const HorizonCase& c : cases) {
    TempDir dir;
    WriteFactoryImage(dir);
    std::string script = SwitchOnAt(c.page);
    script += "click TForm5.Button1\n";
    script += Set("TForm5.ScrollBar4", c.pitch) + Set("TForm5.ScrollBar2", c.bank);
    script += "wait 1\nscreenshot " + (dir / "lcd.png") + "\n";
    const RunResult result = RunTraced(dir, script);
    ASSERT_EQ(result.status, 0) << result.message;
    const Decoded d = DecodePng(ReadBytes(dir / "lcd.png"));
    ASSERT_EQ(d.width, kLcdWidth);

    // The attitude indicator's factory place on the page.
    const TItemLocation at = c.page == 1 ? kFactorySettings.E2ItemLocation1[15] : kFactorySettings.E2ItemLocation2[15];
    const int x0 = 8 * at.X, y0 = at.Y;
    const double r = c.bank * M_PI / 180.0;
    int wrong = 0;
    std::ostringstream where;
    for (int j = 0; j < 56; ++j) {
      for (int i = 0; i < 80; ++i) {
        // The fixed symbol in the middle, the source letters top left, and
        // the window's edge, where a neighbour's outline may reach in.
        if (i >= 22 && i <= 58 && j >= 5 && j <= 51) continue;
        if (i < 16 && j < 8) continue;
        if (i == 0 || i == 79 || j == 0 || j == 55) continue;
        // Distance from the horizon line, positive on the ground side.
        // A right bank (positive) raises the line's right end.
        const double side = std::cos(r) * (j - 28 - c.pitch) + std::sin(r) * (i - 40);
        if (std::fabs(side) < 2.0) continue;
        const bool black = RgbAt(d, x0 + i, y0 + j) == kRgbBlack;
        const bool textInk = TextPixel(x0 + i, y0 + j) == kBlack;
        const bool ok = side > 0 ? black : (!black || textInk);
        if (!ok && ++wrong <= 5) where << " (" << i << ", " << j << ")";
      }
    }
    EXPECT_EQ(wrong, 0) << "page " << c.page << " bank " << c.bank << " pitch " << c.pitch << ":" << where.str();
    if (wrong) KeepPicture(dir / "lcd.png", "horizon-" + std::to_string(c.bank) + ".png");
  }
}

// Script lines that move every slider of the sensor windows through its
// range, each move given time for the half-second updates.
std::string SweepEverySlider() {
  std::string s;
  // The engine data unit: every slider together, up and down.
  s += "click TForm3.Button1\n";
  const int maxima[21] = {1200, 1200, 1200, 1200, 1200, 1200, 1200, 1200, 1200, 1200, 1200,
                          1200, 4095, 4095, 4095, 4095, 255,  4095, 4095, 4095, 4095};
  for (int step = 0; step <= 20; ++step) {
    const int f = step <= 10 ? step : 20 - step;
    for (int n = 0; n < 21; ++n) s += Set("TForm3.ScrollBar" + std::to_string(n + 1), maxima[n] * f / 10);
    s += "wait 0.7\n";
  }
  // Engine data stop: the gauges fall back to rest.
  s += "click TForm3.Button1\nwait 4\n";
  // Airspeed up to the end of the pitot channel and back, then altitude.
  for (int p = 4095; p >= 0; p -= 273) s += Set("TForm4.ScrollBar2", p) + "wait 0.6\n";
  for (int p = 0; p <= 4095; p += 273) s += Set("TForm4.ScrollBar2", p) + "wait 0.6\n";
  s += Set("TForm4.ScrollBar2", 3595);
  for (int p = 0; p <= 4095; p += 273) s += Set("TForm4.ScrollBar1", p) + "wait 0.6\n";
  for (int p = 4095; p >= 0; p -= 273) s += Set("TForm4.ScrollBar1", p) + "wait 0.6\n";
  s += Set("TForm4.ScrollBar1", 749);
  // The attitude and heading sensor.
  s += "click TForm5.Button1\n";
  for (int b = -180; b <= 179; b += 15) {
    s += Set("TForm5.ScrollBar4", (b / 15) % 3 * 12) + Set("TForm5.ScrollBar2", b);
    s += Set("TForm5.ScrollBar1", b) + Set("TForm5.ScrollBar3", b * 56 / 180);
    s += Set("TForm5.ScrollBar5", b + 180) + "wait 0.6\n";
  }
  // Calm: level, heading 200, no turn, no slip, airspeed and climb settling.
  s += Set("TForm5.ScrollBar4", 3) + Set("TForm5.ScrollBar2", 10) + Set("TForm5.ScrollBar1", 0);
  s += Set("TForm5.ScrollBar3", 0) + Set("TForm5.ScrollBar5", 200);
  s += "wait 40\n";
  return s;
}

TEST(HeadlessDrawing, FactoryPagesAreWholeAfterASweepOfEverySlider) {
  for (int page : {1, 2}) {
    TempDir dir;
    WriteFactoryImage(dir);
    const std::string script = SwitchOnAt(page) + SweepEverySlider() + "screenshot " + (dir / "swept.png") + "\n";
    const RunResult result = RunTraced(dir, script);
    ASSERT_EQ(result.status, 0) << result.message;
    const Decoded swept = DecodePng(ReadBytes(dir / "swept.png"));
    ASSERT_EQ(swept.width, kLcdWidth);

    // The page's fixed graphics - outlines, frames, scales, dial faces,
    // numerals, unit words and labels - as composing the page draws them
    // before any value: every one of their pixels must still be black after
    // the sweep. The horizon covers what lies in its window.
    Core.CurrentPage = static_cast<uint8_t>(page - 1);
    ClearScreen();
    FullRedraw();
    const TItemLocation at = page == 1 ? Cfg.E2ItemLocation1[15] : Cfg.E2ItemLocation2[15];
    const int hx = 8 * at.X, hy = at.Y;
    int fixed = 0, lost = 0;
    std::ostringstream where;
    for (int y = 0; y < kLcdHeight; ++y) {
      for (int x = 0; x < kLcdWidth; ++x) {
        if (GraphPixel(x, y) != kBlack) continue;
        if (x >= hx && x < hx + 80 && y >= hy && y < hy + 56) continue;
        ++fixed;
        if (RgbAt(swept, x, y) != kRgbBlack && ++lost <= 8) where << " (" << x << ", " << y << ")";
      }
    }
    EXPECT_GT(fixed, 1000) << "page " << page;
    EXPECT_EQ(lost, 0) << "page " << page << ": fixed graphics lost at" << where.str();
    if (lost) KeepPicture(dir / "swept.png", "page" + std::to_string(page) + "-swept.png");

    // Nothing written below the last pixel row, in either layer.
    std::string below;
    for (const TraceLine& line : ReadTrace(dir / "trace.txt")) {
      std::istringstream in(line.event);
      std::string kind;
      in >> kind;
      int bottom = 0;
      if (kind == "text") {
        int column = 0, row = 0, doubleHeight = 0;
        in >> column >> row >> doubleHeight;
        bottom = row + (doubleHeight ? 16 : 8);
      } else if (kind == "gtext") {
        int x = 0, y = 0;
        in >> x >> y;
        bottom = y + 7;
      }
      if (bottom > kLcdHeight && below.find(line.event) == std::string::npos) below += "\n  " + line.event;
    }
    EXPECT_TRUE(below.empty()) << "page " << page << " writes below the last row:" << below;
  }
}

}  // namespace
}  // namespace kelva::headless::test
