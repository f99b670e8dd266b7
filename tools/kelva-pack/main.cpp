// kelva-pack: appends a firmware container to a program file (or replaces
// the one it carries), lists the containers a program file carries, and
// writes the demo firmware image.
//
//   kelva-pack FIRMWARE.bin SETTINGS.bin PROGRAM
//   kelva-pack --replace FIRMWARE.bin SETTINGS.bin PROGRAM
//   kelva-pack --list PROGRAM
//   kelva-pack --demo-firmware FILE
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "hardware/windowless_host.h"
#include "hardware/display.h"
#include "instrument/core/firmware.h"
#include "link/firmware_container.h"
#include "link/firmware_update.h"

namespace {

using kelva::ContainerInfo;

const char* const kUsage =
    "usage: kelva-pack FIRMWARE.bin SETTINGS.bin PROGRAM   append a container to PROGRAM\n"
    "       kelva-pack --replace FIRMWARE.bin SETTINGS.bin PROGRAM\n"
    "                                                      replace the container PROGRAM carries\n"
    "       kelva-pack --list PROGRAM                      show the containers in PROGRAM\n"
    "       kelva-pack --demo-firmware FILE                write the demo firmware image\n";

// The largest program file a container is appended to (it is read whole).
constexpr std::size_t kMostProgramBytes = 256u * 1024 * 1024;

// Reads a regular file of at most `limit` bytes: its size is checked before
// anything is read, and the read stops one byte past the limit, so neither a
// huge file nor an endless device (/dev/zero) costs more than the limit.
// Says what is wrong on standard error.
bool ReadInput(const char* what, const std::string& path, std::size_t limit, std::vector<uint8_t>& data) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) > limit) {
    std::fprintf(stderr, "kelva-pack: %s %s has %llu bytes, more than the limit of %zu bytes\n", what, path.c_str(),
                 static_cast<unsigned long long>(st.st_size), limit);
    return false;
  }
  const kelva::FileOutcome read = kelva::ReadRegularFile(path, limit + 1, data);
  if (!read.ok) {
    std::fprintf(stderr, "kelva-pack: cannot read %s %s: %s\n", what, path.c_str(),
                 kelva::FileErrorReason(read.error).c_str());
    return false;
  }
  if (data.size() > limit) {
    std::fprintf(stderr, "kelva-pack: %s %s has more than the limit of %zu bytes\n", what, path.c_str(), limit);
    return false;
  }
  return true;
}

bool List(const std::string& path, std::vector<ContainerInfo>& found) {
  kelva::HostPort& host = kelva::Host();
  uint64_t size = 0;
  if (!host.FileSize(path, size)) return false;
  return kelva::ListContainers(
      [&](uint64_t offset, uint8_t* out, std::size_t n) { return host.ReadFileAt(path, offset, out, n); }, size,
      found);
}

// A small firmware image: code-like bytes with the identity tag and nine
// digits near its start, a blank page in the middle (the update skips it)
// and an end well below the logo.
std::vector<uint8_t> DemoFirmware() {
  std::vector<uint8_t> image(24 * 1024);
  uint32_t x = 0x2468ACE1u;
  for (uint8_t& b : image) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b = static_cast<uint8_t>(x);
  }
  const char* tag = "QT000000000";
  std::memcpy(image.data() + 0x40, tag, 11);
  std::memset(image.data() + 8 * 256, 0xFF, 256);
  return image;
}


// Room left for the start-up logo: from the end of the firmware (its last
// byte that is not 0xFF) to where the logo ends.
long LogoRoom(const std::vector<uint8_t>& firmware) {
  std::size_t end = kelva::kLogoEnd;
  while (end > 0 && firmware[end - 1] == 0xFF) --end;
  return static_cast<long>(kelva::kLogoEnd) - static_cast<long>(end);
}

}  // namespace

int main(int argc, char** argv) {
  kelva::WindowlessHost host;
  kelva::SetHost(&host);
  if (argc == 3 && std::strcmp(argv[1], "--demo-firmware") == 0) {
    const std::vector<uint8_t> image = DemoFirmware();
    if (!kelva::WriteFileAtomically(argv[2], image.data(), image.size())) {
      std::fprintf(stderr, "kelva-pack: cannot write %s\n", argv[2]);
      return 1;
    }
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "--list") == 0) {
    std::vector<ContainerInfo> found;
    if (!List(argv[2], found)) {
      std::fprintf(stderr, "kelva-pack: cannot read %s\n", argv[2]);
      return 1;
    }
    if (found.empty()) std::printf("no container\n");
    for (const ContainerInfo& c : found) {
      const bool first = &c == &found.front(), last = &c == &found.back();
      if (!c.headerComplete) {
        std::printf("container at %llu: cut short, its lengths are missing\n",
                    static_cast<unsigned long long>(c.offset));
        continue;
      }
      std::printf("container at %llu: firmware %u bytes, settings %u bytes, %s\n",
                  static_cast<unsigned long long>(c.offset), c.firmwareLength, c.settingsLength,
                  c.fits ? "fits" : "does not fit (lengths beyond the buffers or the end of the file)");
      // An update writes the first container; start-up reports the last.
      if (first) std::printf("  the firmware update writes this container\n");
      if (last && found.size() > 1) std::printf("  start-up reports this container, but an update does not write it\n");
      if (!c.fits) continue;
      std::vector<uint8_t> firmware(kelva::kFirmwareImageSize, 0xFF), settings(kelva::kDefaultE2Size, 0xFF);
      if (!kelva::UnpackContainer(
              [&](uint64_t offset, uint8_t* out, std::size_t n) { return host.ReadFileAt(argv[2], offset, out, n); },
              c, firmware.data(), settings.data()))
        continue;
      int tags = 0;
      for (uint32_t i = 0; i <= 256 && i + 1 < c.firmwareLength; ++i)
        if (firmware[i] == 'Q' && firmware[i + 1] == 'T') {
          std::printf("  identity tag at %u: %.11s\n", i, reinterpret_cast<const char*>(firmware.data() + i));
          ++tags;
        }
      if (tags == 0) std::printf("  no identity tag within the first 257 bytes\n");
      const long room = LogoRoom(firmware);
      if (room > 0)
        std::printf("  room for the start-up logo: %ld bytes (the built-in logo takes %zu)\n", room,
                    sizeof kelva::BuiltInLogo);
      else
        std::printf("  no room for the start-up logo: the firmware reaches 0x%X\n", kelva::kLogoEnd);
    }
    return 0;
  }
  const bool replace = argc == 5 && std::strcmp(argv[1], "--replace") == 0;
  if (!(argc == 4 && argv[1][0] != '-') && !replace) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  char** files = argv + (replace ? 2 : 1);
  std::vector<uint8_t> firmware, settings, program;
  if (!ReadInput("firmware", files[0], kelva::kFirmwareImageSize, firmware) ||
      !ReadInput("settings", files[1], kelva::kDefaultE2Size, settings) ||
      !ReadInput("program", files[2], kMostProgramBytes, program))
    return 1;
  std::vector<ContainerInfo> carried;
  if (!List(files[2], carried)) {
    std::fprintf(stderr, "kelva-pack: cannot read %s\n", files[2]);
    return 1;
  }
  if (!carried.empty() && !replace) {
    // A second container would never be written by an update (it writes the
    // first) while start-up would report it.
    std::fprintf(stderr,
                 "kelva-pack: %s already carries a container at %llu; use --replace to put the new one in its "
                 "place\n",
                 files[2], static_cast<unsigned long long>(carried.front().offset));
    return 1;
  }
  // The program without its container(s): everything before the first one.
  if (!carried.empty()) program.resize(static_cast<std::size_t>(carried.front().offset));
  const std::vector<uint8_t> container = kelva::BuildContainer(firmware, settings);
  program.insert(program.end(), container.begin(), container.end());
  // A symbolic link stays one (its file gets the container) and the program
  // keeps its mode (executable).
  const kelva::FileOutcome written = kelva::WriteFileAtomicallyWithReason(files[2], program.data(), program.size());
  if (!written.ok) {
    std::fprintf(stderr, "kelva-pack: cannot write %s: %s\n", files[2], kelva::FileErrorReason(written.error).c_str());
    return 1;
  }
  return 0;
}
