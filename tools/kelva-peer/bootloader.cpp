/*
 * Simulates the bootloader's byte protocol, one received byte at a time. Feed first matches the
 * six-byte greeting, counting matched bytes in heard_. Once confirmed, it collects bytes into cmd_
 * until CommandLength says the command is whole, echoing each byte on the way. Command then
 * appends the result and updates the flash or E2 image, the counters and the changed flags.
 * TakeFlashChanged and TakeE2Changed read and clear those flags, so a caller saving the images
 * sees each change once.
 */
#include "tools/kelva-peer/bootloader.h"

#include <cstring>

#include "link/firmware_container.h"

namespace kelva::peer {
namespace {

constexpr uint8_t kHello[6] = {27, 27, 'P', 'R', 'O', 'G'};

// Bytes of each command, the command byte included.
std::size_t CommandLength(uint8_t c) {
  // A zero length marks a byte that cannot start a command, and Feed uses that to skip stray bytes
  // between commands. 'W' carries a two-byte word address and a 256-byte page, and 'D' carries an
  // address pair and one value byte.
  switch (c) {
    case 'R':
      return 3;
    case 's':
    case 'e':
      return 1;
    case 'W':
      return 3 + 256;
    case 'D':
      return 4;
    default:
      return 0;
  }
}

}  // namespace

// The application area below kBootSectionStart starts blank. The boot section gets a pattern
// computed from each address, so it stands apart from both blank and written pages; Command's
// erase and page write leave that range alone.
std::vector<uint8_t> NewFlashImage() {
  std::vector<uint8_t> flash(kFlashSize, 0xFF);
  for (std::size_t i = kBootSectionStart; i < kFlashSize; ++i) flash[i] = static_cast<uint8_t>(i * 7 + 3);
  return flash;
}

// The flash starts from NewFlashImage and the E2 image starts blank, with kE2Size bytes of 0xFF.
Bootloader::Bootloader(BootloaderOptions options)
    : options_(std::move(options)), flash_(NewFlashImage()), e2_(kE2Size, 0xFF) {}

// Reads the flag and clears it, so each change is reported once; Peer::KeepBootImages writes an
// image only when this returns true.
bool Bootloader::TakeFlashChanged() {
  const bool c = flashChanged_;
  flashChanged_ = false;
  return c;
}

bool Bootloader::TakeE2Changed() {
  const bool c = e2Changed_;
  e2Changed_ = false;
  return c;
}

// Input is handled one byte at a time, and all progress lives in the members. A greeting or
// command split over several calls therefore carries on where the last call stopped; only the
// returned bytes belong to this call.
std::vector<uint8_t> Bootloader::Feed(const uint8_t* data, std::size_t size) {
  std::vector<uint8_t> out;
  for (std::size_t i = 0; i < size; ++i) {
    const uint8_t b = data[i];
    if (!confirmed_) {
      // Escape, escape, "PROG" in a row; anything else starts over.
      if (b == kHello[heard_]) {
        // The sixth matching byte confirms the greeting and queues '#'. From then on every byte is
        // read as a command byte, and the greeting is never matched again.
        if (++heard_ == sizeof kHello) {
          confirmed_ = true;
          out.push_back('#');
        }
      } else {
        // A mismatched byte that is itself an escape restarts the count at one rather than zero,
        // since it may begin a new greeting.
        heard_ = b == kHello[0] ? 1 : 0;
      }
      continue;
    }
    if (cmd_.empty() && CommandLength(b) == 0) continue;  // not a command
    cmd_.push_back(b);
    // Silence is decided from the command's first byte. Every byte of a silenced command therefore
    // goes unechoed, and Command never runs for it: a silenced 'W' changes neither the flash nor
    // the counters.
    const bool silent = options_.silentCommand != 0 && cmd_[0] == static_cast<uint8_t>(options_.silentCommand);
    if (!silent) out.push_back(b);  // the echo
    // cmd_[0] passed the nonzero-length check above, so this always ends. For example, a 'W'
    // completes after 259 bytes.
    if (cmd_.size() == CommandLength(cmd_[0])) {
      if (!silent) Command(out);
      cmd_.clear();
    }
  }
  return out;
}

void Bootloader::Command(std::vector<uint8_t>& out) {
  switch (cmd_[0]) {
    case 'R': {
      ++counters_.identityReads;
      // The identity block: the tag and digits at their offset (16), cut at
      // the block's end, the rest blank; the bytes of each pair exchanged,
      // then scrambled.
      uint8_t block[256];
      std::memset(block, 0xFF, sizeof block);
      // The identity is cut to fit the block. With tagOffset 250 and an 11-character identity, n
      // becomes 6, so only six characters are kept; an offset of 256 or more keeps none.
      const std::size_t at = static_cast<std::size_t>(options_.tagOffset);
      std::size_t n = options_.identity.size() < 11 ? options_.identity.size() : 11;
      if (at >= sizeof block) n = 0;
      else if (n > sizeof block - at) n = sizeof block - at;
      if (n > 0) std::memcpy(block + at, options_.identity.data(), n);
      // Pairs are exchanged, so with tagOffset 16 the first identity character is sent at position
      // 17.
      for (int k = 0; k < 256; k += 2) {
        const uint8_t t = block[k];
        block[k] = block[k + 1];
        block[k + 1] = t;
      }
      // Each block starts from the same seed state, and the bytes go through UnscrambleWith
      // strictly in order.
      uint8_t state = kScramblerSeed;
      for (uint8_t b : block) out.push_back(UnscrambleWith(state, b));
      break;
    }
    case 's':
      // The three chipId bytes are sent first, then chipByte4.
      out.insert(out.end(), options_.chipId, options_.chipId + 3);
      out.push_back(options_.chipByte4);
      break;
    case 'e':
      ++counters_.erases;
      // Erase blanks only the application area and always answers 13.
      std::memset(flash_.data(), 0xFF, kBootSectionStart);
      flashChanged_ = true;
      out.push_back(13);
      break;
    case 'W': {
      // The two bytes after 'W' form a big-endian word address, which is doubled into a byte
      // address. For example, 0x00 0x80 is word 128, byte 256, page 1.
      const uint32_t address = (static_cast<uint32_t>(cmd_[1]) << 8 | cmd_[2]) * 2u;
      const int page = static_cast<int>(address / 256);
      ++counters_.pageWrites;
      if (page > counters_.highestPage) counters_.highestPage = page;
      uint8_t state = kScramblerSeed;
      uint8_t plain[256];
      for (int k = 0; k < 256; ++k) plain[k] = UnscrambleWith(state, cmd_[3 + static_cast<std::size_t>(k)]);
      // Word addresses from 0xFC00 up land at or above kBootSectionStart and are refused with '?'.
      // They have already been counted in pageWrites and highestPage above.
      if (address >= kBootSectionStart) {
        // The bootloader never writes over itself.
        ++counters_.bootSectionWrites;
        out.push_back('?');
        break;
      }
      std::memcpy(flash_.data() + address, plain, 256);
      flashChanged_ = true;
      // The page is stored either way; only the answer differs for badAckPage.
      out.push_back(page == options_.badAckPage ? '?' : 13);
      break;
    }
    case 'D': {
      // The address wraps modulo kE2Size. For example, 0x10 0x05 (4101) writes byte 5.
      const uint32_t address = (static_cast<uint32_t>(cmd_[1]) << 8 | cmd_[2]) % kE2Size;
      e2_[address] = cmd_[3];
      e2Changed_ = true;
      ++counters_.e2Writes;
      out.push_back(13);
      break;
    }
    default:
      break;
  }
}

}  // namespace kelva::peer
