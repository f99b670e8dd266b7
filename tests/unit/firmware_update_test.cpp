// The firmware container and the update through the bootloader, against the
// simulated bootloader of kelva-peer run in-process: one pump is one
// millisecond, Timer3 runs every 5 pumps and Timer2 every 1000 while the
// update has them on, and the bootloader's answers arrive at the next pump.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "common/little_endian.h"
#include "hardware/display.h"
#include "link/firmware_container.h"
#include "link/firmware_update.h"
#include "link/link.h"
#include "test_host.h"
#include "tools/kelva-peer/bootloader.h"

namespace kelva {
namespace {

using Bytes = std::vector<uint8_t>;

// Connects the update code to an in-process bootloader. Every serial write is fed to it, its
// replies wait in pending until the next pump, and the window's memo, progress bar and control
// changes are recorded.
class UpdateHost : public testing::TestHost {
 public:
  explicit UpdateHost(peer::BootloaderOptions options = {}) {
    // An empty identity gets a default serial number, which the identity-read test expects back.
    if (options.identity.empty()) options.identity = "QT123456789";
    boot = std::make_unique<peer::Bootloader>(options);
    onPump = [this] { Tick(); };
  }
  // Every byte is kept in sent so PagesWritten can parse the commands. The write always reports
  // success.
  bool SerialWrite(SerialLine, const uint8_t* data, std::size_t size) override {
    sent.insert(sent.end(), data, data + size);
    const Bytes out = boot->Feed(data, size);
    pending.insert(pending.end(), out.begin(), out.end());
    return true;
  }
  std::string ProgramFile() override { return programFile; }
  void UpdateMemoClear() override { memo.clear(); }
  void UpdateMemoLine(std::string_view text) override {
    memo.emplace_back(text);
    // Records the pump at which the read-failure line appears. This ends OpenAndConnect's wait and
    // times the timeout test.
    if (text == "Cannot read from device. Please try again.") cannotReadAt = pumps;
  }
  void UpdateProgress(uint32_t value, uint32_t max) override {
    progress.push_back({value, max});
    if (onProgress) onProgress();
  }
  void ControlEnabled(std::string_view control, bool enabled) override {
    enabled_.push_back(std::string(control) + (enabled ? " 1" : " 0"));
  }

  void Tick() {
    if (!pending.empty() && !mute) {
      // Copies and clears pending before delivering, so replies produced while handling these
      // bytes wait for the next pump. Setting mute leaves them queued.
      const Bytes bytes(pending.begin(), pending.end());
      pending.clear();
      LinkReceive(bytes.data(), bytes.size());
    }
    // The timers run only while the update has them on: Timer3 every 5 pumps, Timer2 every 1000.
    if (Updater.TimersEnabled) {
      if (pumps % 5 == 0) Timer3Timer();
      if (pumps % 1000 == 0) Timer2Timer();
    }
  }
  // The menu entry, the bootloader's announcement and the identity read.
  void OpenAndConnect() {
    UpgradechangeKelvafirmware1Click();
    const Bytes hello = peer::Bootloader::Announcement();
    LinkReceive(hello.data(), hello.size());
    // Pumps up to 3000 times, stopping once the identity read enables Button1 or fails.
    for (int i = 0; i < 3000 && !Updater.Button1Enabled && cannotReadAt < 0; ++i) PumpMessages();
  }
  std::string MemoText() const {
    std::string all;
    for (const std::string& line : memo) all += line + "\n";
    return all;
  }
  // The page numbers of the page writes sent, in order.
  std::vector<int> PagesWritten() const {
    std::vector<int> pages;
    // Walks the command stream. 'W' carries a two-byte big-endian word address and 256 data bytes,
    // 'D' takes 4 bytes and 'R' 3. Dividing the address by 128 words gives the page, so page 503
    // has address 0xFB80.
    for (std::size_t i = 0; i + 2 < sent.size();) {
      if (sent[i] == 'W') {
        pages.push_back((sent[i + 1] << 8 | sent[i + 2]) / 128);
        i += 3 + 256;
      } else if (sent[i] == 'D') {
        i += 4;
      } else if (sent[i] == 'R') {
        i += 3;
      } else {
        ++i;
      }
    }
    return pages;
  }

  std::unique_ptr<peer::Bootloader> boot;
  std::deque<uint8_t> pending;
  bool mute = false;
  Bytes sent;
  std::string programFile;
  std::vector<std::string> memo;
  std::vector<std::pair<uint32_t, uint32_t>> progress;
  std::vector<std::string> enabled_;
  long cannotReadAt = -1;
  std::function<void()> onProgress;  // inside the update, at each step of its bar
};

Bytes ProgramWith(const std::vector<Bytes>& containers, std::size_t padding = 4096) {
  // Leading filler bytes, 4096 by default, make the container search scan past data before it
  // finds anything.
  Bytes program(padding, 0x90);
  for (const Bytes& c : containers) program.insert(program.end(), c.begin(), c.end());
  return program;
}

void WriteProgram(UpdateHost& host, const Bytes& program) {
  host.programFile = host.Path("program");
  ASSERT_TRUE(WriteFileAtomically(host.programFile, program.data(), program.size()));
}

// A firmware of `pages` pages of code-like bytes, one tag with digits at 0.
Bytes Firmware(int pages) {
  Bytes f(static_cast<std::size_t>(pages) * 256);
  // i*13 + 5 steps through every byte value in each 256 bytes, so no page is all 0xFF unless a
  // test blanks it.
  for (std::size_t i = 0; i < f.size(); ++i) f[i] = static_cast<uint8_t>(i * 13 + 5);
  std::memcpy(f.data(), "QT000000000", 11);
  return f;
}

Bytes Settings() {
  Bytes s(kDefaultE2Size);
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<uint8_t>(i ^ 0x5A);
  return s;
}

// Starts the program (container search) and connects to the bootloader.
void StartWith(UpdateHost& host, const Bytes& firmware, const Bytes& settings = Settings()) {
  WriteProgram(host, ProgramWith({BuildContainer(firmware, settings)}));
  ASSERT_TRUE(FindContainer(true));
  host.OpenAndConnect();
}

bool UpdateEnded(const UpdateHost& host) {
  (void)host;
  // An update has ended once the boot state is 0, the timers are off and both buttons are
  // disabled.
  return Link.BootState == 0 && !Updater.TimersEnabled && !Updater.Button1Enabled && !Updater.Button2Enabled;
}

TEST(FirmwareScrambling, BytesAreXoredSwappedAndTheStateRotates) {
  const struct {
    uint8_t state, byte, result, nextState;
  } cases[] = {
      {0x01, 0x00, 0x10, 0x02},
      {0x80, 0xFF, 0xF7, 0x01},
      {0x00, 0xAB, 0xBA, 0x00},
      {0xC3, 0xC3, 0x00, 0x87},
  };
  // Each row fixes the scrambled byte and the next state. The state rotates left by one (0x80 →
  // 0x01, 0xC3 → 0x87), and with state 0 the byte's nibbles just swap, so 0xAB becomes 0xBA.
  for (const auto& c : cases) {
    Updater.ScrambleState = c.state;
    EXPECT_EQ(ScrambleByte(c.byte), c.result) << int(c.state) << " " << int(c.byte);
    EXPECT_EQ(Updater.ScrambleState, c.nextState);
  }
  // The bootloader's side undoes it from the same seed.
  SeedScrambler();
  uint8_t state = kScramblerSeed;
  // Every byte value survives the round trip from the seed.
  for (int b = 0; b < 256; ++b) EXPECT_EQ(UnscrambleWith(state, ScrambleByte(static_cast<uint8_t>(b))), b);
}

TEST(FirmwareContainer, PayloadKeyDependsOnThePositionAlone) {
  // Only the position's low byte enters the key, so 256 gives the same key as 0.
  for (std::size_t k : {std::size_t{0}, std::size_t{1}, std::size_t{255}, std::size_t{256}, std::size_t{70000}})
    EXPECT_EQ(ContainerKey(k), static_cast<uint8_t>((static_cast<uint8_t>(k) ^ kPayloadXor) + kPayloadAdd));
  const Bytes c = BuildContainer({1, 2, 3}, {4});
  // A container is the 5-byte tag "HTRSW", then the firmware and settings lengths as little-endian
  // 32-bit values at offsets 5 and 9, then the payload from offset 13. That makes 13 + 3 + 1 bytes
  // here.
  ASSERT_EQ(c.size(), 13u + 3 + 1);
  EXPECT_EQ(std::string(c.begin(), c.begin() + 5), "HTRSW");
  EXPECT_EQ(ReadLe32(&c[5]), 3u);
  EXPECT_EQ(ReadLe32(&c[9]), 1u);
  EXPECT_EQ(c[13], 1 ^ ContainerKey(0));
  // The settings part is keyed from position 0 again, as its first byte at offset 16 shows.
  EXPECT_EQ(c[16], 4 ^ ContainerKey(0));
}

TEST(FirmwareContainer, FoundInAProgramLargerThanFourMiB) {
  UpdateHost host;
  const Bytes firmware = Firmware(3);
  // 5 MiB of filler puts the container beyond the first 4 MiB.
  WriteProgram(host, ProgramWith({BuildContainer(firmware, Settings())}, 5u << 20));
  ASSERT_TRUE(FindContainer(true));
  EXPECT_EQ(Updater.FirmwarePresent, 1);
  EXPECT_EQ(Bytes(Updater.FirmwareImage, Updater.FirmwareImage + firmware.size()), firmware);
  // The image past the firmware stays 0xFF.
  EXPECT_EQ(Updater.FirmwareImage[firmware.size()], 0xFF);
  EXPECT_EQ(Bytes(Updater.DefaultE2Image, Updater.DefaultE2Image + kDefaultE2Size), Settings());
}

TEST(FirmwareContainer, StartTakesTheLastContainerAndAnUpdateTheFirst) {
  UpdateHost host;
  Bytes first = Firmware(1), last = Firmware(1);
  first[100] = 0x11;
  last[100] = 0x22;
  WriteProgram(host, ProgramWith({BuildContainer(first, Settings()), BuildContainer(last, Settings())}));
  // A start-up search uses the last container, while an update search takes the first.
  ASSERT_TRUE(FindContainer(true));
  EXPECT_EQ(Updater.FirmwareImage[100], 0x22);
  ASSERT_TRUE(FindContainer(false));
  EXPECT_EQ(Updater.FirmwareImage[100], 0x11);
}

TEST(FirmwareContainer, ContainersThatDoNotFitAreNeverUnpacked) {
  const struct {
    const char* name;
    uint32_t firmwareLength, settingsLength;
    std::size_t cutAtEnd;
    ContainerFinding finding;
    const char* damage;  // the menu's message names it
  } cases[] = {
      {"firmware beyond the flash", kFirmwareImageSize + 1, 16, 0, ContainerFinding::TooLong,
       "The code data in the program file is damaged: its lengths exceed the instrument's memory."},
      {"settings beyond the E2", 256, kDefaultE2Size + 1, 0, ContainerFinding::TooLong,
       "The code data in the program file is damaged: its lengths exceed the instrument's memory."},
      {"past the end of the file", 256, 16, 1, ContainerFinding::PastEnd,
       "The code data in the program file is damaged: it runs past the end of the file."},
      {"lengths cut off", 256, 16, 256 + 16 + 1, ContainerFinding::PastEnd,
       "The code data in the program file is damaged: it runs past the end of the file."},
  };
  for (const auto& c : cases) {
    UpdateHost host;
    Bytes container = BuildContainer(Bytes(256, 0x42), Bytes(16, 0x43));
    WriteLe32(&container[5], c.firmwareLength);
    WriteLe32(&container[9], c.settingsLength);
    // Cutting 256 + 16 + 1 bytes removes the payload and the last byte of the settings length,
    // leaving 12 of the 13 header bytes.
    container.resize(container.size() - c.cutAtEnd);
    WriteProgram(host, ProgramWith({container}));
    EXPECT_FALSE(FindContainer(true)) << c.name;
    EXPECT_EQ(Updater.Finding, c.finding) << c.name;
    EXPECT_EQ(Updater.FirmwarePresent, 0) << c.name;
    // Image byte 0 still at 0xFF shows that nothing was unpacked.
    EXPECT_EQ(Updater.FirmwareImage[0], 0xFF) << c.name;
    // Without a container the menu entry refuses, naming the damage.
    UpgradechangeKelvafirmware1Click();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0],
              std::string("This version of software does not support programming of the Kelva\n") + c.damage);
  }
}

TEST(FirmwareUpdate, ClosingTheWindowGivesTheLinkBackToFramedPackets) {
  {
    UpdateHost host;
    StartWith(host, Firmware(2));
    ASSERT_EQ(Link.BootMode, 1);
    // Closing the window takes the link out of boot mode and turns the timers off.
    Form7FormClose();
    EXPECT_EQ(Link.BootMode, 0);
    EXPECT_EQ(Link.BootState, 0);
    EXPECT_EQ(Updater.TimersEnabled, 0);
    // A framed acknowledge completes a waiting block write again.
    Link.Awaited = AwaitedReply::Acknowledge;
    const Bytes ack = {0x82, 0xE2, 0x01, 0xA6, 0xE0, 0x83};
    LinkReceive(ack.data(), ack.size());
    EXPECT_EQ(Link.ReplyReceived, 1);
  }
  // Closed while an update runs: the update goes on to its end, then the
  // link is given back.
  UpdateHost host;
  StartWith(host, Firmware(2));
  bool closed = false;
  // Closes the window at the first progress step of the running update. Boot mode must remain
  // until the update finishes.
  host.onProgress = [&closed] {
    if (closed) return;
    closed = true;
    Form7FormClose();
    EXPECT_EQ(Link.BootMode, 1);
  };
  Form7Button1Click();
  EXPECT_TRUE(closed);
  EXPECT_NE(host.MemoText().find("New Firmware is loaded."), std::string::npos);
  EXPECT_EQ(Link.BootMode, 0);
}

TEST(FirmwareContainer, AContainerSpoiledBeforeTheUpdateIsReportedInTheWindow) {
  UpdateHost host;
  StartWith(host, Firmware(2));
  ASSERT_EQ(Updater.Button1Enabled, 1);
  Bytes container = BuildContainer(Firmware(2), Settings());
  // Spoils the file after connecting. The update searches the file again and reports the damage
  // before it writes any page.
  WriteLe32(&container[5], 0x7FFFFFFF);
  WriteProgram(host, ProgramWith({container}));
  Form7Button1Click();
  EXPECT_NE(host.MemoText().find("its lengths exceed"), std::string::npos) << host.MemoText();
  EXPECT_NE(host.MemoText().find("Cannot locate code data"), std::string::npos);
  EXPECT_EQ(host.PagesWritten().size(), 0u);
  EXPECT_TRUE(UpdateEnded(host));
}

TEST(FirmwareUpdate, IdentityReadShowsTheSerialNumberAndEnablesTheButtons) {
  UpdateHost host;
  StartWith(host, Firmware(2));
  EXPECT_EQ(host.memo, (std::vector<std::string>{"Ready to update Kelva MQT", "Serial number QT123456789"}));
  EXPECT_EQ(Link.InstrumentIdentity.str(), "QT123456789");
  EXPECT_EQ(host.enabled_, (std::vector<std::string>{"TForm7.Button1 1", "TForm7.Button2 1"}));
  // Boot state 6 follows a successful identity read.
  EXPECT_EQ(Link.BootState, 6);
}

TEST(FirmwareUpdate, WritesTheImageWithLogoAndIdentitySkippingBlankPages) {
  UpdateHost host;
  Bytes firmware = Firmware(5);
  std::memset(firmware.data() + 2 * 256, 0xFF, 256);  // page 2 blank
  std::memcpy(firmware.data() + 256, "QT000000000", 11);  // a tag at 256
  std::memcpy(firmware.data() + 3 * 256, "QT000000000", 11);  // beyond 256: kept
  StartWith(host, firmware);
  const std::size_t sentBefore = host.sent.size();
  Form7Button1Click();
  EXPECT_NE(host.MemoText().find("New Firmware is loaded."), std::string::npos) << host.MemoText();
  EXPECT_TRUE(UpdateEnded(host));

  // Pages 0, 1, 3, 4 and those of the logo up to 503; the blank one not.
  const std::vector<int> pages = host.PagesWritten();
  // Page 2 is all 0xFF and is skipped. The logo, from 0x1F254 through 0x1F7FF, covers pages 498 to
  // 503 (0x1F254/256 = 498, 0x1F7FF/256 = 503).
  EXPECT_EQ(pages, (std::vector<int>{0, 1, 3, 4, 498, 499, 500, 501, 502, 503}));
  // Page 503's address bytes.
  const Bytes& s = host.sent;
  bool found = false;
  for (std::size_t i = sentBefore; i + 2 < s.size(); ++i)
    if (s[i] == 'W' && s[i + 1] == 0xFB && s[i + 2] == 0x80) found = true;
  EXPECT_TRUE(found);

  // The bootloader took every page as the image holds it, so each page was
  // scrambled from the seed.
  Bytes expected(kUpdateBytes, 0xFF);
  std::memcpy(expected.data(), firmware.data(), firmware.size());
  std::memcpy(expected.data() + 0x1F254, BuiltInLogo, 1450);
  // The logo length 1450 = 0x05AA is stored little-endian at 0x1F7FE.
  expected[0x1F7FE] = 0xAA;
  expected[0x1F7FF] = 0x05;
  // The nine serial digits replace the nine after "QT" in each tag that starts within the first
  // 257 bytes.
  std::memcpy(expected.data() + 2, "123456789", 9);
  std::memcpy(expected.data() + 256 + 2, "123456789", 9);
  const Bytes flash(host.boot->Flash().begin(), host.boot->Flash().begin() + kUpdateBytes);
  EXPECT_EQ(flash, expected);
  EXPECT_EQ(std::string(flash.begin() + 3 * 256, flash.begin() + 3 * 256 + 11), "QT000000000");
  EXPECT_EQ(host.boot->Counters().highestPage, 503);
  EXPECT_EQ(host.boot->Counters().bootSectionWrites, 0);
  // A plain update leaves the instrument's E2 alone; the bar ends full.
  EXPECT_EQ(host.boot->Counters().e2Writes, 0);
  EXPECT_EQ(host.progress.back(), std::make_pair(kUpdateBytes, kUpdateBytes));
}

TEST(FirmwareUpdate, TagsAmongTheFirst257BytesOnlyGetTheIdentity) {
  const struct {
    std::size_t tagAt;
    bool written;
  } cases[] = {{0, true}, {200, true}, {256, true}, {257, false}};
  for (const auto& c : cases) {
    UpdateHost host;
    Bytes firmware = Firmware(3);
    std::memset(firmware.data(), 0, 11);
    std::memcpy(firmware.data() + c.tagAt, "QT000000000", 11);
    StartWith(host, firmware);
    Form7Button1Click();
    const std::string digits(Updater.FirmwareImage + c.tagAt + 2, Updater.FirmwareImage + c.tagAt + 11);
    EXPECT_EQ(digits, c.written ? "123456789" : "000000000") << c.tagAt;
  }
}

TEST(FirmwareUpdate, ALoadedLogoGoesJustBelowItsLength) {
  UpdateHost host;
  Lcd.LogoLoaded = 1;
  Lcd.LogoLength = 300;
  for (int i = 0; i < 300; ++i) Lcd.LogoBuffer[i] = static_cast<uint8_t>(i);
  StartWith(host, Firmware(1));
  Form7Button1Click();
  // The 300 loaded bytes end at 0x1F7FD, right below the length word, and the byte before them
  // stays 0xFF.
  EXPECT_EQ(Updater.FirmwareImage[0x1F7FE - 300], 0);
  EXPECT_EQ(Updater.FirmwareImage[0x1F7FD], 299 & 0xFF);
  EXPECT_EQ(Updater.FirmwareImage[0x1F7FE - 301], 0xFF);
  EXPECT_EQ(ReadLe16(Updater.FirmwareImage + 0x1F7FE), 300);
}

TEST(FirmwareUpdate, FullProgramAlsoWritesEveryE2Byte) {
  UpdateHost host;
  Form7FormCreate();
  StartWith(host, Firmware(1));
  Form7Button2Click();
  EXPECT_NE(host.MemoText().find("Default settings programmed."), std::string::npos) << host.MemoText();
  // Button2 programs the whole 4096-byte E2 with the container's settings.
  EXPECT_EQ(host.boot->Counters().e2Writes, 4096);
  EXPECT_EQ(host.boot->E2(), Settings());
  EXPECT_EQ(host.progress.back(), std::make_pair(4096u, 4096u));
}

TEST(FirmwareUpdate, TheChipIdentificationPassesWhateverItsFourthByte) {
  // Only the first three ID bytes are compared. 1E/97/02 passes with any fourth byte, while
  // 1E/95/02 fails and nothing is erased.
  const struct {
    uint8_t id[3];
    uint8_t fourth;
    const char* line;
    bool passes;
  } cases[] = {
      {{0x1E, 0x97, 0x02}, 0x5A, "Chip ID: 1E/97/02/5A", true},
      {{0x1E, 0x97, 0x02}, 0x00, "Chip ID: 1E/97/02/00", true},
      {{0x1E, 0x95, 0x02}, 0x0D, "Chip ID: 1E/95/02/0D", false},
  };
  for (const auto& c : cases) {
    peer::BootloaderOptions options;
    std::memcpy(options.chipId, c.id, 3);
    options.chipByte4 = c.fourth;
    UpdateHost host(options);
    StartWith(host, Firmware(1));
    Form7Button1Click();
    ASSERT_GE(host.memo.size(), 3u);
    EXPECT_EQ(host.memo[1], c.line);
    EXPECT_EQ(host.memo[2], c.passes ? "Chip ID is correct" : "Chip ID is incorrect. Cannot continue.");
    EXPECT_EQ(host.boot->Counters().erases, c.passes ? 1 : 0);
    EXPECT_TRUE(UpdateEnded(host));
  }
}

TEST(FirmwareUpdate, FailuresEndTheUpdateWithTheirLine) {
  const struct {
    // silent names a command the bootloader leaves unanswered, and badAckPage makes it answer one
    // page write wrongly.
    char silent;
    int badAckPage;
    const char* line;
  } cases[] = {
      {'s', -1, "Failed. Please try again."},
      {'e', -1, "Erase has failed. Please try again."},
      {'W', -1, "Program write failed - please repeat"},
      {0, 1, "Program write failed - please repeat"},
  };
  for (const auto& c : cases) {
    peer::BootloaderOptions options;
    options.silentCommand = c.silent;
    options.badAckPage = c.badAckPage;
    UpdateHost host(options);
    StartWith(host, Firmware(3));
    Form7Button1Click();
    ASSERT_GE(host.memo.size(), 2u);
    EXPECT_EQ(host.memo[host.memo.size() - 2], c.line);
    // The bootloader announces itself again only after power-on.
    EXPECT_EQ(host.memo.back(), "To try again: switch the instrument off, choose Upgrade/change Kelva firmware, then "
                                "switch the instrument on.");
    EXPECT_EQ(host.MemoText().find("New Firmware is loaded."), std::string::npos);
    EXPECT_TRUE(UpdateEnded(host));
    if (c.badAckPage == 1) {
      // With the bad answer to page 1, pages 0 and 1 are sent and the update stops there.
      EXPECT_EQ(host.PagesWritten(), (std::vector<int>{0, 1}));
    }
  }
}

TEST(FirmwareUpdate, UpdateNowBeforeTheBootloaderIsActiveChangesNothing) {
  UpdateHost host;
  StartWith(host, Firmware(1));
  // The window opened again: the bootloader has not announced itself since.
  UpgradechangeKelvafirmware1Click();
  ASSERT_EQ(Link.BootState, 0);
  Form7Button1Click();
  EXPECT_EQ(host.memo, (std::vector<std::string>{"Bootloader not active"}));
  // The timers and Button2 stay enabled, so the window keeps waiting for the announcement.
  EXPECT_EQ(Updater.TimersEnabled, 1);
  EXPECT_EQ(Updater.Button2Enabled, 1);
  EXPECT_EQ(host.PagesWritten().size(), 0u);
}

TEST(FirmwareUpdate, IdentityReadTimesOutAfterTwoAndAHalfSeconds) {
  UpdateHost host;
  host.mute = true;  // the bootloader's answers never arrive
  WriteProgram(host, ProgramWith({BuildContainer(Firmware(1), Settings())}));
  ASSERT_TRUE(FindContainer(true));
  UpgradechangeKelvafirmware1Click();
  // Forces the state that the announcement and its confirmation would have reached.
  Link.BootState = 5;  // announced and confirmed
  const long start = host.pumps;
  for (int i = 0; i < 5000 && host.cannotReadAt < 0; ++i) host.PumpMessages();
  ASSERT_GE(host.cannotReadAt, 0);
  // Timer2 starts the read at the first second; 500 steps of 5 ms follow.
  const long readAt = (start / 1000 + 1) * 1000;
  EXPECT_NEAR(host.cannotReadAt - readAt, 2500, 10);
  EXPECT_EQ(Updater.Button1Enabled, 0);
}

}  // namespace
}  // namespace kelva
