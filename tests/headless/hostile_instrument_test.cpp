// A broken or hostile instrument at the far end of a real pseudo-terminal
// (kelva-peer's core in a thread of the test), in the headless runner: the
// table of hostile replies. Whatever the instrument does, a panel transfer
// never looks successful: the user reads one text saying what went wrong,
// and nothing is applied anywhere (the settings file, the working settings,
// the instrument's own image).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "instrument/core/settings.h"
#include "peer_fixture.h"
#include "tests/hostile_replies.h"

namespace kelva::headless::test {
namespace {

using kelva::test::HostileReplies;
using kelva::test::HostileReply;
using kelva::test::Transfer;

// The instrument's image: the factory panel with one item's options changed,
// so that an upload applying anything would show.
std::vector<uint8_t> PeerStartImage() {
  std::vector<uint8_t> image = peer::FactoryImage();
  image[4 + FieldOffset(64) + 3] ^= 1;
  return image;
}

TEST(HostileInstrument, NoTransferLooksSuccessfulAndNothingIsApplied) {
  for (const HostileReply& c : HostileReplies()) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::vector<uint8_t> peerStart = PeerStartImage();
    PeerThread peer(dir, c.options, peerStart);
    ASSERT_TRUE(peer.opened());
    const std::vector<uint8_t> e2 = WriteFactoryImage(dir);
    WriteText(dir / "data/sm.ini", "[Ports]\nCOM1=" + peer.peer().DevicePath() + "\nUSB=off\n");
    const bool upload = c.transfer == Transfer::Upload;
    const RunResult result =
        RunWithDevices(dir, std::string("menu Button1Click\nwait 3\n") +
                                (upload ? "menu UploadpanelfromKelva1Click\nwait 8\n"
                                        : "menu DownloadpaneltoKelva1Click\nwait 15\n"));
    ASSERT_EQ(result.status, 0) << result.message;
    peer.Stop();

    // The expected text exactly once, no other message, no success line.
    const std::string expected = (c.messageBox ? "message \"" : "status \"") + c.text + "\"";
    int seen = 0, messages = 0;
    for (const TraceLine& line : ReadTrace(dir / "trace.txt")) {
      if (line.event == expected) ++seen;
      if (line.event.rfind("message ", 0) == 0) ++messages;
      EXPECT_NE(line.event, "status \"Data received OK\"");
      EXPECT_NE(line.event, "status \"Data programmed OK\"");
      EXPECT_NE(line.event, "window TForm2 hide");  // a transfer that ran through
    }
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(messages, c.messageBox ? 1 : 0);

    // Nothing applied: the settings file, the working settings (those of
    // the settings file, as after power-on) and the instrument's image.
    EXPECT_EQ(ReadBytes(dir / "data/e2.rom"), e2);
    for (int field = 0; field < kFieldCount; ++field)
      EXPECT_TRUE(std::equal(FieldBytes(Cfg, field), FieldBytes(Cfg, field) + E2FieldTable[field].length,
                             e2.begin() + FieldOffset(field)))
          << "field " << field;
    EXPECT_EQ(ReadBytes(dir / "peer-e2.bin"), peerStart);
    EXPECT_EQ(peer.peer().Counters().blockWrites.load(), 0);
  }
}

// The same instrument as a process of its own with its plain command line,
// and the headless runner as a user starts it: the device of sm.ini.
TEST(HostileInstrument, TheRealProgramsTellAWrongTypeReplyOnce) {
  TempDir dir;
  PeerProcess peer(dir, {"--wrong-reply", "read"});
  ASSERT_TRUE(peer.running());
  const std::vector<uint8_t> e2 = WriteFactoryImage(dir);
  WriteText(dir / "data/sm.ini", "[Ports]\nCOM1=" + peer.link() + "\nUSB=off\n");
  WriteText(dir / "script.txt", "menu Button1Click\nwait 3\nmenu UploadpanelfromKelva1Click\nwait 8\n");
  const std::string command = std::string(KELVA_HEADLESS_EXE) + " --data-dir " + (dir / "data") + " --trace " +
                              (dir / "trace.txt") + " " + (dir / "script.txt") + " > /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  peer.Stop();
  int failed = 0, received = 0;
  for (const TraceLine& line : ReadTrace(dir / "trace.txt")) {
    failed += line.event == "status \"Data download failed\"" ? 1 : 0;
    received += line.event == "status \"Data received OK\"" ? 1 : 0;
  }
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(received, 0);
  const std::vector<uint8_t> rom = ReadBytes(dir / "data/e2.rom");
  ASSERT_EQ(rom.size(), e2.size());
  EXPECT_TRUE(std::equal(e2.begin(), e2.begin() + kE2UsedLength, rom.begin()));
}

}  // namespace
}  // namespace kelva::headless::test
