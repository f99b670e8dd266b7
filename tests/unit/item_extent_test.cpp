// Item extents against what the items really draw: every item, in every
// variant, is drawn alone on a page while its values sweep their ranges
// (alarms, blinking, lost engine data included); everything it writes or
// draws must lie inside the extent that the clamp and the designer use.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "hardware/display.h"
#include "instrument/app/firmware_main.h"
#include "instrument/core/air_data.h"
#include "instrument/core/firmware.h"
#include "instrument/core/flight_log.h"
#include "instrument/core/settings.h"
#include "instrument/display/engine_items.h"
#include "instrument/display/layout.h"
#include "test_host.h"

namespace kelva {
namespace {

// The area an item touched, in pixels relative to its place.
struct Box {
  int left = 1000, top = 1000, right = -1000, bottom = -1000;  // inclusive
  bool Empty() const { return right < left; }
  void Add(int x, int y) {
    left = std::min(left, x);
    top = std::min(top, y);
    right = std::max(right, x);
    bottom = std::max(bottom, y);
  }
};

// Every text write counts with its whole cells, blanks included: they
// overwrite what lies below them.
class TouchedArea : public DisplayTraceSink {
 public:
  void OnWriteText(int column, int row, bool doubleHeight, bool, const Text40& text) override {
    if (text.empty()) return;
    box.Add(8 * column - x0, row - y0);
    box.Add(8 * (column + static_cast<int>(text.size())) - 1 - x0, row + (doubleHeight ? 15 : 7) - y0);
  }
  void OnGraphText(int, int, int, const Text40&) override {}  // seen on the graphics layer
  void OnClearTextLayer() override {}
  void OnClearScreen() override {}
  // Ink on either layer, including the 5-pixel margin beyond the screen.
  void AddPixels() {
    for (int y = -kLcdMargin; y < kLcdHeight + kLcdMargin; ++y) {
      for (int x = -kLcdMargin; x < kLcdWidth + kLcdMargin; ++x) {
        const uint8_t t = Lcd.TextLayer[y + kLcdMargin][x + kLcdMargin];
        const uint8_t g = Lcd.GraphLayer[y + kLcdMargin][x + kLcdMargin];
        if (t != kBackground || g == kBlack) box.Add(x - x0, y - y0);
      }
    }
  }
  int x0 = 0, y0 = 0;
  Box box;
};

constexpr int kColumn = 10, kRow = 48;

// One state of every input the items show; step 0..kSteps-1 runs each value
// from its low end to its high end.
constexpr int kSteps = 24;
void SetInputs(int step) {
  const int k = step;
  const auto span = [k](int lo, int hi) { return lo + (hi - lo) * k / (kSteps - 1); };
  Core.BlinkPhase = static_cast<uint8_t>(k & 1);
  Core.InFlight = static_cast<uint8_t>((k >> 1) & 1);
  Core.EngineDataTimeout = k % 7 == 3 ? 0 : 6;
  Air.EngineDataLost = Core.EngineDataTimeout == 0;
  Air.Altitude = span(-3000, 65000);
  Air.AltitudeClamped = static_cast<uint16_t>(std::max(0, std::min(65535, static_cast<int>(Air.Altitude))));
  Air.IndicatedAirspeed = static_cast<uint16_t>(span(0, 999));
  Air.TrueAirspeed = static_cast<uint16_t>(span(0, 999));
  Air.ClimbRate = static_cast<uint16_t>(span(0, 9999));
  Air.Climbing = static_cast<uint8_t>((k >> 2) & 1);
  for (int c = 0; c < 12; ++c) Air.EngineTemps[c] = static_cast<uint16_t>(span(0, 1500) + 37 * c % 200);
  Air.ChtA = static_cast<uint16_t>(span(0, 400));
  Air.ChtB = static_cast<uint16_t>(span(0, 380));
  Air.OilTemp = static_cast<uint16_t>(span(0, 300));
  Air.CoolantTemp = static_cast<uint8_t>(span(0, 200));
  Air.OilPressure = static_cast<uint8_t>(span(0, 150));
  Air.FuelPressure = static_cast<uint8_t>(span(0, 255));
  Air.ManifoldPressure = static_cast<uint16_t>(span(0, 2000));
  Air.EngineRpm = static_cast<uint16_t>(span(0, 9999));
  Air.RotorRpm = static_cast<uint16_t>(span(0, 999));
  Air.FuelFlow = static_cast<uint16_t>(span(0, 9999));
  Air.Tank1Contents = static_cast<uint16_t>(span(0, 999));
  Air.Tank2Contents = static_cast<uint16_t>(span(0, 999));
  Air.AttitudeSensorOn = k % 5 != 4;
  Air.AttitudeBank = span(-180, 179);
  Air.AttitudePitch = span(-90, 90);
  Air.AttitudeSlip = span(-56, 56);
  Air.AttitudeTurnRate = span(-200, 200);
  Air.AttitudeHeading = static_cast<uint16_t>(span(0, 359));
  Air.NewAttitudeData = 1;
  Air.AmbientTempRaw = static_cast<uint8_t>(k % 6 == 4 ? 0 : span(1, 255));
  Air.StaticReading = static_cast<uint16_t>(span(0, 4095));
  Air.GlideRatio = static_cast<uint16_t>(span(0, 999));
  Air.FuelRange = static_cast<uint16_t>(k % 6 == 2 ? 65535 : span(0, 65000));
  Air.FuelEndurance = static_cast<uint16_t>(k % 6 == 2 ? 65535 : span(0, 65000));
  Air.SupplyVoltage = static_cast<uint8_t>(span(0, 255));
  Air.GForce = static_cast<uint16_t>(span(0, 0xFFFF));
  Core.Qnh = static_cast<uint16_t>(span(7680, 8480));
  Flight.AirDistanceSum = span(0, 720 * 9999);
  Flight.ClockHour = static_cast<uint8_t>(span(0, 23));
  Flight.ClockMinute = static_cast<uint8_t>(span(0, 59));
  Flight.FlightHours = static_cast<uint8_t>(span(0, 99));
  Flight.FlightMinutes = static_cast<uint8_t>(span(0, 59));
  Flight.HobbsHundreds = static_cast<uint8_t>(span(0, 99));
  Flight.HobbsHours = static_cast<uint8_t>(span(0, 99));
  Flight.HobbsMinutes = static_cast<uint8_t>(span(0, 59));
  Flight.MaintHours = static_cast<uint8_t>(span(0, 255));
  Flight.StopwatchHours = static_cast<uint8_t>(span(0, 99));
  Flight.StopwatchMinutes = static_cast<uint8_t>(span(0, 59));
  Flight.StopwatchSeconds = static_cast<uint8_t>(span(0, 59));
}

// The settings under which the items are drawn: every alarm enabled, limits
// inside the value ranges, and the unit choices of `options`.
void Configure(uint32_t options, int egtChannels, int chtChannels) {
  Cfg = kFactorySettings;
  Cfg.E2OptionBits = options;
  Cfg.E2AlarmEnables = 0xFFFF;
  Cfg.E2EgtChannels = static_cast<uint8_t>(egtChannels);
  Cfg.E2ChtChannels = static_cast<uint8_t>(chtChannels);
  Cfg.E2AltitudeAlarm = 30000;
  Cfg.E2SpeedVs = 40;
  Cfg.E2SpeedVf = 80;
  Cfg.E2SpeedVno = 120;
  Cfg.E2SpeedVne = 160;
  std::fill(std::begin(Cfg.E2ItemOptions), std::end(Cfg.E2ItemOptions), uint8_t{0});
}

// Draws `item` alone with `variant` at (kColumn, kRow) through the sweep and
// returns the area it touched.
Box Touched(int item, int variant) {
  TouchedArea area;
  area.x0 = 8 * kColumn;
  area.y0 = kRow;
  Core.CurrentPage = 0;
  Cfg.E2ItemOptions[item] = static_cast<uint8_t>(0x01 | (variant << 1));
  Cfg.E2ItemLocation1[item] = {kColumn, kRow};
  SetInputs(0);
  SetDisplayTraceSink(&area);
  FullRedraw();
  if (Layout.UpdateCount <= 1) {
    // Nothing with an update routine: the page says so in its middle, which
    // is not the item's drawing.
    area.box = Box{};
    ClearTextLayer();
  }
  for (int step = 0; step < kSteps; ++step) {
    SetInputs(step);
    for (int pass = 0; pass < 3; ++pass) {
      PeriodicItemRefresh();
      Core.BlinkPhase ^= 1;
      Air.NewAttitudeData = 1;
    }
    area.AddPixels();
  }
  SetDisplayTraceSink(nullptr);
  Cfg.E2ItemOptions[item] = 0;
  return area.box;
}

std::string Describe(const Box& b) {
  return "(" + std::to_string(b.left) + ", " + std::to_string(b.top) + ") .. (" + std::to_string(b.right) + ", " +
         std::to_string(b.bottom) + ")";
}

struct Arrangement {
  uint32_t options;
  int egt, cht;
};

TEST(ItemExtent, EveryItemDrawsInsideItsExtent) {
  testing::TestHost host;
  const Arrangement arrangements[] = {
      {(1u << 0) | (1u << 1) | (1u << 2) | (1u << 5), 4, 2},  // feet, hPa, miles, degrees C
      {(1u << 3) | (1u << 10) | (1u << 14) | (1u << 16), 12, 12},  // metres, inHg, km, F, PSI, scan, percent
      {(1u << 8), 0, 13},                                    // knots, decimal hours, two CHT sensors
      {(1u << 0) | (1u << 5), 1, 0},
  };
  std::string report;
  for (const Arrangement& a : arrangements) {
    for (int item = 0; item < kNumberOfItems; ++item) {
      // Labels and unused numbers draw the same whatever the units, and only
      // variant bit 0 moves a label: once is enough for them.
      const bool fixedText = item > 38;
      if (fixedText && &a != &arrangements[0]) continue;
      for (int variant = 0; variant < (fixedText ? 2 : 8); ++variant) {
        Configure(a.options, a.egt, a.cht);
        const Box drawn = Touched(item, variant);
        if (drawn.Empty()) continue;
        Core.CurrentPage = 0;
        Cfg.E2ItemOptions[item] = static_cast<uint8_t>(0x01 | (variant << 1));
        ItemExtent(item);
        Cfg.E2ItemOptions[item] = 0;
        const int width = Layout.ItemWidth, height = Layout.ItemHeight;
        // The thick frame lines are one pixel wider on their left and top.
        if (drawn.left < -1 || drawn.top < -1 || drawn.right >= width || drawn.bottom >= height) {
          report += "item " + std::to_string(item) + " variant " + std::to_string(variant) + " options " +
                    std::to_string(a.options) + " egt " + std::to_string(a.egt) + " cht " + std::to_string(a.cht) +
                    ": drew " + Describe(drawn) + ", extent " + std::to_string(width) + " x " +
                    std::to_string(height) + "\n";
        }
      }
    }
  }
  EXPECT_TRUE(report.empty()) << report;
}

}  // namespace
}  // namespace kelva
