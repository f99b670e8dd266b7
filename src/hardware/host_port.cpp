#include "hardware/host_port.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "text/texts.h"

namespace kelva {
namespace {

HostPort* g_host = nullptr;

bool WriteAll(int fd, const uint8_t* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

HostPort& Host() { return *g_host; }
void SetHost(HostPort* host) { g_host = host; }

bool HostPort::FileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool HostPort::ReadFile(const std::string& path, std::size_t maxBytes, std::vector<uint8_t>& data) {
  data.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  data.resize(maxBytes);
  std::size_t got = 0;
  bool ok = true;
  while (got < maxBytes) {
    ssize_t n = ::read(fd, data.data() + got, maxBytes - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  data.resize(ok ? got : 0);
  return ok;
}

bool HostPort::WriteFile(const std::string& path, const uint8_t* data, std::size_t size) {
  return WriteFileAtomically(path, data, size);
}

bool HostPort::SerialOpen(SerialLine line, const std::string& device, SerialReceiveHandler onReceive) {
  (void)device;
  (void)onReceive;
  silentLineOpen_[static_cast<int>(line)] = true;
  return true;
}

void HostPort::SerialClose(SerialLine line) { silentLineOpen_[static_cast<int>(line)] = false; }

bool HostPort::SerialIsOpen(SerialLine line) { return silentLineOpen_[static_cast<int>(line)]; }

bool HostPort::SerialWrite(SerialLine line, const uint8_t* data, std::size_t size) {
  (void)data;
  (void)size;
  return silentLineOpen_[static_cast<int>(line)];
}

long HostPort::SerialWaiting(SerialLine line) {
  (void)line;
  return 0;
}

long HostPort::SerialRead(SerialLine line, uint8_t* data, std::size_t max) {
  (void)line;
  (void)data;
  (void)max;
  return 0;
}

std::string HostPort::FindUsbSerialDevice(uint16_t vendorId) {
  (void)vendorId;
  return std::string();
}

bool WriteFileAtomically(const std::string& path, const uint8_t* data, std::size_t size) {
  std::string temp = path + ".tmp-XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  bool ok = WriteAll(fd, data, size) && ::fsync(fd) == 0;
  ::fchmod(fd, 0644);
  if (::close(fd) != 0) ok = false;
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

void ReportFileError(const std::string& path) {
  std::string text(Text(Tx::MsgFileErrorPrefix));
  text += path;
  Host().ShowMessage(text);
}

}  // namespace kelva
