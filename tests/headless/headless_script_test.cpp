// Script parsing and the runner program's exit status.
#include "headless_test_support.h"

namespace kelva::headless::test {
namespace {

// One script that must fail to parse, the line number its error must carry and a piece of the
// message it must contain.
struct BadScript {
  const char* text;
  int line;
  const char* fragment;  // part of the message
};

TEST(HeadlessScript, BadLinesStopWithTheirLineNumber) {
  const BadScript cases[] = {
      {"jump 3", 1, "unknown command \"jump\""},
      {"# start\n\nwait 1\nwait x", 4, "wait needs"},
      {"wait -1", 1, "wait needs"},
      {"wait 0.0005", 1, "at most 3 decimals"},
      {"wait 1 2", 1, "wait needs"},
      {"wait", 1, "wait needs"},
      {"press 8", 1, "press needs one key"},
      {"press", 1, "press needs one key"},
      {"release shift", 1, "release needs one key"},
      {"press plus minus", 1, "press needs one key"},
      {"menu", 1, "menu needs a handler"},
      {"menu NoSuchClick", 1, "no main-menu entry"},
      {"set TForm4.ScrollBar1", 1, "set needs a control and a value"},
      {"set TForm4.ScrollBar1 high", 1, "not an integer"},
      {"set TForm4.ScrollBar1 99999999999", 1, "not an integer"},
      {"set TForm4.ScrollBar3 1", 1, "\"TForm4.ScrollBar3\" does not exist yet"},
      {"set TForm3.Button1 1", 1, "takes no value"},
      {"click TForm4.ScrollBar1", 1, "cannot be clicked"},
      {"click", 1, "click needs a control"},
      {"mouse down 10", 1, "mouse needs"},
      {"mouse sideways 10 20", 1, "mouse needs"},
      {"screenshot", 1, "needs a file name"},
      {"close now", 1, "close takes no argument"},
      {"menu Button1Click\nclose\nwait 1", 3, "nothing can follow close"},
  };
  for (const BadScript& c : cases) {
    Script script;
    ScriptError error;
    EXPECT_FALSE(ParseScript(c.text, script, error)) << c.text;
    EXPECT_EQ(error.line, c.line) << c.text;
    // Messages are matched by substring, so their wording can grow around the fragment without
    // breaking this test.
    EXPECT_NE(error.message.find(c.fragment), std::string::npos) << c.text << " -> " << error.message;
  }
}

// A trailing comment after a command is dropped and a leading tab is allowed. A '#' inside a file
// name stays in the path, as "shots/a#1.png" shows.
TEST(HeadlessScript, CommentsKeysWaitsAndDialogAnswersParse) {
  const char* text =
      "# switch on and adjust\n"
      "\n"
      "menu Button1Click   # the instrument runs from here\n"
      "\twait 0.5\n"
      "wait 120\n"
      "press contrast-up\n"
      "release 7\n"
      "set TForm4.ScrollBar1 -3\n"
      "click TForm3.Button1\n"
      "menu Showpaneldesignaid1Click cancel\n"
      "menu Showpaneldesignaid1Click my panels/a.pcf\n"
      "screenshot shots/a#1.png\n";
  Script script;
  ScriptError error;
  ASSERT_TRUE(ParseScript(text, script, error)) << error.Text();
  const auto& c = script.commands;
  ASSERT_EQ(c.size(), 11u);  // ten lines and the implied close
  EXPECT_EQ(c[0].kind, CommandKind::Menu);
  EXPECT_EQ(c[0].line, 3);
  EXPECT_STREQ(c[0].entry->handler, "Button1Click");
  // Waits are given in seconds and stored in milliseconds: 0.5 gives 500 and 120 gives 120000.
  EXPECT_EQ(c[1].ms, 500u);
  EXPECT_EQ(c[2].ms, 120000u);
  EXPECT_EQ(c[3].kind, CommandKind::Press);
  // "contrast-up" by name and "release 7" by number both give key 7.
  EXPECT_EQ(c[3].key, 7);
  EXPECT_EQ(c[4].kind, CommandKind::Release);
  EXPECT_EQ(c[4].key, 7);
  EXPECT_EQ(c[5].value, -3);
  EXPECT_STREQ(c[5].control->name, "TForm4.ScrollBar1");
  EXPECT_EQ(c[6].kind, CommandKind::Click);
  // A trailing "cancel" answers the dialog as not given. Any other text, spaces included, is taken
  // whole as the chosen path.
  EXPECT_FALSE(c[7].dialogGiven);
  EXPECT_TRUE(c[8].dialogGiven);
  EXPECT_EQ(c[8].path, "my panels/a.pcf");
  EXPECT_EQ(c[9].path, "shots/a#1.png");
  EXPECT_EQ(c[10].kind, CommandKind::Close);
}

TEST(HeadlessScript, KeyNamesAndNumbersGiveTheKeyNumber) {
  // The names are listed in key order, so index n must equal both the key a name gives and the key
  // its decimal text gives.
  const char* names[] = {"menu", "select", "next", "prev", "plus", "minus", "contrast-down", "contrast-up"};
  for (int n = 0; n < 8; ++n) {
    int byName = -1, byNumber = -1;
    EXPECT_TRUE(ParseKeyName(names[n], byName));
    EXPECT_TRUE(ParseKeyName(std::to_string(n), byNumber));
    EXPECT_EQ(byName, n);
    EXPECT_EQ(byNumber, n);
  }
}

// One run of the real runner program: the script text, extra command-line options, the expected
// exit status, a fragment of the output and an optional e2.rom body.
struct ProgramCase {
  const char* script;  // nullptr: the script path is a folder
  const char* options;
  int status;
  const char* output;  // part of the combined stdout and stderr
  const char* e2rom;   // e2.rom in the data folder, or nullptr
};

// Each case starts the built runner as its own process through the shell. Status 2 marks a bad
// script or bad options, while a file error shown in a message box still exits with 0.
TEST(HeadlessScript, ProgramExitStatusAndMessages) {
  const std::string faultyFlight =
      "replay " + std::string(KELVA_TEST_DATA_DIR) + "/flights/recorder-faults.igc\nwait 1\n";
  const ProgramCase cases[] = {
      // The lines a replay left out are told on standard error.
      {faultyFlight.c_str(), "", 0, "recorder-faults.igc: Lines left out: 3\n", nullptr},
      {"wait 1\nfly away\n", "", 2, "line 2: unknown command \"fly\"", nullptr},
      {"wait 1\n", "--clock 2026-13-01", 2, "--clock needs", nullptr},
      {"wait 1\n", "--frobnicate", 2, "unknown option", nullptr},
      {"menu Button1Click\nwait 1\n", "--stats", 0, "ratio", nullptr},
      {"menu Button1Click\nwait 1\n", "--no-time-jumps --stats", 0, "virtual time 1", nullptr},
      {nullptr, "", 2, "script.txt is a folder, not a file", nullptr},
      // Message boxes reach standard error, with or without a trace; a file
      // error is the user's to read, not a failure of the run.
      {"wait 1\n", "", 0, "message: File error: ", "short"},
      {"wait 1\n", "--trace trace.txt", 0, " has 5 bytes, not 4096, and was not loaded. It was kept as ", "short"},
  };
  for (const ProgramCase& c : cases) {
    TempDir dir;
    // Without script text, a folder is made under the script's name to bring about the "is a
    // folder" error.
    if (c.script)
      WriteText(dir / "script.txt", c.script);
    else
      std::filesystem::create_directories(dir / "script.txt");
    if (c.e2rom) {
      std::filesystem::create_directories(dir / "data");
      // The body "short" is 5 bytes, which is where the expected "has 5 bytes, not 4096" comes
      // from.
      WriteText(dir / "data/e2.rom", c.e2rom);
    }
    // dir.path() ends with '/', so "data" and "script.txt" are joined directly. The cd makes a
    // relative trace path such as trace.txt land inside the temporary folder.
    const std::string command = "cd " + dir.path() + " && " + std::string(KELVA_HEADLESS_EXE) + " --data-dir " +
                                dir.path() + "data " + c.options + " " + dir.path() + "script.txt";
    const CommandRun run = RunCommand(command);
    EXPECT_EQ(run.status, c.status) << command << "\n" << run.output;
    EXPECT_NE(run.output.find(c.output), std::string::npos) << command << "\n" << run.output;
    // A bad script runs nothing: no file appears in the data folder.
    if (c.status == 2) {
      EXPECT_FALSE(std::filesystem::exists(dir / "data/RTC.ram")) << command;
    }
  }
}

// Only real calendar dates pass: 2024-02-29 is a leap day but 2026-02-29 is not. Every field needs
// two digits, the hour must be at most 23, the separator must be a space and empty text fails.
TEST(HeadlessScript, ClockTextMustBeARealDateAndTime) {
  const struct {
    const char* text;
    bool ok;
  } cases[] = {
      {"2026-01-02 03:04:05", true}, {"2024-02-29 23:59:59", true}, {"2026-02-29 00:00:00", false},
      {"2026-04-31 00:00:00", false}, {"2026-1-02 03:04:05", false}, {"2026-01-02 24:00:00", false},
      {"2026-01-02T03:04:05", false}, {"", false},
  };
  for (const auto& c : cases) {
    LocalDateTime t;
    EXPECT_EQ(ParseLocalDateTime(c.text, t), c.ok) << c.text;
  }
  LocalDateTime t;
  // After a successful parse, each field lands unchanged in its own member.
  ASSERT_TRUE(ParseLocalDateTime("2026-01-02 03:04:05", t));
  EXPECT_EQ(t.year, 2026);
  EXPECT_EQ(t.month, 1);
  EXPECT_EQ(t.day, 2);
  EXPECT_EQ(t.hour, 3);
  EXPECT_EQ(t.minute, 4);
  EXPECT_EQ(t.second, 5);
}

}  // namespace
}  // namespace kelva::headless::test
