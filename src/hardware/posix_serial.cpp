#include "hardware/posix_serial.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace kelva {

bool SetSerialLineFormat(int fd) {
  termios t{};
  if (::tcgetattr(fd, &t) != 0) return false;
  ::cfmakeraw(&t);
  t.c_cflag &= ~static_cast<tcflag_t>(PARENB | CSTOPB | CSIZE | CRTSCTS);
  t.c_cflag |= CS8 | CLOCAL | CREAD;
  t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  ::cfsetispeed(&t, B19200);
  ::cfsetospeed(&t, B19200);
  return ::tcsetattr(fd, TCSANOW, &t) == 0;
}

bool PosixSerialLine::Open(const std::string& device) {
  Close();
  const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    openError_ = errno;
    return false;
  }
  termios found{};
  if (!::isatty(fd) || ::tcgetattr(fd, &found) != 0 || !SetSerialLineFormat(fd)) {
    openError_ = ENOTTY;
    ::close(fd);
    return false;
  }
  found_ = found;
  // Nothing left over from an earlier user is sent. What a device sent
  // before the port opened (a pseudo-terminal keeps it; a real port has
  // received nothing while closed) is read as it comes: a sensor that was
  // already streaming is heard at once.
  ::tcflush(fd, TCOFLUSH);
  fd_ = fd;
  failed_ = false;
  return true;
}

void PosixSerialLine::Close() {
  if (fd_ >= 0) {
    // A line that went away takes nothing any more; that is no error here.
    if (!failed_) ::tcsetattr(fd_, TCSADRAIN, &found_);
    ::close(fd_);
  }
  fd_ = -1;
  failed_ = false;
}

bool PosixSerialLine::Write(const uint8_t* data, std::size_t size) {
  if (fd_ < 0 || failed_) return false;
  int waits = 0;
  while (size > 0) {
    const ssize_t n = ::write(fd_, data, size);
    if (n > 0) {
      data += n;
      size -= static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waits < 50) {
      // The driver's buffer is full: wait for room, 100 ms at a time.
      pollfd p{fd_, POLLOUT, 0};
      ::poll(&p, 1, 100);
      ++waits;
      continue;
    }
    failed_ = true;
    return false;
  }
  return true;
}

long PosixSerialLine::Waiting() {
  if (fd_ < 0 || failed_) return -1;
  int count = 0;
  if (::ioctl(fd_, FIONREAD, &count) != 0) {
    failed_ = true;
    return -1;
  }
  if (count > 0) return count;
  pollfd p{fd_, POLLIN, 0};
  if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) {
    failed_ = true;
    return -1;
  }
  return 0;
}

long PosixSerialLine::Read(uint8_t* data, std::size_t max) {
  if (fd_ < 0 || failed_) return -1;
  for (;;) {
    const ssize_t n = ::read(fd_, data, max);
    if (n >= 0) return n;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
    failed_ = true;
    return -1;
  }
}

namespace {

// The vendor id file of the USB device above a tty's device folder.
bool VendorOf(const std::string& ttyFolder, uint16_t& vendor) {
  char* real = ::realpath((ttyFolder + "/device").c_str(), nullptr);
  if (!real) return false;
  std::string folder(real);
  std::free(real);
  // The interface's parent, or one or two folders further up, is the USB
  // device with its idVendor.
  for (int up = 0; up < 4 && folder.size() > 1; ++up) {
    std::ifstream in(folder + "/idVendor");
    std::string text;
    if (in >> text) {
      char* end = nullptr;
      const unsigned long v = std::strtoul(text.c_str(), &end, 16);
      if (end && *end == '\0' && v <= 0xFFFF) {
        vendor = static_cast<uint16_t>(v);
        return true;
      }
    }
    folder = folder.substr(0, folder.rfind('/'));
  }
  return false;
}

}  // namespace

std::string FindUsbSerialTty(uint16_t vendorId, const std::string& ttyClassFolder) {
  DIR* dir = ::opendir(ttyClassFolder.c_str());
  if (!dir) return std::string();
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.rfind("ttyUSB", 0) == 0 || name.rfind("ttyACM", 0) == 0) names.push_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    uint16_t vendor = 0;
    if (VendorOf(ttyClassFolder + "/" + name, vendor) && vendor == vendorId) return "/dev/" + name;
  }
  return std::string();
}

}  // namespace kelva
