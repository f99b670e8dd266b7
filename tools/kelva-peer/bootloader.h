// The instrument's bootloader, simulated: announces itself after start,
// answers the program's escape, escape, "PROG" with "#", then takes the
// single-byte commands identity read "R", chip identification "s", chip
// erase "e", page write "W" and E2 byte write "D". Every command byte is
// echoed as it arrives; the command's result follows. It keeps a 128 KiB
// flash image (pages 0..503 for the application, the top 2 KiB its own) and
// a 4 KiB E2 image.
//
// No I/O here: Feed takes received bytes and returns the bytes to send, so
// kelva-peer runs it on its pseudo-terminal and tests run it in-process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kelva::peer {

constexpr std::size_t kFlashSize = 131072;
constexpr std::size_t kBootSectionStart = 0x1F800;
constexpr std::size_t kE2Size = 4096;

struct BootloaderOptions {
  uint8_t chipId[3] = {0x1E, 0x97, 0x02};
  uint8_t chipByte4 = 0x0D;   // the fourth byte of the chip identification reply
  char silentCommand = 0;     // this command gets no reply at all (not even its echo)
  int badAckPage = -1;        // this page's write is answered with '?' instead of 13
  std::string identity;       // tag and nine digits
  int tagOffset = 16;         // where the identity stands in the 256-byte identity block
};

struct BootloaderCounters {
  int pageWrites = 0;
  int highestPage = -1;
  int bootSectionWrites = 0;  // page writes into the top 2 KiB (refused)
  int e2Writes = 0;
  int erases = 0;
  int identityReads = 0;
};

class Bootloader {
 public:
  explicit Bootloader(BootloaderOptions options);

  // The bytes the bootloader sends for the received `data`.
  std::vector<uint8_t> Feed(const uint8_t* data, std::size_t size);
  // The announcement, sent again and again until the program answers.
  bool Announcing() const { return !confirmed_; }
  static std::vector<uint8_t> Announcement() { return {'O', 'K', 13}; }

  std::vector<uint8_t>& Flash() { return flash_; }
  std::vector<uint8_t>& E2() { return e2_; }
  const BootloaderCounters& Counters() const { return counters_; }
  // The flash or the E2 image changed since the last call.
  bool TakeFlashChanged();
  bool TakeE2Changed();

 private:
  void Command(std::vector<uint8_t>& out);

  BootloaderOptions options_;
  std::vector<uint8_t> flash_;
  std::vector<uint8_t> e2_;
  BootloaderCounters counters_;
  bool confirmed_ = false;
  std::size_t heard_ = 0;      // bytes of escape, escape, "PROG" heard so far
  std::vector<uint8_t> cmd_;   // the command being received
  bool flashChanged_ = false;
  bool e2Changed_ = false;
};

// A new flash image: blank application pages and a recognisable
// bootloader section.
std::vector<uint8_t> NewFlashImage();

}  // namespace kelva::peer
