// The menus in a whole-program run: the main menu from the flight page, the
// system setup, a sub-menu whose change reaches "e2.rom" when it is left.
#include <sstream>

#include "headless_test_support.h"
#include "instrument/core/settings.h"

namespace kelva::headless::test {
namespace {

// Trace events (without their time) in order.
std::vector<std::string> TraceEvents(const std::string& path) {
  std::vector<std::string> events;
  std::istringstream in(ReadText(path));
  std::string line;
  while (std::getline(in, line)) events.push_back(line.substr(line.find(' ') + 1));
  return events;
}

// Index of the first event equal to `event` at or after `from`, or -1.
int IndexOf(const std::vector<std::string>& events, const std::string& event, int from = 0) {
  for (int i = from; i < static_cast<int>(events.size()); ++i)
    if (events[i] == event) return i;
  return -1;
}

std::string Tap(const char* key) { return std::string("press ") + key + "\nwait 0.05\nrelease " + key + "\nwait 0.2\n"; }

TEST(HeadlessMenus, MainMenuAndSystemSetupOpenAndStoreWhenLeft) {
  TempDir dir;
  RunOptions options;
  options.dataDir = dir / "data";
  options.clock = LocalDateTime{2026, 6, 1, 10, 0, 0};
  options.tracePath = dir / "trace.txt";
  const std::string script = "menu Button1Click\nwait 3\n" + Tap("menu") +  // main menu
                             Tap("prev") +                                   // "System setup"
                             Tap("select") +                                 // opens it
                             Tap("select") +                                 // "Mode and units setup"
                             Tap("select") +                                 // altitude units: feet
                             Tap("menu") +                                   // back to System setup
                             Tap("prev") +                                   // its last entry
                             Tap("menu") + Tap("menu") + "wait 0.5\n";       // back to the flight page
  const RunResult result = RunInProcess(script, options);
  ASSERT_EQ(result.status, 0) << result.message;
  const std::vector<std::string> events = TraceEvents(dir / "trace.txt");

  // The main menu: centred title and lines, the first one highlighted.
  const int mainMenu = IndexOf(events, "text 16 0 1 0 \"Main Menu\"");
  ASSERT_GE(mainMenu, 0);
  EXPECT_EQ(events[mainMenu + 1], "text 2 32 1 1 \" Flight: \"");
  EXPECT_EQ(events[mainMenu + 2], "text 11 32 1 1 \"Start Flight, press Select \"");
  // Prev wraps to "System setup", the last line.
  const int lastHighlighted = IndexOf(events, "text 13 208 1 1 \" System setup\"", mainMenu);
  ASSERT_GT(lastHighlighted, mainMenu);
  // System setup: 14 entries (no start-up keys), twelve lines shown.
  const int system = IndexOf(events, "text 14 0 1 0 \"System setup\"", lastHighlighted);
  ASSERT_GT(system, lastHighlighted);
  EXPECT_EQ(events[system + 1], "text 9 32 1 1 \" Mode and units setup\"");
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
