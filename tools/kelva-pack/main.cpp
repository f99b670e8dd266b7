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
#include <fstream>
#include <iterator>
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

bool ReadWhole(const std::string& path, std::vector<uint8_t>& data) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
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
  if (!ReadWhole(files[0], firmware) || !ReadWhole(files[1], settings) || !ReadWhole(files[2], program)) {
    std::fprintf(stderr, "kelva-pack: cannot read the inputs\n");
    return 1;
  }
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
  if (firmware.size() > kelva::kFirmwareImageSize || settings.size() > kelva::kDefaultE2Size) {
    std::fprintf(stderr, "kelva-pack: firmware at most %zu bytes and settings at most %zu bytes\n",
                 kelva::kFirmwareImageSize, kelva::kDefaultE2Size);
    return 1;
  }
  const std::vector<uint8_t> container = kelva::BuildContainer(firmware, settings);
  program.insert(program.end(), container.begin(), container.end());
  struct stat st {};
  const bool haveMode = ::stat(files[2], &st) == 0;
  if (!kelva::WriteFileAtomically(files[2], program.data(), program.size())) {
    std::fprintf(stderr, "kelva-pack: cannot write %s\n", files[2]);
    return 1;
  }
  if (haveMode) ::chmod(files[2], st.st_mode & 07777);
  return 0;
}
