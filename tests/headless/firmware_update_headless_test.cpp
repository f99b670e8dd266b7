// The firmware update of the whole program over a real pseudo-terminal
// against kelva-peer playing the bootloader, with the demo container the
// build appends to the headless runner.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "hardware/display.h"
#include "peer_fixture.h"
#include "link/firmware_container.h"
#include "link/firmware_update.h"

namespace kelva::headless::test {
namespace {

// kelva-peer --bootloader as its own process; its images in the test folder.
class BootloaderProcess : public PeerProcess {
 public:
  BootloaderProcess(const TempDir& dir, std::vector<std::string> args)
      : PeerProcess(dir, WithImages(dir, std::move(args))), flash_(dir / "flash.bin"), e2_(dir / "eeprom.bin") {}
  const std::string& flash() const { return flash_; }
  const std::string& e2() const { return e2_; }

 private:
  static std::vector<std::string> WithImages(const TempDir& dir, std::vector<std::string> args) {
    args.insert(args.begin(), {"--bootloader", "--flash", dir / "flash.bin", "--e2", dir / "eeprom.bin", "--identity",
                               "QT987654321"});
    return args;
  }

  std::string flash_, e2_;
};

std::vector<TraceLine> RunUpdate(const TempDir& dir, const BootloaderProcess& peer, const std::string& script) {
  std::filesystem::create_directories(dir / "data");
  WriteText(dir / "data/sm.ini", "[General]\nPORT=1\n[Ports]\nCOM1=" + peer.link() + "\nUSB=off\n");
  const RunResult result = RunWithDevices(dir, script, true, KELVA_HEADLESS_EXE);
  EXPECT_EQ(result.status, 0) << result.message;
  return result.status == 0 ? ReadTrace(dir / "trace.txt") : std::vector<TraceLine>();
}

std::vector<std::string> Events(const std::vector<TraceLine>& trace, const std::string& prefix) {
  std::vector<std::string> out;
  for (const TraceLine& line : trace)
    if (line.event.rfind(prefix, 0) == 0) out.push_back(line.event);
  return out;
}

// The identity read comes with the first Timer2 tick after the bootloader's
// announcement; the update then runs inside the click while the script's
// wait goes on.
const char* kUpdateScript =
    "menu UpgradechangeKelvafirmware1Click\n"
    "wait 1.5\n"
    "click TForm7.Button1\n";

TEST(FirmwareUpdateHeadless, AFullUpdateLeavesTheDemoFirmwareInTheInstrument) {
  TempDir dir;
  BootloaderProcess peer(dir, {});
  ASSERT_TRUE(peer.running());
  const auto trace = RunUpdate(dir, peer, std::string(kUpdateScript) + "wait 16\n");
  peer.Stop();
  const std::vector<std::string> memo = Events(trace, "memo TForm7.PM \"");
  ASSERT_FALSE(memo.empty());
  EXPECT_EQ(memo.front(), "memo TForm7.PM \"Ready to update Kelva MQT\"");
  EXPECT_NE(IndexOf(trace, "memo TForm7.PM \"Serial number QT987654321\""), -1);
  EXPECT_EQ(memo.back(), "memo TForm7.PM \"Repeat programming if required.\"");
  EXPECT_NE(IndexOf(trace, "memo TForm7.PM \"New Firmware is loaded.\""), -1);
  // The bar moved page by page up to its end.
  const std::vector<std::string> progress = Events(trace, "progress TForm7.Gauge1 ");
  EXPECT_GT(progress.size(), 10u);
  EXPECT_EQ(progress.back(), "progress TForm7.Gauge1 129024 129024");
  EXPECT_EQ(Events(trace, "enabled "), (std::vector<std::string>{"enabled TForm7.Button1 1", "enabled TForm7.Button2 1",
                                                                 "enabled TForm7.Button1 0", "enabled TForm7.Button2 0"}));

  // The instrument's flash: the demo firmware with its identity and the
  // built-in logo; the bootloader's own 2 KiB untouched.
  const std::vector<uint8_t> flash = ReadBytes(peer.flash());
  ASSERT_EQ(flash.size(), kFirmwareImageSize);
  std::vector<uint8_t> expected = ReadBytes(KELVA_DEMO_FIRMWARE);
  expected.resize(kUpdateBytes, 0xFF);
  for (std::size_t i = 0; i + 1 <= 256; ++i)
    if (expected[i] == 'Q' && expected[i + 1] == 'T') std::memcpy(&expected[i + 2], "987654321", 9);
  std::memcpy(&expected[0x1F254], BuiltInLogo, 1450);
  expected[0x1F7FE] = 0xAA;
  expected[0x1F7FF] = 0x05;
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), flash.begin()));
  for (std::size_t i = kUpdateBytes; i < kFirmwareImageSize; ++i)
    ASSERT_EQ(flash[i], static_cast<uint8_t>(i * 7 + 3)) << i;
  // A plain update leaves the E2 alone.
  EXPECT_EQ(ReadBytes(peer.e2()), std::vector<uint8_t>(4096, 0xFF));
}

// After a failed update the bootloader announces itself again only after
// power-on: the window says what to do.
const std::string kPowerCycleLine =
    "memo TForm7.PM \"To try again: switch the instrument off, choose Upgrade/change Kelva firmware, then switch the "
    "instrument on.\"";

TEST(FirmwareUpdateHeadless, FailuresEndTheUpdateAndStopTheTimers) {
  const struct {
    std::vector<std::string> args;
    const char* line;
  } cases[] = {
      {{"--chip-id", "1E9502"}, "Chip ID is incorrect. Cannot continue."},
      {{"--no-reply", "e"}, "Erase has failed. Please try again."},
      {{"--bad-ack", "1"}, "Program write failed - please repeat"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    BootloaderProcess peer(dir, c.args);
    ASSERT_TRUE(peer.running());
    // A second identity read would show in the memo if Timer2 still ran.
    const auto trace = RunUpdate(dir, peer, std::string(kUpdateScript) + "wait 4\n");
    const std::vector<std::string> memo = Events(trace, "memo TForm7.PM \"");
    ASSERT_GE(memo.size(), 2u) << c.line;
    EXPECT_EQ(memo[memo.size() - 2], std::string("memo TForm7.PM \"") + c.line + "\"");
    EXPECT_EQ(memo.back(), kPowerCycleLine) << c.line;
    EXPECT_EQ(Events(trace, "enabled ").back(), "enabled TForm7.Button2 0") << c.line;
    EXPECT_EQ(Updater.TimersEnabled, 0) << c.line;
    EXPECT_EQ(IndexOf(trace, "memo TForm7.PM \"New Firmware is loaded.\""), -1) << c.line;
  }
}

// A bootloader or a container that would put the wrong bytes into the
// instrument: refused before anything is erased, with one line saying why.
TEST(FirmwareUpdateHeadless, AnUpdateThatWouldWriteWrongBytesErasesNothing) {
  const struct {
    const char* name;
    std::vector<std::string> args;
    bool bigFirmware;  // a firmware of 0x1F000 bytes, with a logo.bin of 10000
    std::string line;
  } cases[] = {
      // The identity block's tag at 250: the digits would run past it.
      {"tag at 250", {"--tag-at", "250"}, false,
       "memo TForm7.PM \"The serial number read runs past the end of the identity block; the update cannot go "
       "on.\""},
      {"logo overlap", {}, true,
       "memo TForm7.PM \"The start-up logo (10000 bytes) does not fit after the firmware (126976 bytes): nothing "
       "was erased or written.\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // The instrument holds a firmware of its own, which an erase would clear.
    const std::vector<uint8_t> before(kFirmwareImageSize, 0x5A);
    WriteText(dir / "flash.bin", std::string(before.begin(), before.end()));
    BootloaderProcess peer(dir, c.args);
    ASSERT_TRUE(peer.running());
    std::string program = KELVA_HEADLESS_EXE;
    if (c.bigFirmware) {
      program = dir / "kelvamqt-headless";
      std::filesystem::copy_file(KELVA_HEADLESS_EXE, program);
      WriteText(dir / "big.bin", std::string(0x1F000, '\x11'));
      const std::string command = std::string(KELVA_PACK_EXE) + " --replace " + (dir / "big.bin") + " " +
                                  KELVA_FACTORY_E2 + " " + program;
      ASSERT_EQ(std::system(command.c_str()), 0);
      std::filesystem::create_directories(dir / "data");
      WriteText(dir / "data/logo.bin", std::string(10000, '\0'));
    }
    std::filesystem::create_directories(dir / "data");
    WriteText(dir / "data/sm.ini", "[General]\nPORT=1\n[Ports]\nCOM1=" + peer.link() + "\nUSB=off\n");
    const RunResult result = RunWithDevices(dir, std::string(kUpdateScript) + "wait 4\n", true, program);
    ASSERT_EQ(result.status, 0) << result.message;
    peer.Stop();
    const auto trace = ReadTrace(dir / "trace.txt");
    int seen = 0;
    for (const TraceLine& line : trace) seen += line.event == c.line ? 1 : 0;
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(IndexOf(trace, "memo TForm7.PM \"Old Firmware has been erased.\""), -1);
    EXPECT_EQ(IndexOf(trace, "memo TForm7.PM \"New Firmware is loaded.\""), -1);
    EXPECT_EQ(ReadBytes(peer.flash()), before);
  }
}

TEST(FirmwareUpdateHeadless, TheProgramFileCarriesExactlyOneContainer) {
  // The program's own code holds no copy of the marker, so the update's
  // search (first marker) finds the appended container.
  for (const char* program : {KELVA_HEADLESS_EXE}) {
    std::vector<uint8_t> bytes = ReadBytes(program);
    int markers = 0;
    for (std::size_t i = 0; i + 5 <= bytes.size(); ++i) markers += IsContainerMarker(&bytes[i]) ? 1 : 0;
    EXPECT_EQ(markers, 1) << program;
  }
}

}  // namespace
}  // namespace kelva::headless::test
