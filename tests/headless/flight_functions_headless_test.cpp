// The flight functions in a whole-program run: the flight log viewer opened
// from the main menu on an empty log.
#include "headless_test_support.h"

namespace kelva::headless::test {
namespace {

TEST(HeadlessFlightFunctions, EmptyFlightLogClosesItselfBackToTheMainMenu) {
  TempDir dir;
  WriteFactoryImage(dir);  // an empty flight log
  const std::string script = "menu Button1Click\nwait 3\n" + Tap("menu") +  // main menu
                             Tap("next") + Tap("next") +                     // "View flight log"
                             Tap("select") + "wait 5\n" +                    // the note closes by itself
                             Tap("menu") + "wait 0.5\n";                     // back to the flight page
  const std::vector<TraceLine> events = RunAndReadTrace(dir, script);

  const int menu = IndexOf(events, "text 16 0 1 0 \"Main Menu\"");
  ASSERT_GE(menu, 0);
  const int entry = IndexOf(events, "text 12 64 1 1 \" View flight log\"", menu);
  ASSERT_GT(entry, menu);
  // The viewer: a cleared screen with the note in normal-height text.
  const int note = IndexOf(events, "text 12 112 0 0 \"No flights logged\"", entry);
  ASSERT_GT(note, entry);
  EXPECT_EQ(events[note - 1].event, "clear all");
  // About three seconds later the main menu is back, its highlight still on
  // the entry that opened the viewer.
  const int back = IndexOf(events, "text 16 0 1 0 \"Main Menu\"", note);
  ASSERT_GT(back, note);
  const uint64_t shownFor = events[back].time - events[note].time;
  EXPECT_GE(shownFor, 3000u);
  EXPECT_LE(shownFor, 4000u);
  EXPECT_GT(IndexOf(events, "text 12 64 1 1 \" View flight log\"", back), back);
  // Menu then closes the main menu: the flight page is composed again.
  EXPECT_GT(IndexOf(events, "clear all", back), back);
}

TEST(HeadlessFlightFunctions, AircraftSetupAndBumpFactorAreReachedByKeys) {
  TempDir dir;
  WriteFactoryImage(dir);
  const std::string script = "menu Button1Click\nwait 3\n" + Tap("menu") +  // main menu
                             Tap("prev") + Tap("prev") + Tap("select") +     // "Aircraft setup"
                             Tap("menu") +                                   // back in the main menu
                             Tap("prev") + Tap("select") +                   // "Horizon & Compass setup"
                             Tap("select") +                                 // "Set Horizon items"
                             Tap("select") +                                 // "Set Bump factor"
                             Tap("menu") + Tap("select") +                   // only Select leaves
                             Tap("menu") + Tap("menu") + Tap("menu") + "wait 0.5\n";
  const std::vector<TraceLine> events = RunAndReadTrace(dir, script);

  const int setup = IndexOf(events, "text 13 0 1 0 \"Aircraft setup\"");
  ASSERT_GE(setup, 0);
  EXPECT_EQ(events[setup + 4].event, "text 1 80 1 0 \"Aircraft registration: G-KELV\"");
  const int back = IndexOf(events, "text 16 0 1 0 \"Main Menu\"", setup);
  ASSERT_GT(back, setup);
  const int bump = IndexOf(events, "text 10 32 1 1 \"Bump medium\"", back);
  ASSERT_GT(bump, back);
  // Menu only redraws the choices; Select returns to the horizon menu.
  const int again = IndexOf(events, "text 10 32 1 1 \"Bump medium\"", bump + 1);
  ASSERT_GT(again, bump);
  EXPECT_GT(IndexOf(events, "text 14 0 1 0 \"Horizon setup\"", again), again);
}

}  // namespace
}  // namespace kelva::headless::test
