/*
 * Runs the simulated instrument behind a pseudo-terminal. ParseOptions fills PeerOptions, and Open
 * loads or creates the settings, RAM and (with --bootloader) flash and E2 images, then opens and
 * optionally links the pseudo-terminal. Run polls the line until the stop flag is set. Received
 * bytes go to the Bootloader through BootReceive, or to the frame decoder through Receive, which
 * calls OnRequest for each complete frame. OnRequest builds the reply payload, and Reply applies
 * the configured faults before SendFrame and Send put it on the line. Stream sends scripted flight
 * records between requests, and wireInNs_ and wireOutNs_ keep the wire's clock for paced sending.
 */
#include "tools/kelva-peer/peer.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <sys/stat.h>
#include <string_view>
#include <unistd.h>

#include "common/little_endian.h"
#include "hardware/e2_store.h"
#include "hardware/host_port.h"
#include "hardware/posix_serial.h"
#include "instrument/core/firmware.h"
#include "instrument/core/settings.h"
#include "instrument/core/settings_store.h"
#include "text/texts.h"

namespace kelva::peer {

// main prints this on --help, and after any option error before exiting with status 2.
const char* const kHelpText =
    "usage: kelva-peer [OPTIONS]\n"
    "\n"
    "A simulated Kelva Solvane QT on the far end of the cable. Opens a pseudo-terminal,\n"
    "prints its device path on the first line of standard output and answers the\n"
    "program's requests on it until interrupted. Point a COM port at it in sm.ini:\n"
    "\n"
    "  [Ports]\n"
    "  COM1=/tmp/kelva-peer\n"
    "\n"
    "Options:\n"
    "  --link PATH           make PATH a symbolic link to the pseudo-terminal\n"
    "  --image FILE          settings image (4-byte header, the 65 fields, 0xFF up to\n"
    "                        592 bytes); created from the factory settings when absent;\n"
    "                        every block write is kept at once (default kelva-peer-e2.bin)\n"
    "  --ram FILE            RAM image answering memory dumps (default: every byte is\n"
    "                        the low byte of its address)\n"
    "  --identity TEXT       identity: tag and nine digits (default this program's, QT...)\n"
    "  --version TEXT        firmware version (default this program's, a compatible one)\n"
    "  --stream LIST         stream records, LIST of attitude, heading, master (comma\n"
    "                        separated; master = dual-panel master records 0, 1 and 2)\n"
    "                        from a scripted flight of two minutes that repeats\n"
    "  --rate HZ             records per second of each streamed kind (default 10)\n"
    "  --drop-every N        send no reply to every Nth request answered\n"
    "  --corrupt-check N     spoil the check byte of every Nth reply\n"
    "  --corrupt-sum N       spoil the block sum of every Nth block read reply\n"
    "  --bad-sum-at ADDRESS  spoil the block sum of every read of the block at ADDRESS\n"
    "                        (decimal, or hexadecimal with 0x)\n"
    "  --e2rom FILE          start the settings image from a 4096-byte e2.rom of the\n"
    "                        program (settings and flight log, behind the 4-byte header)\n"
    "  --stop-after N        answer nothing after N requests\n"
    "  --hang-up-after N     close the line (a pulled cable) at request N + 1\n"
    "  --wrong-reply LIST    answer the requests of LIST (read, write, identity, dump;\n"
    "                        comma separated) with the reply type of another request:\n"
    "                        read and dump with an acknowledge, write with an identity,\n"
    "                        identity with a block\n"
    "  --truncate-reply LIST cut the replies to the requests of LIST off half-way\n"
    "  --long-reply LIST     stretch the replies to the requests of LIST to 255 payload\n"
    "                        bytes (zeros after the reply, the check matching)\n"
    "  --identity-length N   send N as the identity's length byte\n"
    "  --version-length N    send N as the firmware version's length byte\n"
    "  --paced               take the real 19200-baud time for every byte both ways\n"
    "  --verbose             one line per request on standard error\n"
    "  --bootloader          play the instrument's bootloader instead: announce \"OK\" and a\n"
    "                        carriage return until the program answers, then take the\n"
    "                        commands R, s, e, W and D of a firmware update\n"
    "  --flash FILE          bootloader: 128 KiB flash image (default kelva-peer-flash.bin;\n"
    "                        created blank with a bootloader section when absent)\n"
    "  --e2 FILE             bootloader: 4 KiB E2 image (default kelva-peer-eeprom.bin)\n"
    "  --chip-id HEX         bootloader: the chip identification, six hex digits\n"
    "                        (default 1E9702)\n"
    "  --no-reply CMD        bootloader: never answer the command CMD (R, s, e, W or D)\n"
    "  --bad-ack PAGE        bootloader: answer the write of page PAGE with '?'\n"
    "  --tag-at OFFSET       bootloader: put the identity at OFFSET (0..255) of the identity\n"
    "                        block, cut at the block's end (default 16)\n"
    "  --help                this text\n";

namespace {

constexpr int64_t kNsPerSecond = 1000000000;
// A byte takes ten bit times, and integer division drops the nanosecond fraction; for example,
// 19200 baud gives 520833 ns.
constexpr int64_t kByteNs = kNsPerSecond * 10 / kBaud;  // start, 8 data, stop bits

// Monotonic, so the pacing and stream schedules do not jump when the system clock is set.
int64_t NowNs() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<int64_t>(t.tv_sec) * kNsPerSecond + t.tv_nsec;
}

void SleepUntil(int64_t ns) {
  // Sleeps to an absolute monotonic time and retries after a signal, so an interrupted sleep still
  // ends at the same moment. A time already past returns at once.
  timespec t{static_cast<time_t>(ns / kNsPerSecond), static_cast<long>(ns % kNsPerSecond)};
  while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
  }
}

// Accepts only a whole decimal string that fits an int and is not negative. "12" gives 12, while
// "12x", "" and "-1" fail and leave value unchanged.
bool ParseCount(std::string_view text, int& value) {
  int v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || v < 0) return false;
  value = v;
  return true;
}

// Fails only when the file cannot be opened. An empty file gives an empty vector and true, and any
// earlier contents of data are replaced.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& data) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// A short string on the wire: its length byte and `capacity` characters.
void PutShortString(uint8_t* out, std::string_view text, std::size_t capacity) {
  // Longer text is cut, and shorter text is padded with spaces, so the field always takes capacity
  // + 1 bytes. For example, 13 characters with capacity 11 send a length byte of 11 and the first
  // 11 characters.
  const std::size_t n = text.size() < capacity ? text.size() : capacity;
  out[0] = static_cast<uint8_t>(n);
  std::memset(out + 1, ' ', capacity);
  std::memcpy(out + 1, text.data(), n);
}

// "read,write,identity,dump" (any of them) as ReplyFault bits.
bool ParseRequestKinds(std::string_view rest, unsigned& kinds) {
  static const struct {
    std::string_view name;
    unsigned bit;
  } kKinds[] = {{"read", kFaultRead}, {"write", kFaultWrite}, {"identity", kFaultIdentity}, {"dump", kFaultDump}};
  kinds = 0;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    const std::string_view kind = rest.substr(0, comma);
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    unsigned bit = 0;
    for (const auto& k : kKinds)
      if (k.name == kind) bit = k.bit;
    if (bit == 0) return false;
    kinds |= bit;
  }
  return kinds != 0;
}

}  // namespace

// Arguments are taken left to right, and a value option given twice keeps its last value, except
// --stream, whose kinds add up. --help returns at once, so arguments after it are not checked.
// error is set only on failure.
bool ParseOptions(int argc, char** argv, PeerOptions& o, std::string& error, bool& help) {
  help = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      help = true;
      return true;
    }
    if (arg == "--paced") {
      o.paced = true;
      continue;
    }
    if (arg == "--verbose") {
      o.verbose = true;
      continue;
    }
    if (arg == "--bootloader") {
      o.bootloader = true;
      continue;
    }
    static const std::string_view kValueOptions[] = {"--link", "--image", "--ram", "--identity", "--version",
                                                     "--stream", "--rate", "--drop-every", "--corrupt-check",
                                                     "--corrupt-sum", "--bad-sum-at", "--e2rom", "--stop-after", "--flash",
                                                     "--e2", "--chip-id", "--no-reply", "--bad-ack", "--hang-up-after",
                                                     "--wrong-reply", "--truncate-reply", "--long-reply",
                                                     "--identity-length", "--version-length", "--tag-at"};
    bool known = false;
    for (std::string_view name : kValueOptions) known = known || arg == name;
    if (!known) {
      error = "unknown option " + std::string(arg);
      return false;
    }
    if (i + 1 >= argc) {
      error = std::string(arg) + " needs a value";
      return false;
    }
    // The next argument is consumed as the value even when it starts with '-'. For example,
    // "--link --verbose" makes "--verbose" the link path.
    const std::string value = argv[++i];
    auto count = [&](int& out) {
      if (ParseCount(value, out)) return true;
      error = std::string(arg) + " needs a whole number, not \"" + value + "\"";
      return false;
    };
    if (arg == "--link") {
      o.linkPath = value;
    } else if (arg == "--image") {
      o.imagePath = value;
    } else if (arg == "--ram") {
      o.ramPath = value;
    } else if (arg == "--identity") {
      o.identity = value;
    } else if (arg == "--version") {
      o.version = value;
    } else if (arg == "--stream") {
      std::string_view rest = value;
      // Each comma-separated kind sets one flag. An empty value sets nothing and is accepted,
      // while an empty kind between commas is an error.
      while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        const std::string_view kind = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        if (kind == "attitude") {
          o.streamAttitude = true;
        } else if (kind == "heading") {
          o.streamHeading = true;
        } else if (kind == "master") {
          o.streamMaster = true;
        } else {
          error = "--stream takes attitude, heading and master, not \"" + std::string(kind) + "\"";
          return false;
        }
      }
    } else if (arg == "--rate") {
      if (!count(o.rateHz)) return false;
      // The 1..100 range keeps kNsPerSecond / rateHz, used in Open and Run, nonzero: 100 per
      // second gives 10 ms.
      if (o.rateHz < 1 || o.rateHz > 100) {
        error = "--rate needs 1..100";
        return false;
      }
    } else if (arg == "--drop-every") {
      // These counts turn their fault off at 0, since Reply acts only on values above zero.
      if (!count(o.dropEvery)) return false;
    } else if (arg == "--corrupt-check") {
      if (!count(o.corruptCheckEvery)) return false;
    } else if (arg == "--corrupt-sum") {
      if (!count(o.corruptSumEvery)) return false;
    } else if (arg == "--bad-sum-at") {
      char* end = nullptr;
      // Base 0 takes decimal, 0x hexadecimal and a leading 0 as octal. "0x200" and "512" both give
      // 512.
      const unsigned long at = std::strtoul(value.c_str(), &end, 0);
      if (value.empty() || !end || *end != 0 || at > 0xFFFF) {
        error = "--bad-sum-at needs an address 0..65535, not \"" + value + "\"";
        return false;
      }
      o.badSumAddress = static_cast<int>(at);
    } else if (arg == "--e2rom") {
      o.e2RomPath = value;
    } else if (arg == "--stop-after") {
      // 0 means never, since OnRequest checks these only when they are above zero.
      if (!count(o.stopAfter)) return false;
    } else if (arg == "--hang-up-after") {
      if (!count(o.hangUpAfter)) return false;
    } else if (arg == "--wrong-reply" || arg == "--truncate-reply" || arg == "--long-reply") {
      // The three options share one parser and differ only in which bit set they fill.
      unsigned& kinds = arg == "--wrong-reply" ? o.wrongReplies
                        : arg == "--truncate-reply" ? o.truncatedReplies : o.longReplies;
      if (!ParseRequestKinds(value, kinds)) {
        error = std::string(arg) + " takes read, write, identity and dump, not \"" + value + "\"";
        return false;
      }
    } else if (arg == "--identity-length" || arg == "--version-length") {
      int n = 0;
      if (!count(n)) return false;
      // Negative values were already refused by count. OnRequest replaces the length byte only
      // when this field is 0 or more.
      if (n > 255) {
        error = std::string(arg) + " needs 0..255";
        return false;
      }
      (arg == "--identity-length" ? o.identityLength : o.versionLength) = n;
    } else if (arg == "--flash") {
      o.flashPath = value;
    } else if (arg == "--e2") {
      o.e2Path = value;
    } else if (arg == "--chip-id") {
      unsigned long id = 0;
      char* end = nullptr;
      id = std::strtoul(value.c_str(), &end, 16);
      if (value.size() != 6 || !end || *end != 0) {
        error = "--chip-id needs six hex digits, not \"" + value + "\"";
        return false;
      }
      // Bytes are stored most significant first: "1E9702" gives 0x1E, 0x97, 0x02.
      o.boot.chipId[0] = static_cast<uint8_t>(id >> 16);
      o.boot.chipId[1] = static_cast<uint8_t>(id >> 8);
      o.boot.chipId[2] = static_cast<uint8_t>(id);
    } else if (arg == "--no-reply") {
      if (value.size() != 1 || std::string_view("RseWD").find(value[0]) == std::string_view::npos) {
        error = "--no-reply takes one of R, s, e, W, D";
        return false;
      }
      // Bootloader::Feed compares this character with each command's first byte.
      o.boot.silentCommand = value[0];
    } else if (arg == "--bad-ack") {
      if (!count(o.boot.badAckPage)) return false;
    } else if (arg == "--tag-at") {
      // ParseCount already refuses negatives, so this keeps the offset in 0..255.
      if (!count(o.boot.tagOffset)) return false;
      if (o.boot.tagOffset > 255) {
        error = "--tag-at needs 0..255";
        return false;
      }
    }
  }
  return true;
}

// BuildDefaultE2 must run before SettingsStore.BuiltImage is copied. The 4-byte header holds two
// little-endian 16-bit values, 1 and kE2UsedLength + 3, and everything after the settings up to
// kImageSize stays 0xFF.
std::vector<uint8_t> FactoryImage() {
  BuildDefaultE2(true);
  std::vector<uint8_t> image(kImageSize, 0xFF);
  WriteLe16(image.data(), 1);
  WriteLe16(image.data() + 2, kE2UsedLength + 3);
  std::memcpy(image.data() + 4, SettingsStore.BuiltImage, kE2UsedLength);
  return image;
}

// The defaults are filled here, so an empty --identity or --version also falls back.
// OpenBootloader and every reply read the filled values.
Peer::Peer(PeerOptions options) : options_(std::move(options)) {
  if (options_.identity.empty()) options_.identity = IdentityText();
  if (options_.version.empty()) options_.version = std::string(Text(Tx::FirmwareVersion));
}

// HangUp sets both descriptors to -1, so neither is closed twice.
Peer::~Peer() {
  if (master_ >= 0) ::close(master_);
  if (slave_ >= 0) ::close(slave_);
}

// The Bootloader receives the peer's identity, so --identity also sets what 'R' returns. A stored
// image of the wrong size is ignored and overwritten by the fresh one, because both images are
// written at once; this also fails early when a path cannot be written.
bool Peer::OpenBootloader(std::string& error) {
  options_.boot.identity = options_.identity;
  boot_ = std::make_unique<Bootloader>(options_.boot);
  // Images kept from an earlier run are taken when they have their size.
  std::vector<uint8_t> data;
  if (ReadWholeFile(options_.flashPath, data) && data.size() == kFlashSize) boot_->Flash() = data;
  if (ReadWholeFile(options_.e2Path, data) && data.size() == kE2Size) boot_->E2() = data;
  if (!WriteFileAtomically(options_.flashPath, boot_->Flash().data(), kFlashSize) ||
      !WriteFileAtomically(options_.e2Path, boot_->E2().data(), kE2Size)) {
    error = "cannot write the flash or E2 image";
    return false;
  }
  return true;
}

bool Peer::Open(std::string& error) {
  // Bootloader mode still loads the settings image and opens the line below; only Run's dispatch
  // differs.
  if (options_.bootloader && !OpenBootloader(error)) return false;
  // The settings image: from an e2.rom when one is given, else the image
  // file of an earlier run, else the factory settings.
  if (!options_.e2RomPath.empty()) {
    std::vector<uint8_t> rom;
    // The file must hold exactly kWholeImageSize - 4 bytes. The header built in front brings the
    // image to kWholeImageSize.
    if (!ReadWholeFile(options_.e2RomPath, rom) || rom.size() != kWholeImageSize - 4) {
      error = "cannot read the 4096-byte e2.rom " + options_.e2RomPath;
      return false;
    }
    image_.assign(4, 0);
    WriteLe16(image_.data(), 1);
    WriteLe16(image_.data() + 2, kE2UsedLength + 3);
    image_.insert(image_.end(), rom.begin(), rom.end());
    if (!WriteFileAtomically(options_.imagePath, image_.data(), image_.size())) {
      error = "cannot write the settings image " + options_.imagePath;
      return false;
    }
  } else if (!ReadWholeFile(options_.imagePath, image_)) {
    image_ = FactoryImage();
    if (!WriteFileAtomically(options_.imagePath, image_.data(), image_.size())) {
      error = "cannot write the settings image " + options_.imagePath;
      return false;
    }
  }
  // Short images are padded with 0xFF up to kImageSize and long ones are cut to kWholeImageSize;
  // lengths in between stay. The padded form reaches the file only on the next block write.
  image_.resize(image_.size() < kImageSize ? kImageSize : std::min(image_.size(), kWholeImageSize), 0xFF);
  // Without --ram, ram_ stays empty and RamByte answers with address bytes.
  if (!options_.ramPath.empty() && !ReadWholeFile(options_.ramPath, ram_)) {
    error = "cannot read the RAM image " + options_.ramPath;
    return false;
  }

  // The pseudo-terminal.
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  // posix_openpt, grantpt and unlockpt must all succeed before ptsname gives a usable device path.
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
    error = std::string("cannot open a pseudo-terminal: ") + std::strerror(errno);
    return false;
  }
  const char* name = ::ptsname(master_);
  if (!name) {
    error = "cannot name the pseudo-terminal";
    return false;
  }
  devicePath_ = name;
  // Holding the program's end open keeps the line up while the program is
  // not there; raw at once, so that nothing is echoed back.
  slave_ = ::open(devicePath_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  // On failure the descriptors stay set, and the destructor closes them.
  if (slave_ < 0 || !SetSerialLineFormat(slave_)) {
    error = "cannot set up the pseudo-terminal " + devicePath_;
    return false;
  }
  // The master becomes non-blocking, so a full buffer makes Send's write return EAGAIN rather than
  // stall Run; reads happen only after poll reports data.
  const int flags = ::fcntl(master_, F_GETFL);
  ::fcntl(master_, F_SETFL, flags | O_NONBLOCK);

  if (!options_.linkPath.empty()) {
    // Replaced atomically: a new link beside it, then a rename.
    const std::string temp = options_.linkPath + ".new";
    ::unlink(temp.c_str());
    // A leftover temporary link is removed first, since symlink fails on an existing name. rename
    // then swaps the new link in, so PATH names either the old target or the new one throughout.
    if (::symlink(devicePath_.c_str(), temp.c_str()) != 0 || ::rename(temp.c_str(), options_.linkPath.c_str()) != 0) {
      error = "cannot make the link " + options_.linkPath;
      ::unlink(temp.c_str());
      return false;
    }
  }
  // startNs_ anchors the flight script's time, and nextStreamNs_ is the next record's due time.
  startNs_ = NowNs();
  nextStreamNs_ = startNs_;
  // A streaming device is already talking when its line appears: the first
  // records wait on the line before anyone opens it.
  if (Streaming()) {
    Stream(startNs_);
    // The next record is due one period later, for example 100 ms at --rate 10.
    nextStreamNs_ += kNsPerSecond / options_.rateHz;
  }
  return true;
}

namespace {

// The image after a block write: replaced atomically (temporary file, then
// rename) but not forced to the disk, which would take the time of several
// blocks on the wire; an instrument answers its next request at once.
bool ReplaceImageQuickly(const std::string& path, const std::vector<uint8_t>& image) {
  // The temporary file sits beside the target, so rename stays within one directory. mkstemp
  // creates it with mode 0600, hence the fchmod to 0644.
  std::string temp = path + ".tmp-XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  std::size_t done = 0;
  // Interrupted writes are retried. An error or a zero-byte write stops the loop, and the short
  // count then makes ok false and removes the temporary file.
  while (done < image.size()) {
    const ssize_t n = ::write(fd, image.data() + done, image.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  bool ok = done == image.size();
  ::fchmod(fd, 0644);
  if (::close(fd) != 0) ok = false;
  // The rename happens only after a complete write and a successful close, so the image file is
  // never left half written by this function.
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

}  // namespace

// Each pass waits on the line for at most 50 ms, less when a stream record is due sooner, and 20
// ms while the bootloader announces. That keeps the 200 ms announcements and the stream schedule
// without a busy loop.
void Peer::Run(const std::atomic<bool>& stop) {
  uint8_t buffer[4096];
  while (!stop.load()) {
    const bool streaming = Streaming();
    int timeoutMs = 50;
    if (streaming) {
      // Whole milliseconds until the next record; an overdue record gives a zero timeout.
      const int64_t left = (nextStreamNs_ - NowNs()) / 1000000;
      timeoutMs = left < 0 ? 0 : (left < 50 ? static_cast<int>(left) : 50);
    }
    if (boot_ && boot_->Announcing()) {
      // Announced every 200 ms until the program answers.
      if (NowNs() >= nextAnnounceNs_) {
        const std::vector<uint8_t> hello = Bootloader::Announcement();
        Send(hello.data(), hello.size());
        nextAnnounceNs_ = NowNs() + kNsPerSecond / 5;
      }
      timeoutMs = 20;
    }
    // After HangUp the loop idles in 50 ms sleeps until stopped. The continue also skips
    // streaming, so nothing more is sent.
    if (master_ < 0) {
      // Hung up: nothing more on this line.
      SleepUntil(NowNs() + kNsPerSecond / 20);
      continue;
    }
    pollfd p{master_, POLLIN, 0};
    const int ready = ::poll(&p, 1, timeoutMs);
    // A read of zero or fewer bytes is passed over.
    if (ready > 0 && (p.revents & POLLIN)) {
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n > 0) {
        if (boot_)
          BootReceive(buffer, static_cast<std::size_t>(n), NowNs());
        else
          Receive(buffer, static_cast<std::size_t>(n), NowNs());
      }
    } else if (ready == 0 && boot_) {
      KeepBootImages();
    }
    // The schedule advances by one period rather than from now, so the rate holds. A loop that
    // fell more than a period behind jumps to now instead of catching up in a burst.
    if (streaming && NowNs() >= nextStreamNs_) {
      Stream(NowNs());
      nextStreamNs_ += kNsPerSecond / options_.rateHz;
      if (nextStreamNs_ < NowNs()) nextStreamNs_ = NowNs();
    }
  }
  // A last save on stop keeps any change not yet written.
  if (boot_) KeepBootImages();
}

void Peer::KeepBootImages() {
  // Written when the line is quiet, and at the end.
  if (boot_->TakeFlashChanged() && !WriteFileAtomically(options_.flashPath, boot_->Flash().data(), kFlashSize))
    std::fprintf(stderr, "kelva-peer: cannot write %s\n", options_.flashPath.c_str());
  // Each image is written only if its flag was set since the last save.
  if (boot_->TakeE2Changed() && !WriteFileAtomically(options_.e2Path, boot_->E2().data(), kE2Size))
    std::fprintf(stderr, "kelva-peer: cannot write %s\n", options_.e2Path.c_str());
}

// Bytes are fed one at a time, so each echo or result is sent before the next received byte is
// taken. wireInNs_ advances one byte time per byte for Send's pacing.
void Peer::BootReceive(const uint8_t* data, std::size_t size, int64_t arrivedNs) {
  if (wireInNs_ < arrivedNs) wireInNs_ = arrivedNs;
  for (std::size_t i = 0; i < size; ++i) {
    wireInNs_ += kByteNs;
    const std::vector<uint8_t> out = boot_->Feed(data + i, 1);
    if (!out.empty()) Send(out.data(), out.size());
  }
}

void Peer::Receive(const uint8_t* data, std::size_t size, int64_t arrivedNs) {
  // With pacing, the bytes come through the wire one after another from
  // their arrival on.
  if (wireInNs_ < arrivedNs) wireInNs_ = arrivedNs;
  for (std::size_t i = 0; i < size; ++i) {
    wireInNs_ += kByteNs;
    // FeedFrameByte keeps the partial frame in rx_ across calls, so a frame may arrive over
    // several reads.
    switch (FeedFrameByte(rx_, data[i])) {
      case FrameEvent::Complete:
        // With pacing, the request is handled only once its last byte would have finished
        // arriving.
        if (options_.paced) SleepUntil(wireInNs_);
        OnRequest();
        break;
      case FrameEvent::BadCheck:
        // A frame with a bad check is counted and gets no reply.
        ++counters_.badFrames;
        if (options_.verbose) std::fprintf(stderr, "kelva-peer: frame with a bad check dropped\n");
        break;
      case FrameEvent::None:
        break;
    }
  }
}

// Only request frames are answered; other frame types are ignored and not counted. Each request
// gets a number, so --stop-after 5 answers requests 1 to 5, and --hang-up-after 5 closes the line
// as request 6 arrives.
void Peer::OnRequest() {
  if (rx_.RxType != kTypeRequest) return;
  const int number = ++counters_.requests;
  const uint8_t* d = rx_.RxData;
  const uint16_t address = ReadLe16(d + 1);
  if (options_.verbose)
    std::fprintf(stderr, "kelva-peer: request %d: sub-type %u, address %04X\n", number, d[0], address);
  if (options_.hangUpAfter > 0 && number > options_.hangUpAfter) {
    HangUp();
    return;
  }
  if (options_.stopAfter > 0 && number > options_.stopAfter) return;

  // The payload starts zeroed. An unknown sub-type leaves kind 0, so no fault option touches its
  // reply.
  uint8_t reply[kMaxPayload] = {};
  unsigned kind = 0;
  switch (d[0]) {
    case kRequestBlockRead:
      kind = kFaultRead;
      break;
    case kRequestBlockWrite:
      kind = kFaultWrite;
      break;
    case kRequestIdentity:
      kind = kFaultIdentity;
      break;
    case kRequestMemoryDump:
      kind = kFaultDump;
      break;
    default:
      break;
  }
  // A write request gets an identity reply, an identity request gets a block of the image's first
  // 16 bytes, and a read or dump gets a bare acknowledge.
  if (options_.wrongReplies & kind) {
    // The reply of another request, well formed.
    if (kind == kFaultWrite) {
      reply[0] = kTypeReply;
      reply[1] = 4;
      PutShortString(reply + 2, options_.identity, 11);
      PutShortString(reply + 14, options_.version, 7);
      Reply(reply, 22, false, kind);
    } else if (kind == kFaultIdentity) {
      reply[0] = kTypeReply;
      reply[1] = 0;
      for (int i = 0; i < 16; ++i) reply[2 + i] = image_[static_cast<std::size_t>(i)];
      // reply[18] starts at zero from the initialiser and ends as the 8-bit sum of the 16 bytes,
      // so the wrong reply is well formed.
      for (int i = 0; i < 16; ++i) reply[18] = static_cast<uint8_t>(reply[18] + reply[2 + i]);
      Reply(reply, 19, false, kind);
    } else {
      reply[0] = kTypeAcknowledge;
      Reply(reply, 1, false, kind);
    }
    return;
  }
  switch (d[0]) {
    // Sixteen bytes from address, with 0xFF past the image's end, followed by their 8-bit sum. For
    // example, sixteen 0xFF bytes sum to 4080, which is sent as 0xF0.
    case kRequestBlockRead: {
      reply[0] = kTypeReply;
      reply[1] = 0;
      uint8_t sum = 0;
      for (int i = 0; i < 16; ++i) {
        const std::size_t at = static_cast<std::size_t>(address) + static_cast<std::size_t>(i);
        reply[2 + i] = at < image_.size() ? image_[at] : 0xFF;
        sum = static_cast<uint8_t>(sum + reply[2 + i]);
      }
      reply[18] = sum;
      // blockRead true lets Reply apply the sum faults.
      Reply(reply, 19, true, kind);
      break;
    }
    case kRequestBlockWrite: {
      uint8_t sum = 0;
      for (int i = 0; i < 16; ++i) sum = static_cast<uint8_t>(sum + d[4 + i]);
      // A block that does not add up is not taken and not acknowledged.
      if (d[3] != 16 || sum != d[20] || rx_.RxCount < 22) {
        if (options_.verbose) std::fprintf(stderr, "kelva-peer: block at %04X does not add up\n", address);
        break;
      }
      for (int i = 0; i < 16; ++i) {
        const std::size_t at = static_cast<std::size_t>(address) + static_cast<std::size_t>(i);
        // Bytes past the image's end are dropped, yet the write is still acknowledged.
        if (at < image_.size()) image_[at] = d[4 + i];
      }
      // The file is replaced after every block write. A failed save is reported, but the memory
      // copy keeps the change and the acknowledge still goes out.
      if (!ReplaceImageQuickly(options_.imagePath, image_))
        std::fprintf(stderr, "kelva-peer: cannot write %s\n", options_.imagePath.c_str());
      ++counters_.blockWrites;
      reply[0] = kTypeAcknowledge;
      Reply(reply, 1, false, kind);
      break;
    }
    case kRequestMemoryDump: {
      // A count byte of 0 asks for 253 bytes. The count is capped so that the two leading payload
      // bytes plus the data fit in kMaxPayload.
      std::size_t count = d[3] == 0 ? 253 : d[3];
      if (count > kMaxPayload - 2) count = kMaxPayload - 2;
      reply[0] = kTypeReply;
      reply[1] = 2;
      // Addresses wrap as 16 bits: 32 bytes from 0xFFF0 continue at 0x0000.
      for (std::size_t i = 0; i < count; ++i) reply[2 + i] = RamByte(static_cast<uint16_t>(address + i));
      Reply(reply, count + 2, false, kind);
      break;
    }
    case kRequestIdentity:
      reply[0] = kTypeReply;
      reply[1] = 4;
      PutShortString(reply + 2, options_.identity, 11);
      PutShortString(reply + 14, options_.version, 7);
      // The length bytes can be overridden to disagree with the 11 and 7 characters actually sent.
      if (options_.identityLength >= 0) reply[2] = static_cast<uint8_t>(options_.identityLength);
      if (options_.versionLength >= 0) reply[14] = static_cast<uint8_t>(options_.versionLength);
      Reply(reply, 22, false, kind);
      break;
    // The end of a download is counted and gets no reply.
    case kRequestEndOfDownload:
      ++counters_.downloadsEnded;
      if (options_.verbose) std::fprintf(stderr, "kelva-peer: end of download\n");
      break;
    default:
      break;
  }
}

// Without a RAM image each address answers with its low byte, so 0x1234 gives 0x34. With an image,
// addresses past its end read 0.
uint8_t Peer::RamByte(uint16_t address) const {
  if (ram_.empty()) return static_cast<uint8_t>(address);
  return address < ram_.size() ? ram_[address] : 0;
}

// Closing the master ends the pseudo-terminal for the program holding the device. Setting both
// descriptors to -1 makes Run idle and the destructor skip them.
void Peer::HangUp() {
  if (master_ < 0) return;
  if (options_.verbose) std::fprintf(stderr, "kelva-peer: hanging up\n");
  ::close(master_);
  if (slave_ >= 0) ::close(slave_);
  master_ = -1;
  slave_ = -1;
}

// replyNumber_ counts every reply, dropped ones included, and drop and check faults share it. With
// --drop-every 3 and --corrupt-check 3, replies 3, 6 and 9 are dropped, so none is corrupted.
void Peer::Reply(const uint8_t* payload, std::size_t length, bool blockRead, unsigned kind) {
  const int number = ++replyNumber_;
  if (options_.dropEvery > 0 && number % options_.dropEvery == 0) return;
  // The copy is zero-filled, so a reply stretched to kMaxPayload carries zeros, and BuildFrame's
  // check covers them.
  uint8_t copy[kMaxPayload] = {};
  std::memcpy(copy, payload, length);
  if (options_.longReplies & kind) length = kMaxPayload;
  if (options_.truncatedReplies & kind) {
    uint8_t frame[kMaxFrame];
    // Half the built frame, rounded down, is sent, without check or sum faults. blockReadNumber_
    // is not advanced, so truncated replies do not count toward --corrupt-sum.
    const std::size_t size = BuildFrame(0xE2, copy, length, frame);
    Send(frame, size / 2);
    ++counters_.replies;
    return;
  }
  if (blockRead) {
    const int readNumber = ++blockReadNumber_;
    // copy[18] is the block reply's sum byte, and XOR with 0xFF always changes it.
    if (options_.corruptSumEvery > 0 && readNumber % options_.corruptSumEvery == 0) copy[18] ^= 0xFF;
    // rx_ still holds the request, so every read of that address gets a bad sum, however often it
    // is retried.
    if (options_.badSumAddress >= 0 && ReadLe16(rx_.RxData + 1) == options_.badSumAddress) copy[18] ^= 0xFF;
  }
  const uint8_t flip = options_.corruptCheckEvery > 0 && number % options_.corruptCheckEvery == 0 ? 0xFF : 0;
  SendFrame(copy, length, flip);
  ++counters_.replies;
}

void Peer::SendFrame(const uint8_t* payload, std::size_t length, uint8_t checkFlip) {
  uint8_t frame[kMaxFrame];
  const std::size_t size = BuildFrame(0xE2, payload, length, frame);
  // The flip applies to the frame's second-to-last byte; a flip of 0 leaves it as built.
  frame[size - 2] ^= checkFlip;
  Send(frame, size);
}

void Peer::Send(const uint8_t* data, std::size_t size) {
  if (!options_.paced) {
    // A wire does not wait for its listener: when nobody reads the line and
    // its buffer is full, what does not fit within 100 ms is lost.
    std::size_t done = 0;
    bool waited = false;
    while (done < size) {
      const ssize_t n = ::write(master_, data + done, size - done);
      if (n > 0) {
        done += static_cast<std::size_t>(n);
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else if (n < 0 && errno == EAGAIN && !waited) {
        pollfd p{master_, POLLOUT, 0};
        ::poll(&p, 1, 100);
        waited = true;
      } else {
        return;
      }
    }
    return;
  }
  // One byte at a time, each when it would have come through the wire: after
  // the byte before it and after what it answers. The wire's own clock
  // counts, not the moment this thread got round to it (a late wake-up must
  // not stretch the line); only after a quiet spell does the line start anew.
  const int64_t now = NowNs();
  // The next byte follows the later of the last byte sent and the last byte received. If that is
  // more than 20 ms ago, the line restarts from now; a nearer past time makes SleepUntil return at
  // once, so bytes go out back to back until the wire's clock catches up.
  int64_t at = wireOutNs_ > wireInNs_ ? wireOutNs_ : wireInNs_;
  if (at < now - 20 * 1000000) at = now;
  for (std::size_t i = 0; i < size; ++i) {
    at += kByteNs;
    SleepUntil(at);
    // A failed write other than EINTR abandons the rest and leaves wireOutNs_ as it was.
    if (::write(master_, data + i, 1) != 1 && errno != EINTR) return;
  }
  wireOutNs_ = at;
}

// t is seconds into the 120-second cycle. At t = 30, heading is 90 + 180·(1 − cos(π/2)) = 270 and
// climb is 1000·2π/120·60 ≈ 3142. At t = 60, altitude reaches 3000 and heading wraps from 450 back
// to 90.
void Peer::Stream(int64_t nowNs) {
  // The scripted flight: two minutes that repeat. Gentle turns left and
  // right, a climb to 3000 ft and back, the engine at cruise.
  const double t = static_cast<double>((nowNs - startNs_) % (120 * kNsPerSecond)) / kNsPerSecond;
  const double kPi = 3.14159265358979;
  const int bank = static_cast<int>(std::lround(30.0 * std::sin(2 * kPi * t / 30.0)));
  const int pitch = static_cast<int>(std::lround(8.0 * std::sin(2 * kPi * t / 20.0)));
  // Integer division truncates toward zero: bank 30 gives 36, and bank −7 gives −8.
  const int turn = bank * 6 / 5;
  const int slip = static_cast<int>(std::lround(10.0 * std::sin(2 * kPi * t / 15.0)));
  const int heading = static_cast<int>(std::lround(std::fmod(90.0 + 180.0 * (1 - std::cos(2 * kPi * t / 120.0)), 360.0)));
  const int altitude = static_cast<int>(std::lround(2000.0 - 1000.0 * std::cos(2 * kPi * t / 120.0)));
  const int climb = static_cast<int>(std::lround(1000.0 * 2 * kPi / 120.0 * std::sin(2 * kPi * t / 120.0) * 60.0));

  uint8_t p[kMaxPayload] = {};
  if (options_.streamAttitude) {
    std::memset(p, 0, sizeof p);
    p[0] = kTypeAttitude;
    // Negative values go out as 16-bit two's complement, so bank −30 is sent as 0xFFE2.
    WriteLe16(p + 2, static_cast<uint16_t>(bank));
    WriteLe16(p + 4, static_cast<uint16_t>(pitch));
    p[8] = static_cast<uint8_t>(static_cast<int8_t>(slip));
    p[11] = 1;  // status: aligned
    WriteLe16(p + 12, static_cast<uint16_t>(heading));
    WriteLe16(p + 16, static_cast<uint16_t>(turn));
    SendFrame(p, 18, 0);
  }
  // p still holds attitude bytes, but only bytes 0..2 are sent, and all three are set here.
  if (options_.streamHeading) {
    p[0] = kTypeHeading;
    WriteLe16(p + 1, static_cast<uint16_t>(heading));
    SendFrame(p, 3, 0);
  }
  if (options_.streamMaster) {
    std::memset(p, 0, sizeof p);
    p[0] = kTypeMasterData;
    // One master record goes out per Stream call, cycling sub-types 0, 1 and 2, so each sub-type
    // is sent at a third of the rate.
    p[1] = static_cast<uint8_t>(masterSub_);
    uint8_t* d = p + 2;
    std::size_t length = 0;
    switch (masterSub_) {
      case 0:
        WriteLe32(d, static_cast<uint32_t>(altitude));
        WriteLe16(d + 4, 1013);
        WriteLe16(d + 6, static_cast<uint16_t>(climb));
        WriteLe16(d + 8, 105);                     // airspeed, mph
        d[10] = 15;                                // ambient temperature
        // t / 60 gives 0 or 1 within the two-minute cycle.
        d[11] = static_cast<uint8_t>(t / 60);      // flight minutes
        d[12] = 1;                                 // flight hours
        d[13] = 1;                                 // in flight
        d[14] = 0;                                 // engine data present
        WriteLe16(d + 15, 2000);                   // static reading
        length = 2 + 17;
        break;
      case 1:
        // The first six values run 680 to 730 in steps of 10; the last six run 200 to 225 in steps
        // of 5.
        for (int k = 0; k < 12; ++k) WriteLe16(d + 2 * k, static_cast<uint16_t>(k < 6 ? 680 + 10 * k : 170 + 5 * k));
        length = 2 + 24;
        break;
      default:
        WriteLe16(d + 0, 92);                      // oil temperature
        WriteLe16(d + 2, 48);                      // oil pressure
        WriteLe16(d + 4, 85);                      // coolant
        WriteLe16(d + 6, 175);                     // CHT A
        WriteLe16(d + 8, 181);                     // CHT B
        // The value swings 2400 ± 150 over a 40-second period.
        WriteLe16(d + 10, static_cast<uint16_t>(2400 + std::lround(150 * std::sin(2 * kPi * t / 40.0))));
        WriteLe16(d + 12, 245);                    // manifold pressure
        d[14] = 32;                                // fuel pressure
        WriteLe16(d + 15, 0);                      // rotor RPM
        d[17] = 138;                               // supply voltage
        WriteLe16(d + 20, 2350);                   // fuel flow, 1/100 l/h
        WriteLe16(d + 22, 41);                     // tank 1
        WriteLe16(d + 24, 39);                     // tank 2
        WriteLe16(d + 26, 80);                     // calculated fuel
        length = 2 + 28;
        break;
    }
    SendFrame(p, length, 0);
    // The next call sends the next sub-type, wrapping after 2.
    masterSub_ = (masterSub_ + 1) % 3;
  }
}

}  // namespace kelva::peer
