// The Development menu through the headless runner: only with the marker
// file; the positions files and the factory image in the current working
// directory, the page tables through the save dialog, the files that cannot
// be written, and the View RAM window against kelva-peer (in a thread) and
// against no instrument at all.
#include <cstdio>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "devtools/source_tables.h"
#include "devtools/view_ram.h"
#include "headless_test_support.h"
#include "peer_fixture.h"
#include "instrument/core/settings.h"

namespace kelva::headless::test {
namespace {

// Runs the test inside `folder` as the current working directory.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const std::string& folder) {
    char previous[4096];
    if (::getcwd(previous, sizeof previous)) previous_ = previous;
    std::filesystem::create_directories(folder);
    EXPECT_EQ(::chdir(folder.c_str()), 0);
  }
  ~WorkingDirectory() {
    if (!previous_.empty() && ::chdir(previous_.c_str()) != 0) std::perror("chdir back");
  }

 private:
  std::string previous_;
};

// A data folder with the factory e2.rom and, unless told otherwise, the
// marker file that shows the Development menu.
void PrepareData(const TempDir& dir, bool marker = true) {
  WriteFactoryImage(dir);
  if (marker) WriteText(dir / "data/KMRTVW.Q57", "");
}

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> Messages(const std::vector<TraceLine>& trace) {
  std::vector<std::string> out;
  for (const TraceLine& line : trace)
    if (line.event.rfind("message ", 0) == 0) out.push_back(line.event.substr(8));
  return out;
}

TEST(DevelopmentMenu, HiddenWithoutTheMarkerFile) {
  TempDir dir;
  PrepareData(dir, false);
  WorkingDirectory cwd(dir / "cwd");
  for (const char* handler : {"Button6Click", "Button7Click", "Button9Click", "Button10Click", "Button11Click",
                              "Button12Click", "DumpRAM1Click"}) {
    SCOPED_TRACE(handler);
    const RunResult result = RunTraced(dir, std::string("menu ") + handler + " " + (dir / "cwd/t.pas") + "\nclose\n");
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.message.find("Development menu is hidden"), std::string::npos) << result.message;
    EXPECT_TRUE(Names(dir / "cwd").empty());
  }
}

TEST(DevelopmentMenu, PositionsAndFactoryImageInTheWorkingDirectory) {
  TempDir dir;
  PrepareData(dir);
  WorkingDirectory cwd(dir / "cwd");
  // Files of an earlier run are replaced whole.
  WriteText(dir / "cwd/Itemlocations.pas", std::string(20000, 'x'));
  WriteText(dir / "cwd/e2.rom", std::string(5000, 'x'));

  const std::vector<TraceLine> trace = RunAndReadTrace(dir,
                                                       "menu Button1Click\n"
                                                       "wait 3\n"
                                                       "menu Button6Click\n"
                                                       "menu Button7Click\n"
                                                       "close\n");
  EXPECT_TRUE(Messages(trace).empty());
  EXPECT_EQ(Names(dir / "cwd"), (std::vector<std::string>{"E2Itemlocations.pas", "Itemlocations.pas", "e2.rom"}));

  // The layout of the switched-on instrument.
  EXPECT_EQ(ReadText(dir / "cwd/Itemlocations.pas"), PositionsSource(""));
  EXPECT_EQ(ReadText(dir / "cwd/E2Itemlocations.pas"), PositionsSource("E2"));
  // The factory image the build ships beside the program.
  const std::vector<uint8_t> shipped = ReadBytes(KELVA_FACTORY_E2);
  ASSERT_EQ(shipped.size(), static_cast<std::size_t>(kE2Size));
  EXPECT_EQ(ReadBytes(dir / "cwd/e2.rom"), shipped);
  // The program's own settings file is not touched.
  EXPECT_EQ(ReadBytes(dir / "data/e2.rom"), shipped);
}

TEST(DevelopmentMenu, PageTablesThroughTheSaveDialog) {
  TempDir dir;
  PrepareData(dir);
  WorkingDirectory cwd(dir / "cwd");
  std::filesystem::create_directories(dir / "out");
  // Before switch-on the layout variables are all zero: nothing is shown.
  const std::vector<TraceLine> trace = RunAndReadTrace(dir,
                                                       "menu Button9Click " + (dir / "out/layout.pas") + "\n"
                                                       "menu Button11Click cancel\n"
                                                       "menu Button10Click " + (dir / "out/my panel.pas") + "\n"
                                                       "menu Button12Click " + (dir / "out/1st.pas") + "\n"
                                                       "close\n");
  EXPECT_EQ(Names(dir / "out"), std::vector<std::string>{"layout.pas"});
  const std::string ems = ReadText(dir / "out/layout.pas");
  EXPECT_EQ(ems.substr(0, ems.find("\r\n")), "layout: array[0..48] of byte = (");
  EXPECT_NE(ems.find("\r\n3,0,\r\n4,0,\r\n5,0,\r\n9,0,"), std::string::npos);
  EXPECT_EQ(ems.substr(ems.size() - 11), "\r\n$FF);\r\n\r\n");

  // The two names that cannot name a table: a message each, nothing written.
  const std::vector<std::string> messages = Messages(trace);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_NE(messages[0].find("my panel"), std::string::npos) << messages[0];
  EXPECT_NE(messages[1].find("1st"), std::string::npos) << messages[1];
  EXPECT_NE(messages[1].find("No table was written"), std::string::npos) << messages[1];

  // After switch-on: the factory panel's page 2 in the flight page table.
  const std::vector<TraceLine> later =
      RunAndReadTrace(dir, "menu Button1Click\nwait 3\nmenu Button12Click " + (dir / "out/flight") + "\nclose\n");
  EXPECT_TRUE(Messages(later).empty());
  // The save dialog's default extension.
  EXPECT_EQ(ReadText(dir / "out/flight.pas"), PFlightPageSource("flight", 2));
}

TEST(DevelopmentMenu, FilesThatCannotBeWritten) {
  TempDir dir;
  PrepareData(dir);
  WorkingDirectory cwd(dir / "cwd");
  // A folder where the first positions file belongs; a table chosen in a
  // folder that does not exist.
  std::filesystem::create_directories(dir / "cwd/Itemlocations.pas/inside");
  const std::vector<TraceLine> trace = RunAndReadTrace(dir,
                                                       "menu Button6Click\n"
                                                       "menu Button9Click " + (dir / "none/layout.pas") + "\n"
                                                       "close\n");
  const std::vector<std::string> messages = Messages(trace);
  ASSERT_EQ(messages.size(), 2u);
  char folder[4096];
  ASSERT_NE(::getcwd(folder, sizeof folder), nullptr);
  EXPECT_EQ(messages[0].substr(0, messages[0].find(" could")),
            "\"File error: " + std::string(folder) + "/Itemlocations.pas");
  EXPECT_NE(messages[0].find("could not be written"), std::string::npos);
  EXPECT_NE(messages[1].find(dir / "none/layout.pas"), std::string::npos) << messages[1];
  // Nothing half-written and no temporaries; the pair's second file is not
  // written without the first.
  EXPECT_EQ(Names(dir / "cwd"), std::vector<std::string>{"Itemlocations.pas"});
  EXPECT_TRUE(std::filesystem::is_directory(dir / "cwd/Itemlocations.pas/inside"));
  EXPECT_FALSE(std::filesystem::exists(dir / "none"));
}

std::vector<TraceLine> RunViewRam(const TempDir& dir, const std::string& device, const std::string& afterClick) {
  if (!device.empty()) WriteText(dir / "data/sm.ini", "[Ports]\nCOM1=" + device + "\nUSB=off\n");
  RunOptions options;
  options.dataDir = dir / "data";
  options.clock = LocalDateTime{2026, 6, 1, 10, 0, 0};
  options.tracePath = dir / "trace.txt";
  options.serialDevices = !device.empty();
  const RunResult result = RunInProcess("menu DumpRAM1Click\nclick TForm9.Button1\n" + afterClick + "close\n", options);
  EXPECT_EQ(result.status, 0) << result.message;
  return result.status == 0 ? ReadTrace(dir / "trace.txt") : std::vector<TraceLine>();
}

std::vector<std::string> EditLines(const std::vector<TraceLine>& trace) {
  std::vector<std::string> out;
  for (const TraceLine& line : trace)
    if (line.event.rfind("edit ", 0) == 0) out.push_back(line.event);
  return out;
}

TEST(ViewRam, ShowsThePeersByteAt0277) {
  struct Case {
    const char* what;
    int ramByte;  // -1: the peer's pattern (the address's low byte)
    const char* shown;
  };
  const Case cases[] = {
      {"pattern", -1, "77"},
      {"RAM image", 0xA5, "A5"},
      {"RAM image, leading zero", 0x0B, "0B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    PrepareData(dir);
    peer::PeerOptions options;
    if (c.ramByte >= 0) {
      std::string ram(0x400, '\0');
      ram[0x0276] = 0x11;
      ram[0x0277] = static_cast<char>(c.ramByte);
      ram[0x0278] = 0x22;
      WriteText(dir / "ram.bin", ram);
      options.ramPath = dir / "ram.bin";
    }
    PeerThread peer(dir, options);
    ASSERT_TRUE(peer.opened());
    const std::vector<TraceLine> trace = RunViewRam(dir, peer.peer().DevicePath(), "wait 1\n");
    EXPECT_NE(IndexOf(trace, "window TForm9 show"), -1);
    EXPECT_EQ(EditLines(trace), std::vector<std::string>{std::string("edit TForm9.Edit1 \"") + c.shown + "\""});
    EXPECT_EQ(ViewRam.Edit1, c.shown);
    EXPECT_EQ(peer.peer().Counters().requests.load(), 1);
  }
}

TEST(ViewRam, WithoutAnAnswerEdit1IsLeftAlone) {
  // No instrument at the far end of the line.
  {
    TempDir dir;
    PrepareData(dir);
    const std::vector<TraceLine> trace = RunViewRam(dir, "", "wait 7\n");
    EXPECT_NE(IndexOf(trace, "window TForm9 show"), -1);
    EXPECT_TRUE(EditLines(trace).empty());
    EXPECT_EQ(ViewRam.Edit1, "Edit1");
  }
  // An instrument that never replies gets the request five times.
  {
    TempDir dir;
    PrepareData(dir);
    peer::PeerOptions options;
    options.dropEvery = 1;
    PeerThread peer(dir, options);
    ASSERT_TRUE(peer.opened());
    const std::vector<TraceLine> trace = RunViewRam(dir, peer.peer().DevicePath(), "wait 7\n");
    EXPECT_TRUE(EditLines(trace).empty());
    EXPECT_EQ(ViewRam.Edit1, "Edit1");
    EXPECT_EQ(peer.peer().Counters().requests.load(), 5);
  }
}

}  // namespace
}  // namespace kelva::headless::test
