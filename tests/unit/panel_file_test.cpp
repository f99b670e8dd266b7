// Panel configuration files: the 567-byte layout, saving and loading through
// the file dialogs, and the files a load must refuse without touching a
// single setting.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "hardware/e2_store.h"
#include "hardware/display.h"
#include "instrument/core/firmware.h"
#include "instrument/core/settings.h"
#include "instrument/display/layout.h"
#include "link/panel_file.h"
#include "shell/forms/main_form.h"
#include "shell/forms/main_menu.h"
#include "test_host.h"

namespace kelva {
namespace {

// Records every file dialog request.
class DialogHost : public testing::TestHost {
 public:
  // Marks the request as a save dialog in asked, then lets TestHost supply the answer, so the name
  // the test put in dialogAnswer still reaches the caller through chosen.
  bool AskSaveFileName(const FileDialogRequest& request, std::string& chosen) override {
    Record(request, true);
    return TestHost::AskSaveFileName(request, chosen);
  }
  // Recorded with save false, so the tests can tell the open dialog apart by this flag and by
  // mustExist.
  bool AskOpenFileName(const FileDialogRequest& request, std::string& chosen) override {
    Record(request, false);
    return TestHost::AskSaveFileName(request, chosen);  // the test host answers both alike
  }
  // One recorded dialog. The texts are copied into std::string, so an entry stays valid after the
  // request object is gone.
  struct Asked {
    bool save;
    std::string title, filter, extension, folder;
    bool mustExist;
  };
  // Entries in the order the dialogs were asked, so asked[0] is the first dialog of a test.
  // Nothing clears the list within a test.
  std::vector<Asked> asked;

 private:
  // The brace list follows the member order of Asked: save, title, filter, extension, folder,
  // mustExist.
  void Record(const FileDialogRequest& r, bool save) {
    asked.push_back({save, std::string(r.title), std::string(r.filter), std::string(r.defaultExtension),
                     r.initialFolder, r.mustExist});
  }
};

// Every working variable gets a byte pattern of its own, so that a field
// taken from the wrong place shows.
void FillSettings(uint8_t seed) {
  // Byte i of Cfg becomes seed + 7 * i, cut to 8 bits, so seed 3 gives 3, 10, 17 and so on. Two
  // different seeds differ at every position by the same nonzero amount, so no byte of one pattern
  // matches the other.
  auto* bytes = reinterpret_cast<uint8_t*>(&Cfg);
  for (std::size_t i = 0; i < sizeof Cfg; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 7);
}

// Joins the bytes of fields first to last, both included, in field order, using the lengths from
// E2FieldTable. Comparing this with the file body checks that the fields lie back to back with no
// gap between them.
std::vector<uint8_t> FieldsOf(const Settings& s, int first, int last) {
  std::vector<uint8_t> out;
  for (int f = first; f <= last; ++f) {
    const uint8_t* p = FieldBytes(s, f);
    out.insert(out.end(), p, p + E2FieldTable[f].length);
  }
  return out;
}

class PanelFileTest : public ::testing::Test {
 protected:
  // Save and load refuse to run without a running simulation, so every test starts with it on. The
  // test that checks the refusal turns it off itself.
  void SetUp() override { MainForm.SimulationRunning = 1; }

  // Points the save dialog at the name, runs the menu handler and reads back at most 4096 bytes.
  // EXPECT_TRUE is used here because gtest's ASSERT macros only compile in functions returning
  // void.
  std::vector<uint8_t> Save(const std::string& name) {
    host.dialogAnswer = host.Path(name);
    Savepanellayout1Click();
    std::vector<uint8_t> data;
    EXPECT_TRUE(host.ReadFile(host.Path(name), 4096, data)) << name;
    return data;
  }
  // Runs the load handler on the named file. The result shows only in Cfg and host.messages, which
  // each test checks itself.
  void Load(const std::string& name) {
    host.dialogAnswer = host.Path(name);
    Loadpanellayout1Click();
  }
  // A failed ASSERT here returns from this helper only, not from the calling test.
  void Write(const std::string& name, const std::vector<uint8_t>& data) {
    ASSERT_TRUE(host.WriteFile(host.Path(name), data.data(), data.size()));
  }

  // gtest builds a new fixture for each test, so asked starts empty every time.
  DialogHost host;
};

TEST_F(PanelFileTest, SavedFileHoldsVersionLengthAndFields7To64) {
  FillSettings(3);
  const std::vector<uint8_t> file = Save("panel.pcf");
  // The file is 4 header bytes followed by fields 7 to 64. The header is two little-endian words:
  // version 0x0001, then length 0x023D.
  ASSERT_EQ(file.size(), 567u);
  EXPECT_EQ(file[0], 0x01);
  EXPECT_EQ(file[1], 0x00);
  EXPECT_EQ(file[2], 0x3D);
  EXPECT_EQ(file[3], 0x02);
  const std::vector<uint8_t> fields(file.begin() + 4, file.end());
  EXPECT_EQ(fields, FieldsOf(Cfg, 7, 64));
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(PanelFileTest, LoadTakesFields7To64AndKeepsTheCalibration) {
  FillSettings(3);
  ClampItemLocations();  // a panel whose items all lie on the screen
  // Taken after clamping, because load clamps positions the same way, and an unclamped pattern
  // would not come back byte for byte.
  const Settings saved = Cfg;
  Save("panel.pcf");
  // A second pattern that differs from the first in every byte, so any field the load takes or
  // skips still shows.
  FillSettings(100);
  const Settings other = Cfg;
  Load("panel.pcf");
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(FieldsOf(Cfg, 7, 64), FieldsOf(saved, 7, 64));
  // Fields 0 to 6 are not in the file, so they must keep the second pattern and not fall back to
  // the first.
  EXPECT_EQ(FieldsOf(Cfg, 0, 6), FieldsOf(other, 0, 6)) << "calibration fields stay";
  // Saving again gives the same file.
  EXPECT_EQ(Save("again.pcf"), Save("panel.pcf"));
}

TEST_F(PanelFileTest, LoadedPositionsAreKeptOnTheScreenAsAtPowerOn) {
  // A file with every item shown on both pages at column 255, row 255.
  Cfg = kFactorySettings;
  for (int item = 0; item < kNumberOfItems; ++item) {
    Cfg.E2ItemLocation1[item] = {255, 255};
    Cfg.E2ItemLocation2[item] = {255, 255};
    Cfg.E2ItemOptions[item] = static_cast<uint8_t>(Cfg.E2ItemOptions[item] | 0x11);
  }
  // Built straight from Cfg without the save handler, so the file holds the raw positions of 255.
  uint8_t file[kPanelFileSize];
  BuildPanelFile(file);
  Write("far.pcf", std::vector<uint8_t>(file, file + sizeof file));
  ClampItemLocations();  // what power-on makes of these positions
  const Settings expected = Cfg;
  // Starts again from factory settings, so only the load can bring the far positions back in.
  Cfg = kFactorySettings;
  Load("far.pcf");
  EXPECT_TRUE(host.messages.empty());
  // Fields 62 to 64 must equal what power-on clamping made of the same values, not the 255s stored
  // in the file.
  EXPECT_EQ(FieldsOf(Cfg, 62, 64), FieldsOf(expected, 62, 64));
  // The loop switches CurrentPage so that each item is measured by ItemExtent on each page before
  // Layout.ItemHeight and ItemWidth are read. The page is put back afterwards so it does not carry
  // into later tests.
  const uint8_t page = Core.CurrentPage;
  for (uint8_t p = 0; p < 2; ++p) {
    Core.CurrentPage = p;
    const TItemLocation* table = p == 0 ? Cfg.E2ItemLocation1 : Cfg.E2ItemLocation2;
    for (int item = 0; item < kNumberOfItems; ++item) {
      ItemExtent(item);
      EXPECT_LE(table[item].Y + Layout.ItemHeight, kLcdHeight) << "item " << item << " page " << p + 1;
      // X counts 8-pixel text columns, so the item's left edge in pixels is 8 * X.
      EXPECT_LE(8 * table[item].X + Layout.ItemWidth, kLcdWidth) << "item " << item << " page " << p + 1;
    }
  }
  Core.CurrentPage = page;
}

TEST_F(PanelFileTest, PanelOperationsLeaveTheE2ImageTheFlightLogAndE2RomAlone) {
  // Every E2 image byte gets i * 13 + 1, cut to 8 bits, so any byte that save or load writes shows
  // in the comparison below.
  for (int i = 0; i < kE2Size; ++i) E2Store.E2Image[i] = static_cast<uint8_t>(i * 13 + 1);
  const std::vector<uint8_t> image(E2Store.E2Image, E2Store.E2Image + kE2Size);
  FillSettings(9);
  Save("panel.pcf");
  FillSettings(50);
  Load("panel.pcf");
  EXPECT_EQ(std::vector<uint8_t>(E2Store.E2Image, E2Store.E2Image + kE2Size), image);
  // Neither operation may create the ROM file in the test host's folder.
  EXPECT_FALSE(host.FileExists(host.Path("e2.rom")));
}

TEST_F(PanelFileTest, BadFilesAreRefusedWithEveryFieldUnchanged) {
  FillSettings(3);
  Save("good.pcf");
  std::vector<uint8_t> good;
  ASSERT_TRUE(host.ReadFile(host.Path("good.pcf"), 4096, good));
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    const char* message;
  };
  // A copy of the good file with one byte replaced. good is captured by reference and never
  // changed, so each case starts from the same bytes.
  auto with = [&good](std::size_t at, uint8_t value) {
    std::vector<uint8_t> f = good;
    f[at] = value;
    return f;
  };
  // The first size bytes of the good file.
  auto cut = [&good](std::size_t size) { return std::vector<uint8_t>(good.begin(), good.begin() + size); };
  std::vector<uint8_t> upload = with(2, 0x40);  // length word 576: an instrument image
  // The last case is only three bytes long yet reports its version, not its size: a short file
  // whose version word is bad is refused for the version.
  const Case cases[] = {
      {"version 2", with(0, 2), "Panel file has an incompatible version number"},
      {"version 0x0101", with(1, 1), "Panel file has an incompatible version number"},
      {"length 576", upload, "Panel file has an incompatible length value"},
      {"one byte short", cut(566), "Panel file is incomplete"},
      {"header only", cut(4), "Panel file is incomplete"},
      {"one byte", cut(1), "Panel file is incomplete"},
      {"empty", {}, "Panel file is incomplete"},
      {"short with version 2", {2, 0, 0x3D}, "Panel file has an incompatible version number"},
  };
  // Cfg now differs from the good file in every byte, so memcmp catches any field that a refused
  // load took.
  FillSettings(77);
  const Settings before = Cfg;
  for (const Case& c : cases) {
    // Each case must add exactly one message, so the list is emptied first.
    host.messages.clear();
    Write("bad.pcf", c.file);
    Load("bad.pcf");
    ASSERT_EQ(host.messages.size(), 1u) << c.what;
    EXPECT_EQ(host.messages[0], c.message) << c.what;
    EXPECT_EQ(std::memcmp(&Cfg, &before, sizeof Cfg), 0) << c.what;
  }
}

TEST_F(PanelFileTest, LongerFileIsReadUpToItsFields) {
  FillSettings(3);
  ClampItemLocations();
  std::vector<uint8_t> file = Save("panel.pcf");
  const std::vector<uint8_t> expected = FieldsOf(Cfg, 7, 64);
  // Adds 133 bytes of 0xAA past the 567: the longer file is accepted, and its tail is ignored.
  file.resize(700, 0xAA);
  Write("long.pcf", file);
  FillSettings(40);
  Load("long.pcf");
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(FieldsOf(Cfg, 7, 64), expected);
}

TEST_F(PanelFileTest, BothNeedTheSimulationRunning) {
  MainForm.SimulationRunning = 0;
  host.dialogAnswer = host.Path("panel.pcf");
  Savepanellayout1Click();
  Loadpanellayout1Click();
  ASSERT_EQ(host.messages.size(), 2u);
  for (const std::string& m : host.messages) EXPECT_EQ(m, "Simulation is not running. Cannot use this function");
  // The refusal comes before any dialog is asked and before any file is written.
  EXPECT_TRUE(host.asked.empty());
  EXPECT_FALSE(host.FileExists(host.Path("panel.pcf")));
}

TEST_F(PanelFileTest, CancelledDialogsDoNothing) {
  FillSettings(5);
  const Settings before = Cfg;
  // An empty answer stands for a cancelled dialog. Both dialogs are still asked, but no message
  // appears and no setting changes.
  host.dialogAnswer.clear();
  Savepanellayout1Click();
  Loadpanellayout1Click();
  EXPECT_EQ(host.asked.size(), 2u);
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(std::memcmp(&Cfg, &before, sizeof Cfg), 0);
}

TEST_F(PanelFileTest, DialogsStartInTheProgramFolderThenInTheLastFolderUsed) {
  const std::string sub = host.Path("panels/");
  ASSERT_TRUE(std::filesystem::create_directory(sub));
  FillSettings(1);
  Save("panels/one.pcf");
  Load("panels/one.pcf");
  Save("two.pcf");
  // The third dialog starts in panels/ because the last chosen file lay there, even though this
  // save goes to the main folder.
  ASSERT_EQ(host.asked.size(), 3u);
  const DialogHost::Asked& save = host.asked[0];
  EXPECT_TRUE(save.save);
  EXPECT_EQ(save.title, "Enter filename to save panel configuration file as");
  EXPECT_EQ(save.filter, "Panel configuration file (*.pcf)|*.pcf");
  EXPECT_EQ(save.extension, "pcf");
  // With no file chosen yet, the first dialog starts in the program folder.
  EXPECT_EQ(save.folder, host.ProgramFolder());
  EXPECT_FALSE(save.mustExist);
  const DialogHost::Asked& load = host.asked[1];
  EXPECT_FALSE(load.save);
  EXPECT_EQ(load.title, "Select panel configuration file to load");
  EXPECT_EQ(load.filter, "Panel configuration file (*.pcf)|*.pcf");
  EXPECT_EQ(load.extension, "pcf");
  EXPECT_EQ(load.folder, sub);
  // Only the open dialog requires the chosen file to exist.
  EXPECT_TRUE(load.mustExist);
  EXPECT_EQ(host.asked[2].folder, sub);
}

TEST_F(PanelFileTest, FileErrorsAreReportedAndLeaveNoTornFile) {
  FillSettings(3);
  const std::vector<uint8_t> old = Save("panel.pcf");
  // A failed write keeps the old file whole.
  FillSettings(90);
  // Every write fails while this is set. The message names the file, and the earlier 567-byte file
  // must read back unchanged.
  host.failWrites = true;
  host.dialogAnswer = host.Path("panel.pcf");
  Savepanellayout1Click();
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0], "File error: " + host.Path("panel.pcf"));
  host.failWrites = false;
  std::vector<uint8_t> now;
  ASSERT_TRUE(host.ReadFile(host.Path("panel.pcf"), 4096, now));
  EXPECT_EQ(now, old);
  // A file that cannot be read: reported, nothing taken.
  const Settings before = Cfg;
  host.messages.clear();
  // The folder does not exist, so the read fails, and the message adds the reason after the path.
  Load("panels-missing/none.pcf");
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0], "File error: " + host.Path("panels-missing/none.pcf") + ": no such file or folder");
  EXPECT_EQ(std::memcmp(&Cfg, &before, sizeof Cfg), 0);
}

}  // namespace
}  // namespace kelva
