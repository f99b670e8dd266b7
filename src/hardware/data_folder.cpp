/*
 * Picks and prepares the folder the instrument keeps its files in, and seeds it with a factory
 * e2.rom. A named folder wins. Otherwise the program folder is used (portable) when it is writable
 * and holds an image or a build-tree factory image. Otherwise the user's data folder is used.
 * MakeDataFolder turns each choice into an absolute, normalised, created path ending in a slash,
 * or an empty string on failure.
 */
#include "hardware/data_folder.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "hardware/host_port.h"

namespace kelva {
namespace {

namespace fs = std::filesystem;

constexpr const char* kImageName = "e2.rom";
constexpr const char* kFactoryFolder = "share/kelvamqt/";

// An empty string becomes "/", so a missing home yields paths under the root.
std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsWritableFolder(const std::string& folder) {
  struct stat st;
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && ::access(folder.c_str(), W_OK) == 0;
}

// Copies a factory image to `to` whole (atomically) or not at all. The image
// is small; anything larger than the settings store is not a factory image.
bool SeedFrom(const std::string& from, const std::string& to) {
  // A missing source fails quietly, so a caller can go on to the next place.
  if (!IsRegularFile(from)) return false;
  constexpr std::size_t kMostBytes = 64 * 1024;
  std::vector<uint8_t> data;
  if (!ReadRegularFile(from, kMostBytes, data).ok) return false;
  return WriteFileAtomically(to, data.data(), data.size());
}

}  // namespace

// An empty folder means the current directory. The result is empty when the path cannot be made
// absolute or created, or is not a directory.
std::string MakeDataFolder(const std::string& folder) {
  std::error_code error;
  fs::path path = fs::absolute(folder.empty() ? fs::path(".") : fs::path(folder), error);
  if (error) return std::string();
  path = path.lexically_normal();
  fs::create_directories(path, error);
  if (error || !fs::is_directory(path, error)) return std::string();
  return WithSlash(path.string());
}

DataFolderChoice ChooseDataFolder(const DataFolderPlaces& places) {
  DataFolderChoice choice;
  if (places.named) {
    choice.kind = DataFolderKind::Named;
    choice.path = MakeDataFolder(places.namedFolder);
    return choice;
  }
  const std::string program = WithSlash(places.programFolder);
  const std::string buildImage = BuildFactoryImagePath(program);
  const bool holdsImage = IsRegularFile(program + kImageName);
  // The folder must also be writable, since a missing image is copied into it.
  if ((holdsImage || IsRegularFile(buildImage)) && IsWritableFolder(program)) {
    choice.kind = DataFolderKind::Portable;
    choice.path = MakeDataFolder(program);
    // Seeds only when the folder has no e2.rom yet, so an existing image is kept.
    if (!choice.path.empty() && !holdsImage) SeedFrom(buildImage, choice.path + kImageName);
    return choice;
  }
  choice.kind = DataFolderKind::User;
  choice.path = MakeDataFolder(places.userFolder);
  if (choice.path.empty()) return choice;
  const std::string image = choice.path + kImageName;
  // Seeding tries the installed factory image first, then the build tree's, then an e2.rom in the
  // program folder, and stops at the first that copies.
  struct stat st;
  // Anything at the name (even a dangling link or a folder) is the user's.
  if (::lstat(image.c_str(), &st) != 0 && errno == ENOENT) {
    // Without a factory image the instrument starts as it does with a
    // missing e2.rom.
    if (!SeedFrom(places.installedFactoryImage, image) && !SeedFrom(buildImage, image))
      SeedFrom(program + kImageName, image);
  }
  return choice;
}

DataFolderPlaces ProgramDataFolderPlaces(const std::string& programFolder) {
  DataFolderPlaces places;
  places.programFolder = programFolder;
  places.userFolder = UserDataFolderPath();
  places.installedFactoryImage = InstalledFactoryImagePath(programFolder);
  return places;
}

std::string UserDataFolderPath() {
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  // Only an absolute XDG_DATA_HOME counts. Otherwise HOME, then the password entry, is used. With
  // neither, the path becomes /.local/share/kelvamqt.
  if (dataHome && dataHome[0] == '/') return WithSlash(dataHome) + "kelvamqt";
  std::string home;
  if (const char* fromEnvironment = std::getenv("HOME"); fromEnvironment && fromEnvironment[0] == '/') {
    home = fromEnvironment;
  } else if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) {
    home = entry->pw_dir;
  }
  return WithSlash(home) + ".local/share/kelvamqt";
}

std::string InstalledFactoryImagePath(const std::string& programFolder) {
  // For the program folder /opt/k/bin/ this gives /opt/k/share/kelvamqt/e2.rom.
  return fs::path(WithSlash(programFolder) + "../" + kFactoryFolder + kImageName).lexically_normal().string();
}

std::string BuildFactoryImagePath(const std::string& programFolder) {
  return WithSlash(programFolder) + kFactoryFolder + kImageName;
}

std::string RunningProgramFolder() {
  char buffer[PATH_MAX];
  // readlink adds no terminator, so the string is built from the returned length. On failure the
  // current folder is assumed.
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return "./";
  std::string path(buffer, static_cast<std::size_t>(n));
  // Keeps everything up to the last slash: /usr/bin/kelvamqt gives /usr/bin/. A path without a
  // slash gives an empty string.
  return path.substr(0, path.rfind('/') + 1);
}

}  // namespace kelva
