// The menus in a whole-program run: the main menu from the flight page, the
// system setup, a sub-menu whose change reaches "e2.rom" when it is left.
#include "headless_test_support.h"
#include "instrument/core/settings.h"

namespace kelva::headless::test {
namespace {

TEST(HeadlessMenus, MainMenuAndSystemSetupOpenAndStoreWhenLeft) {
  TempDir dir;
  const std::string script = "menu Button1Click\nwait 3\n" + Tap("menu") +  // main menu
                             Tap("prev") +                                   // "System setup"
                             Tap("select") +                                 // opens it
                             Tap("select") +                                 // "Mode and units setup"
                             Tap("select") +                                 // altitude units: feet
                             Tap("menu") +                                   // back to System setup
                             Tap("prev") +                                   // its last entry
                             Tap("menu") + Tap("menu") + "wait 0.5\n";       // back to the flight page
  const std::vector<TraceLine> events = RunAndReadTrace(dir, script);

  // The main menu: centred title and lines, the first one highlighted.
  const int mainMenu = IndexOf(events, "text 16 0 1 0 \"Main Menu\"");
  ASSERT_GE(mainMenu, 0);
  // The value follows its caption directly.
  EXPECT_EQ(events[mainMenu + 1].event, "text 3 32 1 1 \" Flight:\"");
  EXPECT_EQ(events[mainMenu + 2].event, "text 11 32 1 1 \"Start Flight, press Select \"");
  // Prev wraps to "System setup", the last line.
  const int lastHighlighted = IndexOf(events, "text 13 208 1 1 \" System setup\"", mainMenu);
  ASSERT_GT(lastHighlighted, mainMenu);
  // System setup: 14 entries (no start-up keys), twelve lines shown.
  const int system = IndexOf(events, "text 14 0 1 0 \"System setup\"", lastHighlighted);
  ASSERT_GT(system, lastHighlighted);
  EXPECT_EQ(events[system + 1].event, "text 9 32 1 1 \" Mode and units setup\"");
  // The mode menu shows the altitude unit before and after Select.
  const int mode = IndexOf(events, "text 25 32 1 1 \"meters (m)\"", system);
  ASSERT_GT(mode, system);
  const int feet = IndexOf(events, "text 25 32 1 1 \"feet (ft)\"", mode);
  EXPECT_GT(feet, mode);
  // Back in System setup, Prev shows its last entry at the bottom: without
  // the start-up keys that is "Probe trouble shooter".
  const int last = IndexOf(events, "text 9 208 1 1 \" Probe trouble shooter\"", feet);
  EXPECT_GT(last, feet);
  // Both menus closed: the flight page is composed again.
  EXPECT_GT(IndexOf(events, "clear all", last), last);

  // Stored when the mode menu was left: option bit 0 (feet) in field 7.
  const std::vector<uint8_t> e2 = ReadBytes(dir / "data/e2.rom");
  ASSERT_EQ(e2.size(), 4096u);
  EXPECT_EQ(e2[FieldOffset(7)] & 1, 1);
}

}  // namespace
}  // namespace kelva::headless::test
