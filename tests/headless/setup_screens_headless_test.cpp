// The fuel tank screen in a whole-program run: opened from the system setup
// with key taps, a calibration point taken from the engine data unit's live
// fuel level reading, and the accepted table stored in "e2.rom".
#include "headless_test_support.h"
#include "instrument/core/settings.h"

namespace kelva::headless::test {
namespace {

TEST(HeadlessSetupScreens, FuelTankCalibrationFromTheSystemSetup) {
  TempDir dir;
  WriteFactoryImage(dir);
  const std::string script = "menu Button1Click\nwait 3\n"
                             "click TForm3.Button1\n"           // engine data unit on
                             "set TForm3.ScrollBar18 5\n"       // fuel level 1 sender reads 5
                             "wait 2\n" +
                             Tap("menu") + Tap("prev") + Tap("select") +  // System setup
                             Tap("next", 10) + Tap("select") +            // "Fuel tank/level sender 1"
                             "wait 1\n" +                                 // the live reading appears
                             Tap("next") + Tap("select") +                // point 0 % takes the reading
                             Tap("prev") + Tap("plus") +                  // capacity 51
                             Tap("menu") +                                // accepted: back in System setup
                             Tap("menu") + Tap("menu") + "wait 0.5\n";
  const std::vector<TraceLine> events = RunAndReadTrace(dir, script);

  const int screen = IndexOf(events, "text 1 0 1 0 \"Fuel tank 1 setup. Sender reads\"");
  ASSERT_GE(screen, 0);
  EXPECT_EQ(events[screen + 1].event, "text 1 32 1 0 \"Fuel tank 1 capacity:   50\\xA2\"");
  EXPECT_EQ(events[screen + 2].event, "text 1 48 1 0 \"Level sender reading at    0\\xA2 is   10\"");
  const int live = IndexOf(events, "text 33 0 1 0 \"   5\"", screen);
  EXPECT_GT(live, screen);
  const int taken = IndexOf(events, "text 1 48 1 0 \"Level sender reading at    0\\xA2 is    5\"", live);
  EXPECT_GT(taken, live);
  const int capacity = IndexOf(events, "text 1 32 1 0 \"Fuel tank 1 capacity:   51\\xA2\"", taken);
  EXPECT_GT(capacity, taken);
  // Back in the System setup menu after Menu.
  EXPECT_GT(IndexOf(events, "text 14 0 1 0 \"System setup\"", capacity), capacity);

  const std::vector<uint8_t> e2 = ReadBytes(dir / "data/e2.rom");
  ASSERT_EQ(e2.size(), 4096u);
  const uint16_t expected[7] = {51, 5, 20, 30, 40, 50, 60};
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(e2[FieldOffset(13) + 2 * i] | (e2[FieldOffset(13) + 2 * i + 1] << 8), expected[i]) << i;
}

}  // namespace
}  // namespace kelva::headless::test
