// The link's frames, its two receive machines, the packet dispatch and the
// sender's tries, over a host whose serial line is recorded.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hardware/link_hooks.h"
#include "hardware/sensor_mailbox.h"
#include "instrument/core/air_data.h"
#include "instrument/core/firmware.h"
#include "link/frame.h"
#include "link/link.h"
#include "link/panel_transfer.h"
#include "test_host.h"

namespace kelva {
namespace {

using Bytes = std::vector<uint8_t>;

// A host whose serial line keeps every write; a test decides per pump what
// arrives.
class LinkHost : public testing::TestHost {
 public:
  // Each call is kept as its own entry, so a test can count the writes a send made. Returning true
  // tells the link that every write went out.
  bool SerialWrite(SerialLine line, const uint8_t* data, std::size_t size) override {
    writes.emplace_back(data, data + size);
    lines.push_back(line);
    return true;
  }
  // Joins all writes in order, so a reply can be compared as one byte stream however the code
  // split it into writes.
  Bytes AllWritten() const {
    Bytes all;
    for (const Bytes& w : writes) all.insert(all.end(), w.begin(), w.end());
    return all;
  }
  // The two vectors grow together: writes[i] went out on lines[i].
  std::vector<Bytes> writes;
  std::vector<SerialLine> lines;
};

// Sizes the buffer for the largest possible frame, then cuts it to the length BuildFrame reports.
// The two-byte identity request gives seven bytes: start 0x82, address, length, two payload bytes,
// check and end 0x83.
Bytes Frame(uint8_t address, const Bytes& payload) {
  Bytes out(payload.size() + kFrameOverhead);
  out.resize(BuildFrame(address, payload.data(), payload.size(), out.data()));
  return out;
}

// All bytes reach the receiver in a single call, as one burst off the line.
void Receive(const Bytes& bytes) { LinkReceive(bytes.data(), bytes.size()); }

// The check is the XOR of 0xA5 with the address, length and payload bytes. For the identity
// request, 0xA5^0xE1^0x02^0x08^0x04 gives 0x4A. For end of download the last byte 0x05 makes it
// 0x4B.
TEST(LinkFrame, FramesAreBuiltWithTheirCheck) {
  const struct {
    uint8_t address;
    Bytes payload;
    Bytes frame;
  } cases[] = {
      // The identity request.
      {0xE1, {8, 4}, {0x82, 0xE1, 0x02, 0x08, 0x04, 0x4A, 0x83}},
      // An acknowledge: only the type byte.
      {0xE2, {166}, {0x82, 0xE2, 0x01, 0xA6, static_cast<uint8_t>(0xA5 ^ 0xE2 ^ 0x01 ^ 0xA6), 0x83}},
      // End of download.
      {0xE1, {8, 5}, {0x82, 0xE1, 0x02, 0x08, 0x05, 0x4B, 0x83}},
  };
  for (const auto& c : cases) EXPECT_EQ(Frame(c.address, c.payload), c.frame);
}

// Byte sequences fed to the frame receiver and what they lead to.
TEST(LinkReceiver, FramesAreTakenDroppedOrIgnored) {
  // In this frame index 4 is the check byte, after start, address, length and the one payload
  // byte.
  const Bytes ack = Frame(0xE2, {166});
  Bytes badCheck = ack;
  // Flipping one bit of the check leaves the frame well formed, but its XOR no longer matches.
  badCheck[4] ^= 0x10;
  Bytes noiseBeforeEnd = ack;
  // The inserted bytes sit between check and end and include a start byte 0x82, which must not
  // begin a new frame there.
  noiseBeforeEnd.insert(noiseBeforeEnd.end() - 1, {0x11, 0x82, 0x00});
  const struct {
    const char* what;
    Bytes bytes;
    uint8_t replyReceived;
    uint8_t rxState;
    uint32_t badFrames;
  } cases[] = {
      {"an acknowledge of length 1 is dispatched", ack, 1, 0, 0},
      {"our own address is read completely but not dispatched", Frame(0xE1, {166}), 0, 0, 0},
      {"address 0xDF is dropped at its second byte", {0x82, 0xDF}, 0, 0, 0},
      {"the rest of a dropped frame is ignored", {0x82, 0xDF, 0x01, 0xA6, 0x00, 0x83}, 0, 0, 0},
      {"a zero length ends the frame", {0x82, 0xE2, 0x00}, 0, 0, 0},
      {"a wrong check byte drops the frame", badCheck, 0, 0, 1},
      {"bytes between check and end are skipped", noiseBeforeEnd, 1, 0, 0},
      {"noise before the start byte is ignored", {0x00, 0x83, 0x55, 0x82, 0xE2, 0x01, 0xA6, ack[4], 0x83}, 1, 0, 0},
      {"an unfinished frame keeps the receiver busy", {0x82, 0xE2, 0x03, 0x09}, 0, 4, 0},
      {"an unknown type is ignored", Frame(0xF0, {77, 1, 2}), 0, 0, 0},
  };
  for (const auto& c : cases) {
    LinkHost host;
    // Only an acknowledge is awaited, so ReplyReceived is 1 only where the frame reaches dispatch
    // as an acknowledge. A 0 elsewhere shows the frame was dropped or not dispatched.
    Link.Awaited = AwaitedReply::Acknowledge;  // a block write waits
    Receive(c.bytes);
    EXPECT_EQ(Link.ReplyReceived, c.replyReceived) << c.what;
    // A non-zero state means a frame is still in progress. The unfinished case expects 4 after
    // start, address, length 3 and the first payload byte.
    EXPECT_EQ(Link.Rx.RxState, c.rxState) << c.what;
    EXPECT_EQ(Link.BadFrames, c.badFrames) << c.what;
  }
}

// Replies are type 9 frames whose second byte is the sub-type: 0 a block, 4 the identity, 2 a RAM
// dump.
TEST(LinkReceiver, RepliesFillTheirBuffers) {
  LinkHost host;
  Link.Awaited = AwaitedReply::Block;
  Bytes block = {9, 0};
  // Seventeen data bytes follow the type and sub-type, 0x30 to 0x40, so the last lands at
  // BlockReply[16].
  for (int i = 0; i < 17; ++i) block.push_back(static_cast<uint8_t>(0x30 + i));
  Receive(Frame(0xE2, block));
  EXPECT_EQ(Link.ReplyReceived, 1);
  EXPECT_EQ(Link.BlockReply[0], 0x30);
  EXPECT_EQ(Link.BlockReply[16], 0x40);

  // Receiving never clears the flag, so it is reset by hand before each reply is checked.
  Link.ReplyReceived = 0;
  Link.Awaited = AwaitedReply::Identity;
  // The identity carries two strings, each after its length: 11 for the serial text and 7 for the
  // version.
  Bytes identity = {9, 4, 11};
  for (char c : std::string("QT123456789")) identity.push_back(static_cast<uint8_t>(c));
  identity.push_back(7);
  for (char c : std::string("260607X")) identity.push_back(static_cast<uint8_t>(c));
  Receive(Frame(0xE2, identity));
  EXPECT_EQ(Link.ReplyReceived, 1);
  EXPECT_EQ(Link.InstrumentIdentity.view(), "QT123456789");
  EXPECT_EQ(Link.InstrumentVersion.view(), "260607X");

  Link.ReplyReceived = 0;
  Link.Awaited = AwaitedReply::Dump;
  Receive(Frame(0xE2, {9, 2, 0xAB, 0xCD}));
  EXPECT_EQ(Link.ReplyReceived, 1);
  EXPECT_EQ(Link.RamReply[0], 0xAB);
  EXPECT_EQ(Link.RamReply[1], 0xCD);

  // A reply of another sub-type is no reply.
  Link.ReplyReceived = 0;
  // Sub-type 7 names no reply, so the waiting dump request stays open.
  Receive(Frame(0xE2, {9, 7, 1}));
  EXPECT_EQ(Link.ReplyReceived, 0);
}

// The request a reply completes: only the one of its own type, and only with
// the reply's own length; the buffers of the others stay as they were.
TEST(LinkReceiver, EachRequestCompletesOnlyWithItsOwnReply) {
  // The good block is 19 bytes. The long variants pad a good reply to 255 bytes and the short one
  // drops its last byte, so completion needs the exact length as well as the sub-type.
  Bytes block = {9, 0};
  for (int i = 0; i < 17; ++i) block.push_back(0x55);
  Bytes identity = {9, 4, 11};
  for (char c : std::string("QT123456789")) identity.push_back(static_cast<uint8_t>(c));
  identity.push_back(7);
  for (char c : std::string("260607X")) identity.push_back(static_cast<uint8_t>(c));
  Bytes longBlock = block;
  longBlock.resize(255, 0);
  Bytes longIdentity = identity;
  longIdentity.resize(255, 0);
  const Bytes shortBlock(block.begin(), block.end() - 1);
  const Bytes ack = {166}, dump = {9, 2, 0xAB};
  const struct {
    const char* what;
    AwaitedReply awaited;
    Bytes reply;
    bool completes;
  } cases[] = {
      {"block read, block", AwaitedReply::Block, block, true},
      {"block read, acknowledge", AwaitedReply::Block, ack, false},
      {"block read, identity", AwaitedReply::Block, identity, false},
      {"block read, dump", AwaitedReply::Block, dump, false},
      {"block read, block of 255 bytes", AwaitedReply::Block, longBlock, false},
      {"block read, block a byte short", AwaitedReply::Block, shortBlock, false},
      {"block write, acknowledge", AwaitedReply::Acknowledge, ack, true},
      {"block write, identity", AwaitedReply::Acknowledge, identity, false},
      {"block write, block", AwaitedReply::Acknowledge, block, false},
      {"identity, identity", AwaitedReply::Identity, identity, true},
      {"identity, block", AwaitedReply::Identity, block, false},
      {"identity, acknowledge", AwaitedReply::Identity, ack, false},
      {"identity, identity of 255 bytes", AwaitedReply::Identity, longIdentity, false},
      {"dump, dump", AwaitedReply::Dump, dump, true},
      {"dump, acknowledge", AwaitedReply::Dump, ack, false},
      {"nothing waits, acknowledge", AwaitedReply::None, ack, false},
      {"nothing waits, block", AwaitedReply::None, block, false},
  };
  for (const auto& c : cases) {
    LinkHost host;
    Link.Awaited = c.awaited;
    Receive(Frame(0xE2, c.reply));
    EXPECT_EQ(Link.ReplyReceived, c.completes ? 1 : 0) << c.what;
    // A reply that does not complete writes nothing. Otherwise the block's 0x55 bytes would show
    // in BlockReply[0], or the identity would set its length.
    if (!c.completes) {
      EXPECT_EQ(Link.BlockReply[0], 0) << c.what;
      EXPECT_EQ(Link.InstrumentIdentity.length, 0) << c.what;
    }
  }
  // The request's own payload names the reply it waits for.
  const uint8_t read[] = {8, 0, 0, 0}, write[] = {8, 1, 0, 0}, ident[] = {8, 4}, ram[] = {8, 2, 0, 0, 1},
                end[] = {8, 5};
  EXPECT_EQ(ReplyFor(read, 4), AwaitedReply::Block);
  EXPECT_EQ(ReplyFor(write, 4), AwaitedReply::Acknowledge);
  EXPECT_EQ(ReplyFor(ident, 2), AwaitedReply::Identity);
  EXPECT_EQ(ReplyFor(ram, 5), AwaitedReply::Dump);
  EXPECT_EQ(ReplyFor(end, 2), AwaitedReply::None);
}

// A transfer asked for while another request waits for its reply (View
// RAM, or a transfer whose wait runs the menu event) says the link is busy
// and sends nothing.
TEST(LinkSender, ATransferWhileAnotherRequestWaitsSaysTheLinkIsBusy) {
  // Both transfers are tried against both ways of being busy: a panel transfer already running, or
  // a send still waiting for its reply.
  for (void (*transfer)() : {&DownloadPanelToKelva, &GetE2FromKelva}) {
    for (const bool transferRuns : {false, true}) {
      LinkHost host;
      if (transferRuns)
        PanelTransfer.Busy = 1;
      else
        Link.SendBusy = 1;
      transfer();
      // The refusal is shown once as a message, and no byte reaches the line.
      EXPECT_EQ(host.messages,
                std::vector<std::string>{"The link is busy with another request; try again when it has finished."});
      EXPECT_TRUE(host.writes.empty());
    }
  }
}

// The attitude record is type 55. Bank sits little-endian in bytes 2 and 3, so -25 is 0xE7 then
// 0xFF. Heading 271 is 0x0F then 0x01 at bytes 12 and 13, and turn rate uses 16 and 17. Slip -3 is
// a single signed byte at 8, with byte 9 left 0.
TEST(LinkReceiver, AttitudeAndHeadingRecordsFeedTheFlightItems) {
  LinkHost host;
  // Bank -25, pitch 7, slip -3, status 1, heading 271, turn rate -30.
  Bytes attitude(18, 0);
  attitude[0] = 55;
  attitude[2] = static_cast<uint8_t>(-25);
  attitude[3] = 0xFF;
  attitude[4] = 7;
  attitude[8] = static_cast<uint8_t>(-3);
  attitude[11] = 1;
  attitude[12] = 271 & 0xFF;
  attitude[13] = 271 >> 8;
  attitude[16] = static_cast<uint8_t>(-30);
  attitude[17] = 0xFF;
  Receive(Frame(0xE2, attitude));
  // Receiving only posts the record; the Air values change once ProcessEngineData runs.
  ProcessEngineData();  // the instrument takes the posted record over
  EXPECT_EQ(Air.AttitudeBank, -25);
  EXPECT_EQ(Air.AttitudePitch, 7);
  EXPECT_EQ(Air.AttitudeSlip, -3);
  EXPECT_EQ(Air.AttitudeStatus, 1);
  EXPECT_EQ(Air.AttitudeHeading, 271);
  EXPECT_EQ(Air.AttitudeTurnRate, -30);
  EXPECT_EQ(Air.NewAttitudeData, 1);
  EXPECT_EQ(Air.AttitudeSensorOn, 1);
  // The record restarts the attitude timer at 50 and also counts as a heading record, so the count
  // is 1 after it.
  EXPECT_EQ(Air.AttitudeDataTimer, 50);
  EXPECT_EQ(Air.HeadingRecordCount, 1);
  EXPECT_EQ(Core.HalfSecondFlag, 1);

  Core.HalfSecondFlag = 0;
  // A type 50 record carries only the heading, little-endian as 90 then 0. It counts a second
  // heading record and raises the half-second flag again.
  Receive(Frame(0xE2, {50, 90, 0}));
  ProcessEngineData();
  EXPECT_EQ(Air.AttitudeHeading, 90);
  EXPECT_EQ(Air.HeadingRecordCount, 2);
  EXPECT_EQ(Core.HalfSecondFlag, 1);
}

// Master records are type 1 with the sub-type second; sub-types 0, 1 and 2 carry 17, 24 and 28
// data bytes.
TEST(LinkReceiver, DualPanelMasterRecordsAreStoredWithTheirFlags) {
  const struct {
    uint8_t sub;
    std::size_t size;
    const uint8_t* stored;
    const uint8_t* arrived;
  } cases[] = {
      {0, 17, Mailbox.MasterFlightData, &Mailbox.MasterFlightArrived},
      {1, 24, Mailbox.MasterTemps, &Mailbox.MasterTempsArrived},
      {2, 28, Mailbox.MasterEngineData, &Mailbox.MasterEngineArrived},
  };
  for (const auto& c : cases) {
    LinkHost host;
    Bytes payload = {1, c.sub};
    // Data bytes run from 1 to size, so the first stored byte is 1 and the last equals the
    // record's size.
    for (std::size_t i = 0; i < c.size; ++i) payload.push_back(static_cast<uint8_t>(i + 1));
    Receive(Frame(0xE2, payload));
    EXPECT_EQ(*c.arrived, 1) << int(c.sub);
    EXPECT_EQ(c.stored[0], 1) << int(c.sub);
    EXPECT_EQ(c.stored[c.size - 1], c.size) << int(c.sub);
  }
  // An unknown sub-type sets nothing.
  LinkHost host;
  // Sub-type 3 is none of the three, so every arrival flag stays 0.
  Receive(Frame(0xE2, {1, 3, 1, 2, 3}));
  EXPECT_EQ(Mailbox.MasterFlightArrived + Mailbox.MasterTempsArrived + Mailbox.MasterEngineArrived, 0);
}

// With boot mode on, the receiver runs the bootloader handshake instead of the frame machine. O, K
// and carriage return are answered with two ESC bytes and PROG, leaving state 3, and a following #
// moves it to 4.
TEST(LinkBootloader, HandshakeAndReplies) {
  const Bytes prog = {27, 27, 'P', 'R', 'O', 'G'};
  const struct {
    const char* what;
    Bytes bytes;
    uint8_t bootState;
    bool answered;
  } cases[] = {
      {"O, K, CR is answered with ESC ESC PROG", {'O', 'K', 13}, 3, true},
      {"then # confirms", {'O', 'K', 13, '#'}, 4, false},
      {"O instead of K starts again", {'O', 'O'}, 0, false},
      {"anything but CR after OK starts again", {'O', 'K', 'X'}, 0, false},
      {"an error byte after the answer starts again", {'O', 'K', 13, 'x', 0xB8}, 0, false},
      {"other bytes after the answer are waited through", {'O', 'K', 13, 'x', 'y'}, 3, false},
  };
  for (const auto& c : cases) {
    LinkHost host;
    Link.BootMode = 1;
    Receive(c.bytes);
    EXPECT_EQ(Link.BootState, c.bootState) << c.what;
    if (c.answered) {
      EXPECT_EQ(host.AllWritten(), prog) << c.what;
    }
    // Frames are not looked at meanwhile.
    EXPECT_EQ(Link.Rx.RxState, 0) << c.what;
  }

  // In state 6 the receiver collects exactly BootExpected bytes into BootReply. Here the third
  // byte is not stored and the index stops at 2.
  LinkHost host;
  Link.BootMode = 1;
  Link.BootState = 6;
  Link.BootExpected = 2;
  Receive({0x10, 0x20, 0x30});
  EXPECT_EQ(Link.BootReply[0], 0x10);
  EXPECT_EQ(Link.BootReply[1], 0x20);
  EXPECT_EQ(Link.BootIndex, 2);
  EXPECT_EQ(Link.BootReply[2], 0);
}

// Timer1 every 25 pumps (one pump is a millisecond here).
void TickEvery25(LinkHost& host) {
  // The hook captures the host by reference and fires LinkTimerTick on every 25th pump, a 25 ms
  // tick.
  host.onPump = [&host] {
    if (host.pumps % 25 == 0) LinkTimerTick();
  };
}

TEST(LinkSender, FiveTriesWithoutAnInstrument) {
  LinkHost host;
  TickEvery25(host);
  Link.TxPayload[0] = 8;
  Link.TxPayload[1] = 4;
  // Sends two payload bytes to the link address and waits up to 50 ticks per try. With nothing
  // answering, each of the five tries writes the same frame.
  SendPacket(2, kLinkAddress, true, 50);
  EXPECT_EQ(Link.ReplyReceived, 0);
  ASSERT_EQ(host.writes.size(), 5u);
  for (const Bytes& w : host.writes) EXPECT_EQ(w, (Bytes{0x82, 0xE1, 0x02, 0x08, 0x04, 0x4A, 0x83}));
  EXPECT_EQ(host.lines[0], SerialLine::Com);
  // Five waits of 50 ticks of 25 ms.
  EXPECT_NEAR(host.pumps, 5 * 50 * 25, 5 * 25);
}

TEST(LinkSender, NoWaitSendsOnce) {
  LinkHost host;
  TickEvery25(host);
  Link.TxPayload[0] = 8;
  Link.TxPayload[1] = 5;
  SendPacket(2, kLinkAddress, false, 50);
  EXPECT_EQ(host.writes.size(), 1u);
  // Without a wait the sender writes once and never pumps.
  EXPECT_EQ(host.pumps, 0);
}

TEST(LinkSender, UsbBridgeCarriesTheLinkWhenActive) {
  LinkHost host;
  // An active USB bridge takes the byte instead of the Com line.
  Link.UsbActive = 1;
  SendByte(0x1B);
  ASSERT_EQ(host.lines.size(), 1u);
  EXPECT_EQ(host.lines[0], SerialLine::Usb);
  // A bridge that went away takes nothing.
  Link.UsbLost = 1;
  // With UsbLost set the byte goes nowhere, not even to Com, so the line count stays 1.
  SendByte(0x1B);
  EXPECT_EQ(host.lines.size(), 1u);
}

// The 4-tick timeout, about 100 pumps, exceeds the 40 ms answer delay, so each try's answer
// arrives inside its wait.
TEST(LinkSender, ACorruptedReplyIsDroppedAndTheRetryRecovers) {
  LinkHost host;
  TickEvery25(host);
  Bytes corrupt = Frame(0xE2, {166});
  corrupt[4] ^= 0x01;
  const Bytes good = Frame(0xE2, {166});
  // The instrument answers each try 40 ms after it: first spoiled, then good.
  std::size_t answered = 0;
  long answerAt = -1;
  host.onPump = [&] {
    if (host.pumps % 25 == 0) LinkTimerTick();
    // A write not yet answered arms an answer 40 pumps later; an answerAt below 0 means none is
    // pending.
    if (host.writes.size() > answered && answerAt < 0) answerAt = host.pumps + 40;
    if (answerAt >= 0 && host.pumps >= answerAt) {
      // The first answer has a spoiled check and counts as a bad frame. The retry's answer
      // completes the send, so there are two writes in all.
      Receive(answered == 0 ? corrupt : good);
      ++answered;
      answerAt = -1;
    }
  };
  Link.TxPayload[0] = 8;
  Link.TxPayload[1] = 1;
  SendPacket(2, kLinkAddress, true, 4);
  EXPECT_EQ(Link.ReplyReceived, 1);
  EXPECT_EQ(host.writes.size(), 2u);
  EXPECT_EQ(Link.BadFrames, 1u);
}

TEST(LinkSender, WaitsForAFrameInProgressButNotForEver) {
  LinkHost host;
  TickEvery25(host);
  // Half a frame arrived and the rest never comes.
  Receive({0x82, 0xE2, 0x05, 0x09});
  // Start, address, length 5 and one payload byte leave the receiver mid-frame.
  ASSERT_NE(Link.Rx.RxState, 0);
  Link.TxPayload[0] = 8;
  Link.TxPayload[1] = 5;
  // The sender waits for the frame in progress for at most the 8 ticks given, about 200 pumps,
  // then drops it and sends.
  SendPacket(2, kLinkAddress, false, 8);
  EXPECT_EQ(host.writes.size(), 1u);
  EXPECT_EQ(Link.Rx.RxState, 0);
  EXPECT_NEAR(host.pumps, 8 * 25, 25);

  // A frame that completes while the sender waits is dispatched first.
  LinkHost host2;
  TickEvery25(host2);
  // Start, address and length 1 leave an acknowledge unfinished. The hook supplies its payload,
  // check and end at pump 10.
  Receive({0x82, 0xE2, 0x01});
  host2.onPump = [&host2] {
    if (host2.pumps == 10) Receive({0xA6, static_cast<uint8_t>(0xA5 ^ 0xE2 ^ 0x01 ^ 0xA6), 0x83});
    if (host2.pumps % 25 == 0) LinkTimerTick();
  };
  Link.TxPayload[0] = 8;
  Link.TxPayload[1] = 5;
  SendPacket(2, kLinkAddress, false, 8);
  // The send goes out as soon as the frame completes at pump 10, well before the 8 ticks run out.
  EXPECT_EQ(host2.pumps, 10);
  EXPECT_EQ(host2.writes.size(), 1u);
}

TEST(LinkSender, ASecondSendFromInsideTheWaitSendsNothing) {
  LinkHost host;
  bool nestedTried = false;
  // The hook runs while the outer send waits, and its one nested SendPacket must send nothing.
  host.onPump = [&] {
    if (host.pumps % 25 == 0) LinkTimerTick();
    if (!nestedTried) {
      nestedTried = true;
      SendPacket(2, kLinkAddress, true, 2);
    }
  };
  Link.TxPayload[0] = 8;
  Link.TxPayload[1] = 4;
  SendPacket(2, kLinkAddress, true, 2);
  EXPECT_TRUE(nestedTried);
  // The five writes are the outer send's five unanswered tries, so the nested call added none. The
  // busy mark is cleared once the outer send returns.
  EXPECT_EQ(host.writes.size(), 5u);
  EXPECT_EQ(Link.SendBusy, 0);
}

TEST(LinkReceiver, PowerOnOfTheInstrumentClearsTheReceiveState) {
  LinkHost host;
  // Length 5 with no payload yet leaves the receiver mid-frame.
  Receive({0x82, 0xE2, 0x05});
  ASSERT_NE(Link.Rx.RxState, 0);
  // The power-on sequence's step, as FirmwareMain runs it.
  RunLinkPowerOnHook();
  EXPECT_EQ(Link.Rx.RxState, 0);
}

}  // namespace
}  // namespace kelva
