/*
 * Gives the host port's POSIX defaults and the file helpers built on them. Reads go through
 * ReadRegularFile, which refuses anything but a regular file and never blocks. Writes go through
 * WriteFileAtomicallyWithReason: a temporary beside the link-resolved target, fsync, then rename.
 * HostPort::ReadFile and WriteFile keep the outcome's error in lastFileError_, which the report
 * functions turn into text with FileErrorReason. WriteStoreFile and LoadImageFile wrap these for
 * the program's own fixed files, with g_failingStores recording per path whether writes are
 * failing.
 */
#include "hardware/host_port.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <set>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "text/texts.h"

namespace kelva {
namespace {

// Set by SetHost; Host() dereferences it without a check, so SetHost must come first.
HostPort* g_host = nullptr;

// The program's own files whose writes are failing, for ReportStoreError.
std::set<std::string> g_failingStores;

// The file a write to `path` must replace: the path itself, or the file at
// the end of its symbolic links (relative links count from the link's
// folder). Gives up after as many links as the system follows.
std::string WriteTarget(const std::string& path) {
  std::string target = path;
  // Follows at most 40 links, e.g. "/d/e2.rom" linking to "data/e2.rom" gives "/d/data/e2.rom"; a
  // missing path or a non-link ends the walk at once.
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return target;
    char buffer[PATH_MAX];
    // readlink writes no terminating zero, so only the returned length n builds the string.
    const ssize_t n = ::readlink(target.c_str(), buffer, sizeof buffer - 1);
    if (n <= 0) return target;
    std::string next(buffer, static_cast<std::size_t>(n));
    if (next[0] != '/') {
      const std::size_t slash = target.rfind('/');
      if (slash != std::string::npos) next = target.substr(0, slash + 1) + next;
    }
    target = next;
  }
  return target;
}

mode_t NewFileMode() {
  // The umask can only be read by setting it, so it is put back at once; with umask 022 the new
  // mode is 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Loops because write may take only part of the buffer; an interrupted call is retried, any other
// error gives false with errno left for the caller.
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
  // A missing path, or one through a non-folder, counts as Missing; other stat failures are Other.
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

// Opens the file for each call and reads with pread until size bytes or end of file, so a short
// count means the file ended; a read error discards the partial count.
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
  const FileOutcome outcome = ReadRegularFile(path, maxBytes, data);
  // A successful read leaves the outcome's error at 0, so lastFileError_ clears too.
  lastFileError_ = outcome.error;
  return outcome.ok;
}

FileOutcome ReadRegularFile(const std::string& path, std::size_t maxBytes, std::vector<uint8_t>& data) {
  data.clear();
  FileOutcome outcome;
  // Something that is no regular file is not even opened (opening a device
  // can do something); what is opened is checked again, as the path may
  // have changed in between. Non-blocking: a pipe never waits for a writer.
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    outcome.error = errno;
    return outcome;
  }
  if (!S_ISREG(st.st_mode)) {
    // A folder gets EISDIR for its own reason text; pipes, devices and sockets get
    // kNotRegularFile.
    outcome.error = S_ISDIR(st.st_mode) ? EISDIR : kNotRegularFile;
    return outcome;
  }
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    outcome.error = errno;
    return outcome;
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    outcome.error = kNotRegularFile;
    ::close(fd);
    return outcome;
  }
  // Grows as the file is read, so that a generous limit costs nothing.
  constexpr std::size_t kChunk = 64 * 1024;
  std::size_t got = 0;
  bool ok = true;
  while (got < maxBytes) {
    // Reads in steps of at most 64 KiB: with maxBytes 4097 and a 4096-byte file, the first read
    // asks 4097 and gets 4096, the second asks 1 and gets 0, and data ends at 4096 bytes.
    const std::size_t want = maxBytes - got < kChunk ? maxBytes - got : kChunk;
    data.resize(got + want);
    ssize_t n = ::read(fd, data.data() + got, want);
    if (n < 0) {
      if (errno == EINTR) continue;
      outcome.error = errno;
      ok = false;
      break;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  // On a read error data is emptied, never left half filled.
  data.resize(ok ? got : 0);
  outcome.ok = ok;
  return outcome;
}

bool HostPort::KeepAside(const std::string& path, std::string& keptAs) {
  // Tries path.damaged, then path.damaged-2 up to path.damaged-999; false once all are taken.
  for (int n = 1; n < 1000; ++n) {
    std::string name = path + ".damaged";
    if (n > 1) name += "-" + std::to_string(n);
    // Never replaces an earlier keep: the rename fails when the name is taken.
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0) {
      keptAs = name;
      return true;
    }
    if (errno == EEXIST) continue;
    // EINVAL or ENOSYS mean the no-replace flag is unsupported; any other error ends the search.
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
  const FileOutcome outcome = WriteFileAtomicallyWithReason(path, data, size);
  lastFileError_ = outcome.error;
  return outcome.ok;
}

bool HostPort::SerialOpen(SerialLine line, const std::string& device, SerialReceiveHandler onReceive) {
  (void)device;
  (void)onReceive;
  // No device is opened: the line is only marked open, so writes succeed while nothing ever
  // arrives.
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
  return WriteFileAtomicallyWithReason(path, data, size).ok;
}

FileOutcome WriteFileAtomicallyWithReason(const std::string& path, const uint8_t* data, std::size_t size) {
  FileOutcome outcome;
  const std::string target = WriteTarget(path);
  // The file's own permission bits (and owner, where we may) stay.
  struct stat old;
  const bool existed = ::stat(target.c_str(), &old) == 0;
  if (existed && !S_ISREG(old.st_mode)) {
    outcome.error = S_ISDIR(old.st_mode) ? EISDIR : kNotRegularFile;
    return outcome;
  }
  // mkstemp replaces the six X characters in place; RemoveStaleTemporaries recognises leftovers by
  // that length.
  std::string temp = target + ".tmp-XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    outcome.error = errno;
    return outcome;
  }
  // fsync before the rename makes the new bytes durable before they take the file's name; errno
  // comes from whichever of write or fsync failed.
  bool ok = WriteAll(fd, data, size) && ::fsync(fd) == 0;
  if (!ok) outcome.error = errno;
  if (ok && ::fchmod(fd, existed ? old.st_mode & 07777 : NewFileMode()) != 0) {
    outcome.error = errno;
    ok = false;
  }
  // Ownership is restored only when it differs from the process's, and a failed fchown does not
  // fail the write.
  if (ok && existed && (old.st_uid != ::geteuid() || old.st_gid != ::getegid()))
    (void)!::fchown(fd, old.st_uid, old.st_gid);
  // close can report a delayed write error, so it fails the write unless an earlier step already
  // did.
  if (::close(fd) != 0 && ok) {
    outcome.error = errno;
    ok = false;
  }
  if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
    outcome.error = errno;
    ok = false;
  }
  // On any failure only the temporary is removed; the target changes solely through the rename.
  if (!ok) ::unlink(temp.c_str());
  outcome.ok = ok;
  if (ok) outcome.error = 0;
  return outcome;
}

std::string FileErrorReason(int error) {
  static const struct {
    int error;
    Tx text;
  } kReasons[] = {
      {ENOSPC, Tx::FileReasonDiskFull},       {EDQUOT, Tx::FileReasonQuota},
      {EROFS, Tx::FileReasonReadOnly},        {EACCES, Tx::FileReasonPermission},
      {EPERM, Tx::FileReasonPermission},      {ENOENT, Tx::FileReasonMissing},
      {ENOTDIR, Tx::FileReasonMissing},       {EISDIR, Tx::FileReasonFolder},
      {kNotRegularFile, Tx::FileReasonNotRegular}, {kFileTooLarge, Tx::FileReasonTooLarge},
      {EFBIG, Tx::FileReasonTooLarge},        {EIO, Tx::FileReasonInputOutput},
      {ENOTTY, Tx::FileReasonNotTerminal},    {EBUSY, Tx::FileReasonBusy},
      {ENXIO, Tx::FileReasonNoDevice},        {ENODEV, Tx::FileReasonNoDevice},
  };
  // The program's own texts come first; other positive numbers fall back to strerror, while 0 or
  // an unlisted negative number gives an empty reason.
  for (const auto& reason : kReasons)
    if (reason.error == error) return std::string(Text(reason.text));
  return error > 0 ? std::string(std::strerror(error)) : std::string();
}

void AppendFileErrorReason(std::string& text, int error) {
  const std::string reason = FileErrorReason(error);
  if (reason.empty()) return;
  text += Text(Tx::MsgFileReasonSentence);
  text += reason;
  text += Text(Tx::MsgFileReasonSentenceEnd);
}

void ReportFileError(const std::string& path) { ReportFileError(path, Host().LastFileError()); }

void ReportFileError(const std::string& path, int error) {
  std::string text(Text(Tx::MsgFileErrorPrefix));
  text += path;
  const std::string reason = FileErrorReason(error);
  if (!reason.empty()) {
    text += Text(Tx::MsgFileReasonSeparator);
    text += reason;
  }
  Host().ShowMessage(text);
}

void ReportStoreError(const std::string& path) {
  // insert's second is true only for a path not yet failing, so the first failure raises a message
  // box and later ones go to the status bar.
  if (g_failingStores.insert(path).second) {
    ReportFileError(path);
    return;
  }
  std::string text(Text(Tx::StatusWritesFailing));
  text += path;
  const std::string reason = FileErrorReason(Host().LastFileError());
  if (!reason.empty()) {
    text += Text(Tx::MsgFileReasonSeparator);
    text += reason;
  }
  Host().ShowStatusText(text);
}

void ReportStoreWritten(const std::string& path) {
  // Silent for paths that were not failing; the first success after failures announces recovery
  // once.
  if (g_failingStores.erase(path) == 0) return;
  std::string text(Text(Tx::StatusWritesWorkAgain));
  text += path;
  Host().ShowStatusText(text);
}

void ResetFileReports() { g_failingStores.clear(); }

bool WriteStoreFile(const std::string& path, const uint8_t* data, std::size_t size) {
  if (!Host().WriteFile(path, data, size)) {
    ReportStoreError(path);
    return false;
  }
  ReportStoreWritten(path);
  return true;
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
        AppendFileErrorReason(problem, host.LastFileError());
        break;
      }
      // Exactly size bytes: no message and nothing moved aside.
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
        // With size 4096, a 5000-byte file reads 4097 bytes; stat supplies 5000 for the message
        // and the first 4096 bytes are loaded.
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
  // Moved aside before anything can overwrite it; when that fails, blocked tells the caller to
  // write nothing to this file in the run.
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
  // True only for a longer file whose first part was taken; every other problem leaves image as it
  // was.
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
    // panel is where a ".pcf.tmp-" plus six-character tail would start; 0 means the name is too
    // short or has nothing before it, while a 16-character name gives 1.
    const std::size_t panel = name.size() - std::min(name.size(), kPanelTemporary.size() + kUnique);
    if (panel > 0 && name.compare(panel, kPanelTemporary.size(), kPanelTemporary) == 0) ours = true;
    if (!ours) continue;
    const std::string path = folder + name;
    struct stat st;
    // lstat does not follow links, so only regular files are removed; links and folders with
    // matching names stay.
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(path.c_str());
  }
  ::closedir(dir);
}

}  // namespace kelva
