// The idle time jumps against stepping every millisecond, whatever the
// environment says: runs in which the loop pass after a timer tick takes
// something over (engine and attitude records, a held key's repeat, a
// menu's own wait loop, the waits of the power-on sequence) must leave the
// same trace, pictures and files.
#include <gtest/gtest.h>

#include <filesystem>

#include "headless_test_support.h"

namespace kelva::headless::test {
namespace {

Script Parsed(const std::string& text) {
  Script script;
  ScriptError error;
  EXPECT_TRUE(ParseScript(text, script, error)) << error.Text();
  return script;
}

RunOptions TracedOptions(const TempDir& dir) {
  RunOptions options;
  options.dataDir = dir / "data";
  options.clock = LocalDateTime{2026, 6, 1, 10, 0, 0};
  options.tracePath = dir / "trace.txt";
  return options;
}

TEST(HeadlessTimeJumps, PassesThatTakeOverInputsAfterATickGiveTheSteppedRun) {
  struct Case {
    const char* name;
    std::string script;
  };
  const std::string start =
      "set TForm4.ScrollBar2 4095\n"
      "menu Button1Click\n"
      "wait 3\n"
      "click TForm3.Button1\n"
      "set TForm3.ScrollBar20 25\n"
      "set TForm4.ScrollBar2 3414\n";
  const Case cases[] = {
      {"inputs during the power-on sequence",
       "menu Button1Click\n"
       "click TForm3.Button1\n"
       "wait 0.1\n"
       "click TForm3.Button1\n"
       "wait 0.2\n"
       "press select\n"
       "wait 0.6\n"
       "release select\n"
       "click TForm3.Button1\n"
       "wait 4\n"},
      {"engine and attitude records every second",
       start +
           "click TForm5.Button1\n"
           "set TForm5.ScrollBar4 10\n"
           "set TForm5.ScrollBar2 20\n"
           "wait 20\n"
           "set TForm5.ScrollBar2 160\n"
           "set TForm3.ScrollBar20 5\n"
           "wait 20\n"},
      {"a held key repeating on the flight page",
       start + "wait 5\npress plus\nwait 3.3\nrelease plus\nwait 2\npress minus\nwait 1.7\nrelease minus\nwait 5\n"},
      {"a held key repeating in a menu, then back to flying",
       start + "wait 2\n" + Tap("menu") + "press next\nwait 2.6\nrelease next\nwait 1\n" + Tap("select") +
           "press plus\nwait 2.2\nrelease plus\nwait 1\n" + Tap("menu", 3) + "wait 30\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFactoryImage(dir);
    ResetProgramState();
    // The picture at the end is compared with the other files of the folder.
    const RunResult result =
        RunStepsAndJumps(Parsed(c.script + "screenshot " + (dir / "end.png") + "\n"), TracedOptions(dir));
    EXPECT_EQ(result.status, 0) << result.message;
    EXPECT_FALSE(ReadText(dir / "trace.txt").empty());
    EXPECT_TRUE(std::filesystem::exists(dir / "end.png"));
  }
}

}  // namespace
}  // namespace kelva::headless::test
