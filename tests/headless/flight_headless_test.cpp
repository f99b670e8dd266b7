// Whole-program runs of the instrument with its sensor windows: the altimeter
// follows the static pressure slider, a scripted flight lands in the flight
// log, and closing the window with a menu open ends the program promptly.
#include <filesystem>

#include "headless_test_support.h"

namespace kelva::headless::test {
namespace {

TEST(HeadlessFlight, StaticPressureSliderDrivesTheAltimeterDigits) {
  TempDir dir;
  WriteFactoryImage(dir);
  const RunResult result = RunTraced(dir, "menu Button1Click\nwait 3\nset TForm4.ScrollBar1 882\nwait 2\n");
  ASSERT_EQ(result.status, 0) << result.message;
  // The factory page 1 altimeter is a dial at column 15, row 0; its big
  // digits stand at column 16, row 92: the top halves of 9, 9 and 8.
  const std::string trace = ReadText(dir / "trace.txt");
  EXPECT_NE(trace.find("text 16 92 0 0 \"  \\xE4\\xE5\\xE4\\xE5\\xE0\\xE1\""), std::string::npos);
}

TEST(HeadlessFlight, ScriptedFlightIsLogged) {
  TempDir dir;
  WriteFactoryImage(dir);
  const RunResult result = RunTraced(dir,
                                "set TForm4.ScrollBar2 4095\n" // standing on the ground
                                "menu Button1Click\n"
                                "wait 3\n"
                                "click TForm3.Button1\n"       // engine data unit on
                                "set TForm3.ScrollBar20 25\n"  // rev counter period 250: 6234 rpm
                                "set TForm4.ScrollBar2 3414\n" // pitot: 60 mph once smoothed
                                "wait 125\n"
                                "set TForm4.ScrollBar2 4095\n" // standing still
                                "wait 40\n");
  ASSERT_EQ(result.status, 0) << result.message;
  const std::vector<uint8_t> image = ReadBytes(dir / "data/e2.rom");
  ASSERT_EQ(image.size(), 4096u);
  const uint8_t* entry = image.data() + 768;
  EXPECT_EQ(entry[0], 1) << "take-off day";
  EXPECT_EQ(entry[1], 6) << "month";
  EXPECT_EQ(entry[2], 10) << "hour";
  EXPECT_EQ(entry[3], 0) << "minute";
  EXPECT_EQ(entry[4], 2) << "flight minutes";
  EXPECT_EQ(entry[5], 0) << "flight hours";
  EXPECT_EQ(entry[6] | (entry[7] << 8), 60) << "highest airspeed";
  EXPECT_EQ(entry[8] | (entry[9] << 8), 0) << "highest altitude";
  EXPECT_EQ(entry[10], 2) << "Hobbs minutes";
  EXPECT_EQ(entry[13], 1) << "pilot number";
  EXPECT_EQ(entry[14], 0);
  EXPECT_EQ(entry[15], 0);
  EXPECT_EQ(image[784], 0xFF) << "the next entry is free";
}

TEST(HeadlessFlight, ClosingWithAMenuOpenEndsPromptly) {
  TempDir dir;
  WriteFactoryImage(dir);
  const RunResult result =
      RunTraced(dir, "menu Button1Click\nwait 3\npress menu\nwait 0.1\nrelease menu\nwait 1\nclose\n");
  ASSERT_EQ(result.status, 0) << result.message;
  EXPECT_LT(result.virtualMs, 5000u);
  EXPECT_TRUE(std::filesystem::exists(dir / "data/RTC.ram"));
}

}  // namespace
}  // namespace kelva::headless::test
