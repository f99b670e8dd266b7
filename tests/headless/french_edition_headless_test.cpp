// The two editions side by side: kelvamqt-headless and kelvamqt-headless-fr
// run the same scripts and must give the same trace apart from the texts,
// with every screen text at the same column and row and of the same length.
#include <cstdlib>

#include "headless_test_support.h"
#include "text/french_table.h"

namespace kelva::headless::test {
namespace {

// The byte length of a quoted trace text ("\x41", "\\" and "\"" are one byte).
std::size_t QuotedLength(const std::string& quoted) {
  std::size_t length = 0;
  for (std::size_t i = 1; i + 1 < quoted.size(); ++i, ++length) {
    if (quoted[i] != '\\') continue;
    i += quoted[i + 1] == 'x' ? 3 : 1;
  }
  return length;
}

// A trace line with its text masked: screen texts keep their position and
// length, other texts (messages, status lines, captions) only their place.
std::string Masked(const std::string& event) {
  const std::size_t open = event.find('"');
  if (open == std::string::npos) return event;
  const std::string head = event.substr(0, open);
  const std::string quoted = event.substr(open);
  if (head.rfind("text ", 0) == 0 || head.rfind("gtext ", 0) == 0)
    return head + "<" + std::to_string(QuotedLength(quoted)) + " bytes>";
  return head + "<text>";
}

struct EditionRun {
  std::vector<TraceLine> trace;
  std::string stderrText;
};

EditionRun RunEdition(const char* program, const std::string& script) {
  TempDir dir;
  WriteFactoryImage(dir);
  WriteText(dir / "script.txt", script);
  const std::string command = std::string("'") + program + "' --no-serial --clock '2026-06-01 10:00:00' --data-dir '" +
                              (dir / "data") + "' --trace '" + (dir / "trace.txt") + "' '" + (dir / "script.txt") +
                              "' 2>'" + (dir / "stderr.txt") + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << program << ": " << ReadText(dir / "stderr.txt");
  return {ReadTrace(dir / "trace.txt"), ReadText(dir / "stderr.txt")};
}

// Runs `script` in both editions and compares the traces line by line;
// returns the number of screen texts that differ in content.
int CompareEditions(const std::string& script) {
  const EditionRun english = RunEdition(KELVA_HEADLESS_EXE, script);
  const EditionRun french = RunEdition(KELVA_HEADLESS_FR_EXE, script);
  EXPECT_EQ(french.trace.size(), english.trace.size());
  int translated = 0;
  const std::size_t lines = std::min(english.trace.size(), french.trace.size());
  for (std::size_t i = 0; i < lines; ++i) {
    const TraceLine& e = english.trace[i];
    const TraceLine& f = french.trace[i];
    EXPECT_EQ(f.time, e.time) << "line " << i + 1 << ": " << e.event << " / " << f.event;
    EXPECT_EQ(Masked(f.event), Masked(e.event)) << "line " << i + 1 << ":\n  english " << e.event << "\n  french  "
                                                << f.event;
    if (e.event.rfind("text ", 0) == 0 && f.event != e.event) ++translated;
    if (::testing::Test::HasFailure()) break;  // one misplaced line is enough to read
  }
  return translated;
}

// The menus of the instrument: the main menu, then every System setup entry
// opened, paged through and left again.
std::string MenuWalk() {
  std::string script = "menu Button1Click\nwait 3\nclick TForm3.Button1\nwait 1\n" + Tap("menu") + Tap("next", 9);
  script += Tap("prev") + Tap("select");  // System setup
  for (int entry = 0; entry < 15; ++entry) {
    // "Move screen items" (entry 2) starts the move mode: left with Menu.
    script += Tap("select") + "wait 0.5\n" + Tap("next", 3) + Tap("plus") + Tap("minus") + Tap("menu") + "wait 0.5\n";
    script += Tap("next");
  }
  script += Tap("menu", 3) + "wait 1\n";
  return script;
}

// Host windows and the instrument's setup screens: a refused menu command
// before switching on, the port dialog, the panel designer's list and the
// aircraft and horizon screens.
std::string HostAndScreens() {
  return "menu DownloadpaneltoKelva1Click\n"
         "menu SetupQuorvexcommsport1Click\nclick TForm6.RadioButton2\nclick TForm6.BitBtn2\n"
         "menu Button1Click\nwait 3\n"
         "menu Showpaneldesignaid1Click\nset TForm8.ListBox1 5\nclick TForm8.Button1\nwait 0.5\n" +
         Tap("menu") + Tap("next", 5) + Tap("select") + Tap("next", 4) + Tap("menu") +  // Aircraft setup
         Tap("next", 1) + Tap("select") + "wait 1\n" + Tap("next", 3) + Tap("menu") +      // Horizon & Compass
         Tap("menu", 2) + "menu About1Click\nwait 0.5\n";
}

TEST(FrenchEditionHeadless, MenuWalkGivesTheSameTraceApartFromTheTexts) {
  const int translated = CompareEditions(MenuWalk());
  // The French program does show French texts.
  EXPECT_GT(translated, 50);
}

TEST(FrenchEditionHeadless, HostWindowsAndSetupScreensGiveTheSameTrace) {
  EXPECT_GT(CompareEditions(HostAndScreens()), 10);
}

TEST(FrenchEditionHeadless, MainCaptionBeforeTheFirmwareVersionIs44Characters) {
  const std::string script = "menu Button1Click\nwait 3\n";
  for (const char* program : {KELVA_HEADLESS_EXE, KELVA_HEADLESS_FR_EXE}) {
    const EditionRun run = RunEdition(program, script);
    const bool french = std::string(program) == KELVA_HEADLESS_FR_EXE;
    const std::string_view caption =
        french ? kFrenchTable[static_cast<std::size_t>(Tx::MainCaption)].text : kEnglishTexts[static_cast<std::size_t>(Tx::MainCaption)];
    const std::string_view suffix = french
                                        ? kFrenchTable[static_cast<std::size_t>(Tx::MainCaptionFirmwareSuffix)].text
                                        : kEnglishTexts[static_cast<std::size_t>(Tx::MainCaptionFirmwareSuffix)];
    const std::string expected = "caption \"" + std::string(caption) + std::string(suffix);
    int found = -1;
    for (std::size_t i = 0; i < run.trace.size(); ++i)
      if (run.trace[i].event.rfind(expected, 0) == 0) found = static_cast<int>(i);
    EXPECT_GE(found, 0) << program << ": no caption line starting " << expected;
    EXPECT_EQ(caption.size(), 44u);
  }
}

}  // namespace
}  // namespace kelva::headless::test
