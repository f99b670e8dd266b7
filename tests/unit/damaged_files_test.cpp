// The program's own files when they are damaged: e2.rom and RTC.ram that are
// short, long, unreadable, a folder or random bytes; sm.ini that cannot be
// read, carries lines the program does not own, or is large; temporaries of
// killed writes. Nothing a user had is lost: what could not be loaded is
// reported and kept beside the new file.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "hardware/analog_inputs.h"
#include "hardware/clock_chip.h"
#include "hardware/e2_store.h"
#include "instrument/core/settings_store.h"
#include "shell/forms/sensor_forms.h"
#include "instrument/core/firmware.h"
#include "instrument/core/settings.h"
#include "shell/forms/ini_file.h"
#include "shell/forms/main_form.h"
#include "test_host.h"

namespace kelva {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as bytes; a file that cannot be opened reads as an empty string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes through a temporary stream, replacing any earlier content.
void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A recognisable fill: byte i is i mod 251.
std::string Pattern(std::size_t size) {
  // Every length starts the same way, so a shorter pattern is a prefix of a longer one, and the
  // first SIZE bytes of the long file equal Pattern(SIZE).
  std::string s(size, '\0');
  for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>(i % 251);
  return s;
}

std::string RandomBytes(std::size_t size, unsigned seed) {
  // The fixed seed gives the same bytes on every run, because the standard fixes the mt19937
  // sequence.
  std::mt19937 random(seed);
  std::string s(size, '\0');
  for (char& c : s) c = static_cast<char>(random() & 0xFF);
  return s;
}

// One value per row of the image-file table; Folder writes no bytes and makes a directory instead.
enum class Damage { Short0, Short100, ShortByOne, Long, Unreadable, Folder, Random };

// The file name, the length the program expects, and the memory image the load fills.
struct ImageFile {
  const char* name;
  std::size_t size;
  const uint8_t* image;
};

class DamagedFiles : public ::testing::Test {
 protected:
  // Used for the folder the files live in, the messages shown, the paths it refuses to read and
  // whether moving a file aside fails.
  testing::TestHost host;
};

// Every way an image file can be bad, for both image files: the message, what
// is loaded, and the files on disk after the program has written its own.
TEST_F(DamagedFiles, ImageFilesAreReportedKeptAsideAndReplaced) {
  // Each row holds the expected message text with SIZE placeholders, filled in per file below.
  const struct {
    const char* what;
    Damage damage;
    const char* problem;  // after the path; "" for no message
    bool loaded;          // the image holds the file's first bytes
  } cases[] = {
      {"empty", Damage::Short0, " has 0 bytes, not SIZE, and was not loaded.", false},
      {"100 bytes", Damage::Short100, " has 100 bytes, not SIZE, and was not loaded.", false},
      {"one byte short", Damage::ShortByOne, " has SIZE-1 bytes, not SIZE, and was not loaded.", false},
      {"longer", Damage::Long, " has SIZE+100 bytes, not SIZE; only the first SIZE bytes were loaded.", true},
      {"unreadable", Damage::Unreadable, " cannot be read, and was not loaded.", false},
      {"a folder", Damage::Folder, " is a folder, not a file, and was not loaded.", false},
      {"random bytes of the right length", Damage::Random, "", true},
  };
  // e2.rom is loaded into the 4096-byte E2Store image and RTC.ram into the 256-byte clock RAM, and
  // every damage case runs for both.
  for (const ImageFile file : {ImageFile{"e2.rom", 4096, E2Store.E2Image}, ImageFile{"RTC.ram", 256, Clock.ClockRam}}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(file.name) + ", " + c.what);
      // Each case starts clean: program state reset, earlier messages and unreadable marks
      // dropped, and any file, folder or keep left by the previous case removed.
      ResetProgramState();
      host.messages.clear();
      host.unreadable.clear();
      const std::string path = host.Path(file.name);
      fs::remove_all(path);
      fs::remove_all(path + ".damaged");
      std::string original;
      switch (c.damage) {
        case Damage::Short0: original = ""; break;
        case Damage::Short100: original = Pattern(100); break;
        case Damage::ShortByOne: original = Pattern(file.size - 1); break;
        case Damage::Long: original = Pattern(file.size + 100); break;
        // The file has the right length on disk, but the host refuses to read it.
        case Damage::Unreadable: original = Pattern(file.size); host.unreadable.insert(path); break;
        case Damage::Folder: break;
        case Damage::Random: original = RandomBytes(file.size, 7); break;
      }
      if (c.damage == Damage::Folder) {
        // A folder with a file inside, to check that the folder is moved aside whole.
        fs::create_directory(path);
        WriteAll(path + "/inside", "kept");
      } else {
        WriteAll(path, original);
      }

      FormCreate();

      std::string expected;
      if (*c.problem) {
        std::string problem = c.problem;
        const std::string size = std::to_string(file.size);
        // The longer placeholders are replaced first, because replacing SIZE first would turn
        // "SIZE-1" into "4096-1". For e2.rom, " has SIZE-1 bytes, not SIZE" becomes " has 4095
        // bytes, not 4096".
        for (auto [from, to] : {std::pair<std::string, std::string>{"SIZE-1", std::to_string(file.size - 1)},
                                {"SIZE+100", std::to_string(file.size + 100)}, {"SIZE", size}})
          for (std::size_t at; (at = problem.find(from)) != std::string::npos;) problem.replace(at, from.size(), to);
        expected = "File error: " + path + problem + " It was kept as " + path + ".damaged.";
      }
      if (expected.empty()) {
        // The streamed messages[0] is only evaluated when the check fails, that is, when a message
        // exists.
        EXPECT_TRUE(host.messages.empty()) << host.messages[0];
      } else {
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0], expected);
      }
      const std::string image(reinterpret_cast<const char*>(file.image), file.size);
      // A loaded image holds the file's first SIZE bytes; an image that was not loaded stays all
      // zero.
      EXPECT_EQ(image, c.loaded ? original.substr(0, file.size) : std::string(file.size, '\0'));

      // The program writes its file: a flight log record, and the close.
      const uint8_t record = 0xA7;
      // A store into the e2 image at offset 1000 comes before the close, which writes both files.
      E2StoreAt(1000, &record, 1);
      FormCloseQuery();
      const std::string written = ReadAll(path);
      // The written file has exactly the image length and the image's bytes, whatever was on disk
      // before.
      ASSERT_EQ(written.size(), file.size);
      EXPECT_EQ(written, std::string(reinterpret_cast<const char*>(file.image), file.size));
      // A file of the right length is loaded as it is, so nothing is kept aside. The folder is
      // kept with its content, and every other file is kept byte for byte.
      if (c.damage == Damage::Random) {
        EXPECT_FALSE(fs::exists(path + ".damaged"));
      } else if (c.damage == Damage::Folder) {
        EXPECT_EQ(ReadAll(path + ".damaged/inside"), "kept");
      } else {
        EXPECT_EQ(ReadAll(path + ".damaged"), original) << "the old file is kept whole";
      }
    }
  }
}

TEST_F(DamagedFiles, AnEarlierKeepIsNeverOverwritten) {
  // Earlier keeps hold the names .damaged and .damaged-2, so the next free name, -3, is used.
  WriteAll(host.Path("e2.rom.damaged"), "first");
  WriteAll(host.Path("e2.rom.damaged-2"), "second");
  // Five bytes, short of the 4096 expected, so the file is reported and moved aside.
  WriteAll(host.Path("e2.rom"), "third");
  LoadE2File();
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].find("It was kept as " + host.Path("e2.rom.damaged-3") + "."), std::string::npos)
      << host.messages[0];
  EXPECT_EQ(ReadAll(host.Path("e2.rom.damaged")), "first");
  EXPECT_EQ(ReadAll(host.Path("e2.rom.damaged-2")), "second");
  EXPECT_EQ(ReadAll(host.Path("e2.rom.damaged-3")), "third");
}

TEST_F(DamagedFiles, AFileThatCannotBeKeptAsideIsNeverWritten) {
  for (const char* name : {"e2.rom", "RTC.ram"}) WriteAll(host.Path(name), "short");
  // Makes moving a file aside fail.
  host.failKeepAside = true;
  FormCreate();
  ASSERT_EQ(host.messages.size(), 2u);
  EXPECT_EQ(host.messages[0], "File error: " + host.Path("e2.rom") +
                                  " has 5 bytes, not 4096, and was not loaded. It could not be moved aside, so it "
                                  "will not be overwritten: changes to it are not saved in this run.");
  // Neither the store at offset 1000, nor E2StoreAll, nor the close may write either file, and
  // none of them adds a message.
  const uint8_t record = 1;
  E2StoreAt(1000, &record, 1);
  E2StoreAll();
  FormCloseQuery();
  for (const char* name : {"e2.rom", "RTC.ram"}) EXPECT_EQ(ReadAll(host.Path(name)), "short") << name;
  EXPECT_EQ(host.messages.size(), 2u) << "the stores say nothing more";
}

TEST_F(DamagedFiles, UnreadableSettingsFileIsReportedAndNotOverwritten) {
  for (const bool folder : {false, true}) {
    SCOPED_TRACE(folder ? "a folder" : "unreadable");
    ResetProgramState();
    host.messages.clear();
    const std::string path = host.Path("sm.ini");
    fs::remove_all(path);
    if (folder) {
      fs::create_directory(path);
    } else {
      WriteAll(path, "[General]\r\nPORT=3\r\n");
      // The text is readable, but it is marked unreadable for the load.
      host.unreadable.insert(path);
    }
    FormCreate();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "File error: " + path +
                                    " cannot be read, and was not loaded. It will not be overwritten: the slider "
                                    "positions and the port are not saved in this run." +
                                    (folder ? " Reason: is a folder." : ""));
    host.unreadable.clear();  // readable again by the close: still not written over
    FormCloseQuery();
    // The folder stays a folder, the text stays as written, and the close adds no second message.
    if (folder)
      EXPECT_TRUE(fs::is_directory(path));
    else
      EXPECT_EQ(ReadAll(path), "[General]\r\nPORT=3\r\n");
    EXPECT_EQ(host.messages.size(), 1u);
  }
}

TEST_F(DamagedFiles, SettingsLinesTheProgramDoesNotOwnAreWrittenBackAsRead) {
  // An empty key, a comment, blank lines, an unknown key, mixed line ends,
  // a last line without its end.
  const std::string before =
      "; my notes\n"
      "[General]\n"
      "PORT=2\n"
      "=[settings2]\n"
      "Colour = blue \n"
      "\n"
      "[settings2]\r\n"
      "Slider1=700\n"
      "  odd line without key\n"
      "# trailing";
  WriteAll(host.Path("sm.ini"), before);
  FormCreate();
  EXPECT_TRUE(host.messages.empty());
  // Slider1 of [settings2] feeds the first pressure slider; Slider2 is absent and keeps 500.
  EXPECT_EQ(Adc.PressureSlider[0], 700);
  EXPECT_EQ(Adc.PressureSlider[1], 500) << "=[settings2] is no section header";
  // A changed position, to be written back.
  Adc.PressureSlider[0] = 701;
  FormCloseQuery();
  std::string sliders;
  for (int n = 1; n <= 21; ++n) sliders += "Slider" + std::to_string(n) + "=100\n";
  // Every line read is written back as it was, except Slider1, which is changed in place. The
  // missing Slider2 is inserted after it in its section, the last line gains its line end, and the
  // absent [settings] and [Ports] sections are appended with their defaults.
  EXPECT_EQ(ReadAll(host.Path("sm.ini")),
            "; my notes\n"
            "[General]\n"
            "PORT=2\n"
            "=[settings2]\n"
            "Colour = blue \n"
            "\n"
            "[settings2]\r\n"
            "Slider1=701\n"
            "Slider2=500\n"
            "  odd line without key\n"
            "# trailing\n"
            "\n"
            "[settings]\n" +
                sliders +
                "\n[Ports]\nCOM1=/dev/ttyS0\nCOM2=/dev/ttyS1\nCOM3=/dev/ttyUSB0\nCOM4=/dev/ttyUSB1\n"
                "COM5=/dev/ttyACM0\nCOM6=/dev/ttyACM1\nCOM7=/dev/ttyS2\nCOM8=/dev/ttyS3\nUSB=10C4\n");
  // And the next start reads the same positions.
  ResetProgramState();
  // A second start reads the written file back.
  FormCreate();
  EXPECT_EQ(Adc.PressureSlider[0], 701);
  EXPECT_EQ(Adc.PressureSlider[1], 500);
}

TEST_F(DamagedFiles, LargeAndRandomSettingsFilesKeepEveryByte) {
  // Over a mebibyte, with every key the program owns present: written back
  // byte for byte.
  std::string large = "[General]\r\nPORT=1\r\n\r\n[settings]\r\n";
  for (int n = 1; n <= 21; ++n) large += "Slider" + std::to_string(n) + "=100\r\n";
  large += "\r\n[settings2]\r\nSlider1=500\r\nSlider2=500\r\n";
  large += "\r\n[Ports]\r\nCOM1=/dev/ttyS0\r\nCOM2=/dev/ttyS1\r\nCOM3=/dev/ttyUSB0\r\nCOM4=/dev/ttyUSB1\r\n"
           "COM5=/dev/ttyACM0\r\nCOM6=/dev/ttyACM1\r\nCOM7=/dev/ttyS2\r\nCOM8=/dev/ttyS3\r\nUSB=10C4\r\n";
  while (large.size() < (3u << 19)) large += "; a long comment line to fill the file beyond one mebibyte\r\n";
  large += "; the very end\r\n";
  // The fill goes past 3 << 19 = 1572864 bytes, one and a half mebibytes.
  WriteAll(host.Path("sm.ini"), large);
  FormCreate();
  FormCloseQuery();
  // Comparing with == and printing only the size keeps a failure from dumping the whole file.
  EXPECT_TRUE(ReadAll(host.Path("sm.ini")) == large) << "the file changed; its size is now "
                                                      << ReadAll(host.Path("sm.ini")).size();

  // Random bytes: kept as they were, the program's sections added after them.
  ResetProgramState();
  // Seeded random bytes, the same on every run.
  const std::string random = RandomBytes(5000, 11);
  WriteAll(host.Path("sm.ini"), random);
  FormCreate();
  FormCloseQuery();
  const std::string after = ReadAll(host.Path("sm.ini"));
  // The random bytes stay at the start, the program's own lines follow them, and a parse of the
  // result finds its defaults.
  EXPECT_EQ(after.substr(0, random.size()), random);
  IniFile ini;
  ini.Parse(after);
  EXPECT_EQ(ini.ReadInteger("settings2", "Slider1", -1), 500);
  EXPECT_EQ(ini.ReadInteger("General", "PORT", -1), 1);
}

TEST_F(DamagedFiles, TemporariesOfKilledWritesAreRemovedAtStart) {
  // A stale temporary is one of the program's file names, then ".tmp-" and six letters or digits;
  // panel.pcf shows that any .pcf name counts.
  const char* stale[] = {"e2.rom.tmp-AbC123", "RTC.ram.tmp-x9Y8z7", "sm.ini.tmp-000000", "panel.pcf.tmp-123456",
                         "E2DataDownload.bin.tmp-q1W2e3"};
  // These are kept: a two-character suffix, an unknown base name, a keep, a five-digit suffix, an
  // empty base name and the plain .pcf file.
  const char* others[] = {"e2.rom.tmp-ab", "notes.tmp-123456", "e2.rom.damaged", "panel.pcf.tmp-12345",
                          ".pcf.tmp-123456", "panel.pcf"};
  for (const char* name : stale) WriteAll(host.Path(name), "partial");
  for (const char* name : others) WriteAll(host.Path(name), "mine");
  // The removal happens during FormCreate.
  FormCreate();
  for (const char* name : stale) EXPECT_FALSE(fs::exists(host.Path(name))) << name;
  for (const char* name : others) EXPECT_EQ(ReadAll(host.Path(name)), "mine") << name;
}

TEST_F(DamagedFiles, ClosingInTheMoveModeStoresTheLayout) {
  FormCreate();
  MainForm.SimulationRunning = 1;
  // The simulation is running and the move mode is on when the form closes.
  Core.DesignMode = 1;
  // Location entry 5 of layout field 62 is set to the pair 12, 99.
  Cfg.E2ItemLocation1[5] = TItemLocation{12, 99};
  FormCloseQuery();
  std::vector<uint8_t> rom;
  // The e2.rom on disk holds the location as two bytes at field 62's offset plus 2 x 5, and the
  // close also leaves the move mode.
  ASSERT_TRUE(host.ReadFile(host.Path("e2.rom"), kE2Size, rom));
  ASSERT_EQ(rom.size(), 4096u);
  EXPECT_EQ(rom[FieldOffset(62) + 2 * 5], 12);
  EXPECT_EQ(rom[FieldOffset(62) + 2 * 5 + 1], 99);
  EXPECT_EQ(Core.DesignMode, 0);
}

}  // namespace
}  // namespace kelva
