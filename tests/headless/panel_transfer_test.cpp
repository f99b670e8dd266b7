// Panel transfer with a real instrument: the whole program in the headless
// runner against the simulated instrument (kelva-peer's core in a thread of
// the test) over a real pseudo-terminal, and the upload's read-back on a host
// whose file reads fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <thread>

#include "hardware/e2_store.h"
#include "headless/headless_host.h"
#include "peer_fixture.h"
#include "instrument/core/settings.h"
#include "link/link.h"
#include "link/panel_file.h"
#include "link/panel_transfer.h"
#include "shell/forms/comm_port.h"
#include "shell/forms/main_form.h"

namespace kelva::headless::test {
namespace {

using peer::Peer;
using peer::PeerOptions;

constexpr int kOptionsField = 64;  // E2ItemOptions
constexpr std::size_t kCalibrationBytes = 10;  // fields 0 to 6

// The instrument image of the factory settings with the calibration bytes
// changed by `calibrationDelta` and item option `item` toggled (-1: none).
std::vector<uint8_t> PeerImage(int calibrationDelta, int item) {
  std::vector<uint8_t> image = peer::FactoryImage();
  for (std::size_t i = 0; i < kCalibrationBytes; ++i)
    image[4 + i] = static_cast<uint8_t>(image[4 + i] + calibrationDelta);
  if (item >= 0) image[4 + FieldOffset(kOptionsField) + item] ^= 1;
  return image;
}

// The program's data folder: the factory settings with calibration bytes of
// their own and a flight log; sm.ini points COM1 at the peer.
std::vector<uint8_t> PrepareProgram(const TempDir& dir, const std::string& device) {
  std::vector<uint8_t> e2 = WriteFactoryImage(dir);
  for (std::size_t i = 0; i < kCalibrationBytes; ++i) e2[i] = static_cast<uint8_t>(e2[i] + 1);
  for (std::size_t i = 768; i < 768 + 64; ++i) e2[i] = static_cast<uint8_t>(i * 7);
  WriteText(dir / "data/e2.rom", std::string(e2.begin(), e2.end()));
  WriteText(dir / "data/sm.ini", "[Ports]\nCOM1=" + device + "\nUSB=off\n");
  return e2;
}

// The trace's status lines, messages and status window changes, in order.
std::vector<std::string> TransferEvents(const std::vector<TraceLine>& trace) {
  std::vector<std::string> events;
  for (const TraceLine& line : trace)
    if (line.event.rfind("status ", 0) == 0 || line.event.rfind("message ", 0) == 0 ||
        line.event.rfind("window TForm2 ", 0) == 0)
      events.push_back(line.event);
  return events;
}

std::string Hex(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%03X", value);
  return text;
}

// The lines of a good upload of blocks first, first + 16, ... below end.
std::vector<std::string> UploadLines(unsigned first, unsigned end) {
  std::vector<std::string> lines;
  for (unsigned a = first; a < end; a += 16) {
    lines.push_back("status \"Requesting data from " + Hex(a) + "H\"");
    lines.push_back("status \"Data received OK\"");
  }
  return lines;
}

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

const char* const kSwitchOn = "menu Button1Click\nwait 3\n";

TEST(PanelTransfer, DownloadThenUploadBringsTheDownloadedPanelBack) {
  TempDir dir;
  const std::vector<uint8_t> peerStart = PeerImage(2, 3);
  PeerThread peer(dir, PeerOptions{}, peerStart);
  ASSERT_TRUE(peer.opened());
  const std::vector<uint8_t> e2 = PrepareProgram(dir, peer.peer().DevicePath());

  // A panel file that differs from the program's panel in item 5's options.
  std::vector<uint8_t> pcf = {1, 0, 0x3D, 0x02};
  pcf.insert(pcf.end(), e2.begin() + kCalibrationBytes, e2.begin() + kE2UsedLength);
  pcf[4 + FieldOffset(kOptionsField) - kCalibrationBytes + 5] ^= 1;
  WriteText(dir / "other.pcf", std::string(pcf.begin(), pcf.end()));

  const RunResult result = RunWithDevices(dir, std::string(kSwitchOn) +
                                                "menu DownloadpaneltoKelva1Click\nwait 3\n"
                                                "menu Loadpanellayout1Click " + (dir / "other.pcf") + "\nwait 0.5\n"
                                                "menu UploadpanelfromKelva1Click\nwait 3\n");
  ASSERT_EQ(result.status, 0) << result.message;
  peer.Stop();

  // The download: 36 block writes, each reported, then the end of the
  // download; the status window closes.
  std::vector<std::string> download = {"window TForm2 show"};
  for (unsigned a = 0x00A; a <= 0x23A; a += 16) {
    download.push_back("status \"Programming data at " + Hex(a) + "H\"");
    download.push_back("status \"Data programmed OK\"");
  }
  download.push_back("window TForm2 hide");
  const std::vector<std::string> upload = Join({{"window TForm2 show"}, UploadLines(0, 0x250), {"window TForm2 hide"}});
  EXPECT_EQ(TransferEvents(ReadTrace(dir / "trace.txt")), Join({download, upload}));
  EXPECT_EQ(peer.peer().Counters().blockWrites.load(), 36);
  EXPECT_EQ(peer.peer().Counters().downloadsEnded.load(), 1);
  EXPECT_EQ(peer.peer().Counters().requests.load(), 1 + 36 + 1 + 1 + 37);

  // The instrument holds the program's panel from address 14 (image offset
  // 10) to 589; its header, calibration and last two bytes are its own.
  const std::vector<uint8_t> sent = ReadBytes(dir / "data/CurrentE2.bin");
  ASSERT_EQ(sent.size(), kE2Size);
  const std::vector<uint8_t> held = ReadBytes(dir / "peer-e2.bin");
  ASSERT_EQ(held.size(), peer::kImageSize);
  EXPECT_TRUE(std::equal(held.begin(), held.begin() + 14, peerStart.begin()));
  EXPECT_TRUE(std::equal(held.begin() + 14, held.begin() + 590, sent.begin() + 10));
  EXPECT_TRUE(std::equal(held.begin() + 590, held.end(), peerStart.begin() + 590));
  EXPECT_EQ(sent[FieldOffset(kOptionsField) + 5], e2[FieldOffset(kOptionsField) + 5]);

  // The upload file is the instrument's image; the working variables hold
  // the downloaded panel again with the program's own calibration.
  EXPECT_EQ(ReadBytes(dir / "data/E2DataDownload.bin"), held);
  for (int field = 0; field < kFieldCount; ++field)
    EXPECT_TRUE(std::equal(FieldBytes(Cfg, field), FieldBytes(Cfg, field) + E2FieldTable[field].length,
                           (field < kFirstPanelField ? e2 : sent).begin() + FieldOffset(field)))
        << "field " << field;
  // The flight log in the settings store is untouched.
  const std::vector<uint8_t> stored = ReadBytes(dir / "data/e2.rom");
  ASSERT_EQ(stored.size(), kE2Size);
  EXPECT_TRUE(std::equal(stored.begin() + 768, stored.end(), e2.begin() + 768));
  EXPECT_TRUE(std::equal(E2Store.E2Image + 768, E2Store.E2Image + kE2Size, e2.begin() + 768));
}

TEST(PanelTransfer, TheFactoryPanelLeavesAsItCameIn) {
  TempDir dir;
  const std::vector<uint8_t> e2 = WriteFactoryImage(dir);
  // The instrument holds another panel, so that the upload has to bring the
  // downloaded one back.
  PeerThread peer(dir, PeerOptions{}, PeerImage(0, 3));
  ASSERT_TRUE(peer.opened());
  WriteText(dir / "data/sm.ini", "[Ports]\nCOM1=" + peer.peer().DevicePath() + "\nUSB=off\n");
  const RunResult result = RunWithDevices(dir, std::string(kSwitchOn) + "menu Savepanellayout1Click " +
                                                   (dir / "factory.pcf") +
                                                   "\nwait 0.5\n"
                                                   "menu DownloadpaneltoKelva1Click\nwait 3\n"
                                                   "menu UploadpanelfromKelva1Click\nwait 3\n"
                                                   "menu Savepanellayout1Click " +
                                                   (dir / "uploaded.pcf") + "\nwait 0.5\n");
  ASSERT_EQ(result.status, 0) << result.message;
  peer.Stop();
  // The working settings after power-on and after the upload are the file's.
  for (int field = 0; field < kFieldCount; ++field)
    EXPECT_TRUE(std::equal(FieldBytes(Cfg, field), FieldBytes(Cfg, field) + E2FieldTable[field].length,
                           e2.begin() + FieldOffset(field)))
        << "field " << field;
  const std::vector<uint8_t> panel(e2.begin() + kCalibrationBytes, e2.begin() + kE2UsedLength);
  for (const char* name : {"factory.pcf", "uploaded.pcf"}) {
    const std::vector<uint8_t> pcf = ReadBytes(dir / name);
    ASSERT_EQ(pcf.size(), 4 + panel.size()) << name;
    EXPECT_TRUE(std::equal(panel.begin(), panel.end(), pcf.begin() + 4)) << name;
  }
  const std::vector<uint8_t> held = ReadBytes(dir / "peer-e2.bin");
  ASSERT_EQ(held.size(), peer::kImageSize);
  EXPECT_TRUE(std::equal(panel.begin(), panel.end(), held.begin() + 4 + kCalibrationBytes));
  EXPECT_EQ(ReadBytes(dir / "data/e2.rom"), e2);
}

TEST(PanelTransfer, TheInstrumentIsCheckedBeforeAnythingElseIsSent) {
  const struct {
    const char* identity;
    const char* version;
    const char* message;  // nullptr: the upload runs
  } cases[] = {
      {"XY123456789", "", "Incompatible instrument connected..."},
      {"Q", "", "Incompatible instrument connected..."},
      {"", "010101A",
       "Firmware version in instrument is not compatible with this program,please update firmware in instrument "
       "first."},
      {"", "260607", "Firmware version in instrument is not compatible with this program,please update firmware in "
                     "instrument first."},
      {"QT000000001", "260905X", nullptr},
      {"", "150307X", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.identity) + " " + c.version);
    TempDir dir;
    PeerOptions options;
    options.identity = c.identity;
    options.version = c.version;
    PeerThread peer(dir, options, PeerImage(2, 3));
    ASSERT_TRUE(peer.opened());
    PrepareProgram(dir, peer.peer().DevicePath());
    const RunResult result = RunWithDevices(dir, std::string(kSwitchOn) + "menu UploadpanelfromKelva1Click\nwait 2\n");
    ASSERT_EQ(result.status, 0) << result.message;
    peer.Stop();
    const std::vector<std::string> events = TransferEvents(ReadTrace(dir / "trace.txt"));
    if (c.message) {
      EXPECT_EQ(events, std::vector<std::string>{"message \"" + std::string(c.message) + "\""});
      EXPECT_EQ(peer.peer().Counters().requests.load(), 1);
      EXPECT_EQ(Cfg.E2ItemOptions[3], peer::FactoryImage()[4 + FieldOffset(kOptionsField) + 3]);
    } else {
      EXPECT_EQ(events, Join({{"window TForm2 show"}, UploadLines(0, 0x250), {"window TForm2 hide"}}));
      EXPECT_EQ(peer.peer().Counters().requests.load(), 1 + 37);
    }
  }
}

TEST(PanelTransfer, WithoutAnInstrumentTheCheckGivesUpAfterFiveTries) {
  TempDir dir;
  PrepareProgram(dir, dir / "unused");
  // Nothing at the far end of the line: five tries of 1.25 s.
  const RunResult result = RunWithDevices(dir, std::string(kSwitchOn) + "menu UploadpanelfromKelva1Click\nwait 8\n"
                                                                     "menu DownloadpaneltoKelva1Click\nwait 8\n",
                                       false);
  ASSERT_EQ(result.status, 0) << result.message;
  const std::vector<TraceLine> trace = ReadTrace(dir / "trace.txt");
  std::vector<uint64_t> times;
  for (const TraceLine& line : trace)
    if (line.event == "message \"Cannot connect to instrument\"") times.push_back(line.time);
  ASSERT_EQ(times.size(), 2u);
  EXPECT_EQ(TransferEvents(trace).size(), 2u);  // no status window, no lines
  // The upload started at 3 s and the download at 3 + 8 s (the script's
  // wait runs on while a transfer waits).
  EXPECT_GE(times[0], 3000u + 6250u);
  EXPECT_LE(times[0], 3000u + 6250u + 100u);
  EXPECT_GE(times[1], 11000u + 6250u);
  EXPECT_LE(times[1], 11000u + 6250u + 100u);
}

TEST(PanelTransfer, BeforeSwitchingOnTheTransfersAreRefused) {
  TempDir dir;
  PrepareProgram(dir, dir / "unused");
  const RunResult result =
      RunWithDevices(dir, "menu UploadpanelfromKelva1Click\nmenu DownloadpaneltoKelva1Click\nwait 0.1\n", false);
  ASSERT_EQ(result.status, 0) << result.message;
  EXPECT_EQ(TransferEvents(ReadTrace(dir / "trace.txt")),
            std::vector<std::string>(2, "message \"Simulation is not running. Cannot use this function\""));
}

TEST(PanelTransfer, ABlockWithABadSumIsAskedForAgain) {
  struct Case {
    int corruptSumEvery;
    bool applied;
    std::vector<std::string> lines;
    int requests;
  };
  const std::string bad = "status \"Data received BAD\"";
  const std::string ask130 = "status \"Requesting data from 130H\"";
  std::vector<std::string> alwaysBad = {"window TForm2 show"};
  for (int i = 0; i < 5; ++i) alwaysBad.insert(alwaysBad.end(), {"status \"Requesting data from 000H\"", bad});
  alwaysBad.push_back("status \"Data download failed\"");
  const Case cases[] = {
      // The 20th block read (address 130H) is spoiled once.
      {20, true,
       Join({{"window TForm2 show"}, UploadLines(0, 0x130), {ask130, bad}, UploadLines(0x130, 0x250),
             {"window TForm2 hide"}}),
       1 + 38},
      // Every one is: five tries, then the upload fails and applies nothing.
      {1, false, alwaysBad, 1 + 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.corruptSumEvery);
    TempDir dir;
    PeerOptions options;
    options.corruptSumEvery = c.corruptSumEvery;
    const std::vector<uint8_t> image = PeerImage(2, 3);
    PeerThread peer(dir, options, image);
    ASSERT_TRUE(peer.opened());
    const std::vector<uint8_t> e2 = PrepareProgram(dir, peer.peer().DevicePath());
    const RunResult result = RunWithDevices(dir, std::string(kSwitchOn) + "menu UploadpanelfromKelva1Click\nwait 3\n");
    ASSERT_EQ(result.status, 0) << result.message;
    peer.Stop();
    EXPECT_EQ(TransferEvents(ReadTrace(dir / "trace.txt")), c.lines);
    EXPECT_EQ(peer.peer().Counters().requests.load(), c.requests);
    const uint8_t* options3 = (c.applied ? image.data() + 4 : e2.data()) + FieldOffset(kOptionsField) + 3;
    EXPECT_EQ(Cfg.E2ItemOptions[3], *options3);
    if (c.applied) {
      EXPECT_EQ(ReadBytes(dir / "data/E2DataDownload.bin"), image);
    }
  }
}

TEST(PanelTransfer, AnInstrumentFallingSilentEndsTheUploadWithNothingApplied) {
  TempDir dir;
  PeerOptions options;
  options.stopAfter = 20;  // the identity and 19 blocks
  const std::vector<uint8_t> image = PeerImage(2, 3);
  PeerThread peer(dir, options, image);
  ASSERT_TRUE(peer.opened());
  const std::vector<uint8_t> e2 = PrepareProgram(dir, peer.peer().DevicePath());
  const RunResult result = RunWithDevices(dir, std::string(kSwitchOn) + "menu UploadpanelfromKelva1Click\nwait 8\n");
  ASSERT_EQ(result.status, 0) << result.message;
  peer.Stop();
  // The status window stays open with the failure line last.
  EXPECT_EQ(TransferEvents(ReadTrace(dir / "trace.txt")),
            Join({{"window TForm2 show"}, UploadLines(0, 0x130),
                  {"status \"Requesting data from 130H\"", "status \"Data download failed\""}}));
  EXPECT_EQ(peer.peer().Counters().requests.load(), 20 + 5);
  // The settings are those of power-on (where item positions are kept on
  // the screen, so fields 62 and 63 may differ from the file).
  for (int field = 0; field < kFieldCount; ++field) {
    if (field == 62 || field == 63) continue;
    EXPECT_TRUE(std::equal(FieldBytes(Cfg, field), FieldBytes(Cfg, field) + E2FieldTable[field].length,
                           e2.begin() + FieldOffset(field)))
        << "field " << field;
  }
  // The upload file holds the blocks that did arrive.
  const std::vector<uint8_t> file = ReadBytes(dir / "data/E2DataDownload.bin");
  ASSERT_EQ(file.size(), 19u * 16u);
  EXPECT_TRUE(std::equal(file.begin(), file.end(), image.begin()));
}

TEST(PanelTransfer, AnInstrumentFallingSilentLeavesAPartlyWrittenDownloadSaid) {
  TempDir dir;
  PeerOptions options;
  options.stopAfter = 11;  // the identity and 10 blocks
  const std::vector<uint8_t> image = PeerImage(2, 3);
  PeerThread peer(dir, options, image);
  ASSERT_TRUE(peer.opened());
  PrepareProgram(dir, peer.peer().DevicePath());
  const RunResult result = RunWithDevices(dir, std::string(kSwitchOn) + "menu DownloadpaneltoKelva1Click\nwait 14\n");
  ASSERT_EQ(result.status, 0) << result.message;
  peer.Stop();
  std::vector<std::string> lines = {"window TForm2 show"};
  for (unsigned a = 0x00A; a < 0x0AA; a += 16)
    lines.insert(lines.end(), {"status \"Programming data at " + Hex(a) + "H\"", "status \"Data programmed OK\""});
  lines.insert(lines.end(), {"status \"Programming data at 0AAH\"", "status \"Data program failed\"",
                             "status \"The instrument may now hold a partly programmed panel, which cannot be "
                             "undone: please download again.\""});
  EXPECT_EQ(TransferEvents(ReadTrace(dir / "trace.txt")), lines);
  // Ten blocks written, five tries of the eleventh, then the end of the
  // download (which the silent instrument no longer takes).
  EXPECT_EQ(peer.peer().Counters().blockWrites.load(), 10);
  EXPECT_EQ(peer.peer().Counters().requests.load(), 1 + 10 + 5 + 1);
}

// A headless host whose reads of the upload file go wrong.
class ReadBackHost : public HeadlessHost {
 public:
  enum class Fault { None, Unreadable, Short, OtherVersion, OtherLength };
  ReadBackHost(const std::string& folder, Fault fault) : HeadlessHost(folder, LocalDateTime{}), fault_(fault) {}
  bool ReadFile(const std::string& path, std::size_t maxBytes, std::vector<uint8_t>& data) override {
    const bool uploadFile = path.size() >= 18 && path.compare(path.size() - 18, 18, kUploadFileName) == 0;
    if (uploadFile && fault_ == Fault::Unreadable) return false;
    if (!HeadlessHost::ReadFile(path, maxBytes, data)) return false;
    if (!uploadFile) return true;
    if (fault_ == Fault::Short) data.resize(300);
    if (fault_ == Fault::OtherVersion) data[0] = 2;
    if (fault_ == Fault::OtherLength) data[2] = 0x3D;
    return true;
  }
  void ShowMessage(std::string_view text) override { messages.emplace_back(text); }
  std::vector<std::string> messages;

 private:
  Fault fault_;
};

TEST(PanelTransfer, AReadBackThatFailsAppliesNothing) {
  using Fault = ReadBackHost::Fault;
  const struct {
    Fault fault;
    const char* message;  // nullptr: the file error naming the upload file
  } cases[] = {
      {Fault::None, ""},
      {Fault::Unreadable, nullptr},
      {Fault::Short, nullptr},
      {Fault::OtherVersion, "Panel file has an incompatible version number"},
      {Fault::OtherLength, "Panel file has an incompatible length value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.fault));
    TempDir dir;
    PeerThread peer(dir, PeerOptions{}, PeerImage(2, 3));
    ASSERT_TRUE(peer.opened());
    ResetProgramState();
    ReadBackHost host(dir.path(), c.fault);
    SetHost(&host);
    host.UseSerialDevices(true);
    host.AddTimer("Timer1", 25, &Timer1Timer, true);
    ASSERT_TRUE(host.SerialOpen(SerialLine::Com, peer.peer().DevicePath(), &Comm1RxChar));
    GetE2FromKelva();
    host.SerialClose(SerialLine::Com);
    SetHost(nullptr);
    peer.Stop();
    const std::vector<uint8_t> image = PeerImage(2, 3);
    if (c.message && *c.message == '\0') {
      EXPECT_TRUE(host.messages.empty());
      // The panel is the instrument's; the calibration stays the program's.
      EXPECT_EQ(Cfg.E2ItemOptions[3], image[4 + FieldOffset(kOptionsField) + 3]);
      EXPECT_EQ(Cfg.E2ItemOptions[0], image[4 + FieldOffset(kOptionsField)]);
      for (int field = 0; field < kFirstPanelField; ++field)
        EXPECT_TRUE(std::all_of(FieldBytes(Cfg, field), FieldBytes(Cfg, field) + E2FieldTable[field].length,
                                [](uint8_t b) { return b == 0; }));
    } else {
      const std::string expected = c.message ? c.message : "File error: " + (dir / kUploadFileName);
      EXPECT_EQ(host.messages, std::vector<std::string>{expected});
      // Nothing of the settings was taken over.
      for (int field = 0; field < kFieldCount; ++field)
        EXPECT_TRUE(std::all_of(FieldBytes(Cfg, field), FieldBytes(Cfg, field) + E2FieldTable[field].length,
                                [](uint8_t b) { return b == 0; }))
            << "field " << field;
    }
  }
}

}  // namespace
}  // namespace kelva::headless::test
