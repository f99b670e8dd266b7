// kelva-peer: a simulated Kelva Solvane QT on the far end of the cable. It
// opens a pseudo-terminal (the program's side of which stands for the COM
// port or the USB bridge) and answers the program's framed requests as a real
// instrument does: identity and firmware version, block reads and writes of
// its settings image, end of download and memory dumps. On request it streams
// attitude, heading and dual-panel master records from a small scripted
// flight, and it can misbehave in the ways a real cable and instrument do.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "link/frame.h"
#include "tools/kelva-peer/bootloader.h"

namespace kelva::peer {

// Size of the settings image: the 4-byte header, the 65 fields (573 bytes),
// then 0xFF up to whole 16-byte blocks (37 blocks).
constexpr std::size_t kImageSize = 592;
// The instrument's whole E2 behind the header: a settings image may run on
// to here and then also holds the flight log (E2 offset + 4, as the fields).
constexpr std::size_t kWholeImageSize = 4 + 4096;
constexpr int kBaud = 19200;

struct PeerOptions {
  std::string linkPath;        // symlink made to the pseudo-terminal
  std::string imagePath = "kelva-peer-e2.bin";
  std::string ramPath;         // RAM image for memory dumps; empty: a pattern
  std::string identity;        // tag and nine digits; empty: this program's
  std::string version;         // firmware version; empty: this program's
  bool streamAttitude = false;
  bool streamHeading = false;
  bool streamMaster = false;
  int rateHz = 10;             // records per second of each streamed kind
  int dropEvery = 0;           // drop every Nth reply
  int corruptCheckEvery = 0;   // wrong check byte on every Nth reply
  int corruptSumEvery = 0;     // wrong block sum on every Nth block read reply
  int badSumAddress = -1;      // wrong block sum on every read of this block
  std::string e2RomPath;       // a simulated "e2.rom" as the whole E2
  int stopAfter = 0;           // no answers after N requests
  int hangUpAfter = 0;         // the line hangs up at request N + 1
  // Hostile replies, each a set of request kinds (ReplyFault bits): answered
  // with the reply type of another request, cut off half-way, or stretched
  // to 255 payload bytes (zero-padded, with a check that matches).
  unsigned wrongReplies = 0;
  unsigned truncatedReplies = 0;
  unsigned longReplies = 0;
  int identityLength = -1;     // length byte sent for the identity (-1: its own)
  int versionLength = -1;      // length byte sent for the version (-1: its own)
  bool paced = false;          // bytes take their 19200-baud time on the wire
  bool verbose = false;        // one line per request on stderr
  // The bootloader instead of the running instrument.
  bool bootloader = false;
  std::string flashPath = "kelva-peer-flash.bin";
  std::string e2Path = "kelva-peer-eeprom.bin";
  BootloaderOptions boot;
};

// The request kinds a hostile reply option names.
enum ReplyFault : unsigned { kFaultRead = 1, kFaultWrite = 2, kFaultIdentity = 4, kFaultDump = 8 };

// Parses the command line; false with `error` set (or `help` when --help).
bool ParseOptions(int argc, char** argv, PeerOptions& options, std::string& error, bool& help);
extern const char* const kHelpText;

// The instrument's settings image of a new peer: the factory settings.
std::vector<uint8_t> FactoryImage();

struct PeerCounters {
  std::atomic<int> requests{0};      // complete request frames taken
  std::atomic<int> replies{0};       // replies sent
  std::atomic<int> badFrames{0};     // frames whose check did not match
  std::atomic<int> blockWrites{0};   // blocks written to the image
  std::atomic<int> downloadsEnded{0};
};

class Peer {
 public:
  explicit Peer(PeerOptions options);
  ~Peer();
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;

  // Opens the pseudo-terminal, makes the link and loads (or creates) the
  // settings image; false with `error`.
  bool Open(std::string& error);
  // The device path of the program's end.
  const std::string& DevicePath() const { return devicePath_; }
  // Answers and streams until `stop` is set.
  void Run(const std::atomic<bool>& stop);

  const PeerCounters& Counters() const { return counters_; }
  const std::vector<uint8_t>& Image() const { return image_; }
  // The bootloader (bootloader mode only).
  const Bootloader* Boot() const { return boot_.get(); }

 private:
  void Receive(const uint8_t* data, std::size_t size, int64_t arrivedNs);
  void OnRequest();
  void Reply(const uint8_t* payload, std::size_t length, bool blockRead, unsigned kind);
  void HangUp();
  void SendFrame(const uint8_t* payload, std::size_t length, uint8_t checkFlip);
  void Send(const uint8_t* data, std::size_t size);
  // Some kind of record is streamed (attitude, heading or master).
  bool Streaming() const { return options_.streamAttitude || options_.streamHeading || options_.streamMaster; }
  void Stream(int64_t nowNs);
  bool OpenBootloader(std::string& error);
  void KeepBootImages();
  void BootReceive(const uint8_t* data, std::size_t size, int64_t arrivedNs);
  uint8_t RamByte(uint16_t address) const;

  PeerOptions options_;
  int master_ = -1;
  int slave_ = -1;  // kept open so that the line never hangs up
  std::string devicePath_;
  std::vector<uint8_t> image_;
  std::vector<uint8_t> ram_;
  FrameReceiver rx_;
  PeerCounters counters_;
  int replyNumber_ = 0;
  int blockReadNumber_ = 0;
  int64_t startNs_ = 0;
  int64_t wireInNs_ = 0;    // when the last received byte is through the wire
  int64_t wireOutNs_ = 0;   // when the last sent byte is through the wire
  int64_t nextStreamNs_ = 0;
  int masterSub_ = 0;
  std::unique_ptr<Bootloader> boot_;
  int64_t nextAnnounceNs_ = 0;
};

}  // namespace kelva::peer
