// The link over a real pseudo-terminal against the simulated instrument
// (kelva-peer's core, run in a thread of the test): requests and replies as
// the panel transfers and the RAM view use them, and the peer's faults.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "hardware/sensor_mailbox.h"
#include "headless/headless_host.h"
#include "headless_test_support.h"
#include "instrument/core/air_data.h"
#include "instrument/core/firmware.h"
#include "shell/forms/program_reset.h"
#include "link/link.h"
#include "shell/forms/comm_port.h"
#include "shell/forms/main_form.h"
#include "tools/kelva-peer/peer.h"

namespace kelva::headless::test {
namespace {

using peer::Peer;
using peer::PeerOptions;

// A peer in a thread and the program's side of its line on a headless host
// with the serial devices in use (virtual time follows the wall clock).
class PeerLink {
 public:
  explicit PeerLink(PeerOptions options) : host_(dir_.path(), LocalDateTime{}) {
    options.imagePath = dir_ / "peer-e2.bin";
    peer_ = std::make_unique<Peer>(options);
    std::string error;
    opened_ = peer_->Open(error);
    EXPECT_TRUE(opened_) << error;
    ResetProgramState();
    SetHost(&host_);
    host_.UseSerialDevices(true);
    host_.AddTimer("Timer1", 25, &Timer1Timer, true);
    if (!opened_) return;
    EXPECT_TRUE(host_.SerialOpen(SerialLine::Com, peer_->DevicePath(), &Comm1RxChar));
    thread_ = std::thread([this] { peer_->Run(stop_); });
  }
  ~PeerLink() {
    host_.SerialClose(SerialLine::Com);
    SetHost(nullptr);
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }

  // Sends `payload` and waits for the reply (`ticks` of 25 ms per try).
  bool Request(std::initializer_list<uint8_t> payload, uint8_t ticks = 20) {
    std::size_t n = 0;
    for (uint8_t b : payload) Link.TxPayload[n++] = b;
    SendPacket(static_cast<uint8_t>(n), kLinkAddress, true, ticks);
    return Link.ReplyReceived != 0;
  }

  const Peer& peer() const { return *peer_; }
  const TempDir& dir() const { return dir_; }

 private:
  TempDir dir_;
  HeadlessHost host_;
  std::unique_ptr<Peer> peer_;
  bool opened_ = false;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

TEST(LinkPeer, IdentityAndVersionRoundTrip) {
  PeerLink link{PeerOptions{}};
  ASSERT_TRUE(link.Request({8, 4}));
  EXPECT_EQ(Link.InstrumentIdentity.view(), IdentityText());
  EXPECT_EQ(Link.InstrumentVersion.view(), "260607X");

  PeerOptions other;
  other.identity = "XY987654321";
  other.version = "010101A";
  PeerLink foreign{other};
  ASSERT_TRUE(foreign.Request({8, 4}));
  EXPECT_EQ(Link.InstrumentIdentity.view(), "XY987654321");
  EXPECT_EQ(Link.InstrumentVersion.view(), "010101A");
}

TEST(LinkPeer, BlockReadsAndWritesOfTheSettingsImage) {
  PeerLink link{PeerOptions{}};
  // The header: version 1, length 576.
  ASSERT_TRUE(link.Request({8, 0, 0, 0}));
  EXPECT_EQ(Link.BlockReply[0], 1);
  EXPECT_EQ(Link.BlockReply[1], 0);
  EXPECT_EQ(Link.BlockReply[2], 0x40);
  EXPECT_EQ(Link.BlockReply[3], 0x02);
  uint8_t sum = 0;
  for (int i = 0; i < 16; ++i) sum = static_cast<uint8_t>(sum + Link.BlockReply[i]);
  EXPECT_EQ(Link.BlockReply[16], sum);

  // A block written at 0x0E is acknowledged, kept in the image file and read
  // back.
  std::initializer_list<uint8_t> write = {8, 1, 0x0E, 0, 16, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 136};
  ASSERT_TRUE(link.Request(write));
  EXPECT_EQ(link.peer().Counters().blockWrites.load(), 1);
  const std::vector<uint8_t> file = ReadBytes(link.dir() / "peer-e2.bin");
  ASSERT_EQ(file.size(), peer::kImageSize);
  EXPECT_EQ(file[0x0E], 1);
  EXPECT_EQ(file[0x1D], 16);
  ASSERT_TRUE(link.Request({8, 0, 0x0E, 0}));
  EXPECT_EQ(Link.BlockReply[0], 1);
  EXPECT_EQ(Link.BlockReply[15], 16);

  // A block whose sum does not add up is not acknowledged.
  EXPECT_FALSE(link.Request({8, 1, 0x1E, 0, 16, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 0}, 2));
  EXPECT_EQ(link.peer().Counters().blockWrites.load(), 1);
}

TEST(LinkPeer, MemoryDumpOfTheRamPattern) {
  PeerLink link{PeerOptions{}};
  ASSERT_TRUE(link.Request({8, 2, 0x77, 0x02, 1}));
  EXPECT_EQ(Link.RamReply[0], 0x77);
}

TEST(LinkPeer, ACorruptedReplyIsDroppedAndTheRequestRepeated) {
  PeerOptions options;
  options.corruptCheckEvery = 2;
  PeerLink link{options};
  ASSERT_TRUE(link.Request({8, 4}));
  EXPECT_EQ(Link.BadFrames, 0u);
  // The second reply is spoiled; the sender's second try gets the third.
  ASSERT_TRUE(link.Request({8, 4}));
  EXPECT_EQ(Link.BadFrames, 1u);
  EXPECT_EQ(link.peer().Counters().requests.load(), 3);
  EXPECT_EQ(Link.InstrumentIdentity.view(), IdentityText());
}

TEST(LinkPeer, DroppedRepliesAndASilentPeer) {
  PeerOptions dropping;
  dropping.dropEvery = 1;
  PeerLink link{dropping};
  EXPECT_FALSE(link.Request({8, 4}, 2));
  EXPECT_EQ(link.peer().Counters().requests.load(), 5);

  PeerOptions stopping;
  stopping.stopAfter = 1;
  PeerLink stopped{stopping};
  EXPECT_TRUE(stopped.Request({8, 4}, 2));
  EXPECT_FALSE(stopped.Request({8, 4}, 2));
  EXPECT_EQ(stopped.peer().Counters().requests.load(), 6);
}

TEST(LinkPeer, StreamedRecordsArriveWhileTheProgramPumps) {
  PeerOptions options;
  options.streamAttitude = true;
  options.streamHeading = true;
  options.streamMaster = true;
  options.rateHz = 50;
  PeerLink link{options};
  // Ten seconds of real time at the most: until the first bytes are in, the
  // silent line does not hold the pumps to the wall clock, and the device
  // thread's first records may take a moment to reach the line.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < giveUp &&
         (Air.HeadingRecordCount < 20 || !Mailbox.MasterEngineArrived)) {
    Host().PumpMessages();
    ProcessEngineData();  // as the instrument's fast pass does
  }
  EXPECT_GE(Air.HeadingRecordCount, 20);
  EXPECT_EQ(Air.AttitudeSensorOn, 1);
  EXPECT_EQ(Mailbox.MasterFlightArrived, 1);
  EXPECT_EQ(Mailbox.MasterTempsArrived, 1);
  EXPECT_EQ(Link.BadFrames, 0u);
}

TEST(LinkPeer, CommandLineOptions) {
  const struct {
    std::vector<std::string> args;
    bool ok;
    const char* error;  // part of the message
  } cases[] = {
      {{"--stream", "attitude,master", "--rate", "25", "--paced"}, true, ""},
      {{"--drop-every", "3", "--corrupt-check", "2", "--corrupt-sum", "4", "--stop-after", "9"}, true, ""},
      {{"--identity", "XY123456789", "--version", "999999Z", "--link", "/tmp/x", "--image", "e2.bin"}, true, ""},
      {{"--stream", "altitude"}, false, "--stream takes attitude, heading and master"},
      {{"--rate", "0"}, false, "--rate needs 1..100"},
      {{"--drop-every", "-1"}, false, "--drop-every needs a whole number"},
      {{"--wrong-reply", "read,identity", "--truncate-reply", "write", "--long-reply", "dump", "--hang-up-after",
        "3", "--identity-length", "200", "--version-length", "8", "--tag-at", "250"},
       true, ""},
      {{"--wrong-reply", "reads"}, false, "--wrong-reply takes read, write, identity and dump"},
      {{"--identity-length", "256"}, false, "--identity-length needs 0..255"},
      {{"--tag-at", "256"}, false, "--tag-at needs 0..255"},
      {{"--bogus"}, false, "unknown option --bogus"},
      {{"--link"}, false, "--link needs a value"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> words = {"kelva-peer"};
    words.insert(words.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    PeerOptions options;
    std::string error;
    bool help = false;
    EXPECT_EQ(peer::ParseOptions(static_cast<int>(argv.size()), argv.data(), options, error, help), c.ok) << words[1];
    EXPECT_NE(error.find(c.error), std::string::npos) << words[1] << ": " << error;
  }
  PeerOptions options;
  std::string error;
  bool help = false;
  std::vector<std::string> words = {"kelva-peer", "--stream", "heading", "--corrupt-sum", "4"};
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  ASSERT_TRUE(peer::ParseOptions(static_cast<int>(argv.size()), argv.data(), options, error, help));
  EXPECT_TRUE(options.streamHeading);
  EXPECT_FALSE(options.streamAttitude);
  EXPECT_EQ(options.corruptSumEvery, 4);
}

TEST(LinkPeer, ASpoiledBlockSumReachesTheProgramAsItIs) {
  PeerOptions options;
  options.corruptSumEvery = 1;
  PeerLink link{options};
  ASSERT_TRUE(link.Request({8, 0, 0, 0}));
  uint8_t sum = 0;
  for (int i = 0; i < 16; ++i) sum = static_cast<uint8_t>(sum + Link.BlockReply[i]);
  EXPECT_NE(Link.BlockReply[16], sum);
  EXPECT_EQ(Link.BadFrames, 0u);
}

}  // namespace
}  // namespace kelva::headless::test
