#include "hardware/host_port.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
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

PathKind HostPort::Examine(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR ? PathKind::Missing : PathKind::Other;
  if (S_ISREG(st.st_mode)) return PathKind::File;
  if (S_ISDIR(st.st_mode)) return PathKind::Folder;
  return PathKind::Other;
}

std::string HostPort::ProgramFile() {
  char path[4096];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return std::string();
  return std::string(path, static_cast<std::size_t>(n));
}

bool HostPort::FileSize(const std::string& path, uint64_t& size) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  size = static_cast<uint64_t>(st.st_size);
  return true;
}

long HostPort::ReadFileAt(const std::string& path, uint64_t offset, uint8_t* out, std::size_t size) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  std::size_t done = 0;
  long result = 0;
  while (done < size) {
    const ssize_t n = ::pread(fd, out + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      result = -1;
      break;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return result < 0 ? -1 : static_cast<long>(done);
}

bool HostPort::ReadFile(const std::string& path, std::size_t maxBytes, std::vector<uint8_t>& data) {
  data.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // Grows as the file is read, so that a generous limit costs nothing.
  constexpr std::size_t kChunk = 64 * 1024;
  std::size_t got = 0;
  bool ok = true;
  while (got < maxBytes) {
    const std::size_t want = maxBytes - got < kChunk ? maxBytes - got : kChunk;
    data.resize(got + want);
    ssize_t n = ::read(fd, data.data() + got, want);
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

bool HostPort::KeepAside(const std::string& path, std::string& keptAs) {
  for (int n = 1; n < 1000; ++n) {
    std::string name = path + ".damaged";
    if (n > 1) name += "-" + std::to_string(n);
    // Never replaces an earlier keep: the rename fails when the name is taken.
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0) {
      keptAs = name;
      return true;
    }
    if (errno == EEXIST) continue;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the no-replace rename: look first.
    struct stat st;
    if (::lstat(name.c_str(), &st) == 0) continue;
    if (::rename(path.c_str(), name.c_str()) != 0) return false;
    keptAs = name;
    return true;
  }
  return false;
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

bool LoadImageFile(const char* name, uint8_t* image, std::size_t size, bool& blocked) {
  HostPort& host = Host();
  const std::string path = host.ProgramFolder() + name;
  std::string problem;
  std::vector<uint8_t> data;
  bool loaded = false;
  switch (host.Examine(path)) {
    case PathKind::Missing:
      return false;
    case PathKind::Folder:
      problem = Text(Tx::MsgFileIsFolder);
      break;
    case PathKind::Other:
      problem = Text(Tx::MsgFileNotAFile);
      break;
    case PathKind::File:
      // One byte more than needed tells a longer file.
      if (!host.ReadFile(path, size + 1, data)) {
        problem = Text(Tx::MsgFileUnreadable);
        break;
      }
      if (data.size() == size) {
        std::memcpy(image, data.data(), size);
        return true;
      }
      problem = std::string(Text(Tx::MsgFileSizeHas));
      if (data.size() < size) {
        problem += std::to_string(data.size());
        problem += Text(Tx::MsgFileSizeBytesNot);
        problem += std::to_string(size);
        problem += Text(Tx::MsgFileShortNotLoaded);
      } else {
        // The whole length, for the message (what was read, if the file
        // cannot be measured).
        struct stat st;
        const bool sized = ::stat(path.c_str(), &st) == 0 && static_cast<std::size_t>(st.st_size) > size;
        problem += std::to_string(sized ? static_cast<std::size_t>(st.st_size) : data.size());
        problem += Text(Tx::MsgFileSizeBytesNot);
        problem += std::to_string(size);
        problem += Text(Tx::MsgFileLongFirstPart);
        problem += std::to_string(size);
        problem += Text(Tx::MsgFileLongLoaded);
        std::memcpy(image, data.data(), size);
        loaded = true;
      }
      break;
  }
  std::string text(Text(Tx::MsgFileErrorPrefix));
  text += path;
  text += problem;
  std::string keptAs;
  if (host.KeepAside(path, keptAs)) {
    text += Text(Tx::MsgFileKeptAs);
    text += keptAs;
    text += Text(Tx::MsgFileKeptEnd);
    // What was loaded of a longer file is at its place again at once.
    if (loaded && !host.WriteFile(path, image, size)) ReportFileError(path);
  } else {
    text += Text(Tx::MsgFileNotKept);
    blocked = true;
  }
  host.ShowMessage(text);
  return loaded;
}

void RemoveStaleTemporaries(const std::string& folder) {
  // The program's own files, and panel files kept in the folder.
  static const char* const kOwnFiles[] = {"e2.rom", "RTC.ram", "sm.ini", "E2DataDownload.bin"};
  static const std::string kPanelTemporary = ".pcf.tmp-";
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  // mkstemp's six characters after the file's name and ".tmp-".
  constexpr std::size_t kUnique = 6;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    bool ours = false;
    for (const char* own : kOwnFiles) {
      const std::string prefix = std::string(own) + ".tmp-";
      if (name.size() == prefix.size() + kUnique && name.compare(0, prefix.size(), prefix) == 0) ours = true;
    }
    const std::size_t panel = name.size() - std::min(name.size(), kPanelTemporary.size() + kUnique);
    if (panel > 0 && name.compare(panel, kPanelTemporary.size(), kPanelTemporary) == 0) ours = true;
    if (!ours) continue;
    const std::string path = folder + name;
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(path.c_str());
  }
  ::closedir(dir);
}

}  // namespace kelva
