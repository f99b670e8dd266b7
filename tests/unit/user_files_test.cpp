// The user's files as the user set them up: symbolic links and permission
// bits survive the program's writes, nothing that is no regular file is read
// or waited on, a failing file is told once with the system's reason, and
// the data folder is chosen (and seeded) without touching a user's e2.rom.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "hardware/data_folder.h"
#include "hardware/e2_store.h"
#include "hardware/host_port.h"
#include "test_host.h"

namespace kelva {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty string, which the
// data folder test also gets for a missing e2.rom.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes test fixtures with a plain stream, so the setup does not depend on the atomic write under
// test.
void WriteAll(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Goes through WriteFileAtomically, the code under test, so a test sees what the program would
// leave behind.
bool Write(const std::string& path, const std::string& bytes) {
  return WriteFileAtomically(path, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// stat follows links, so this is the mode of the file a link ends at. The mask 07777 drops the
// file type bits, leaving a value such as 0640 to compare.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

// lstat does not follow the link, so this is true only when the path itself is still a symbolic
// link.
bool IsLink(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Names holding ".tmp-" count as leftovers of an atomic write; every test here expects none in the
// folders it writes to.
std::vector<std::string> Temporaries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().find(".tmp-") != std::string::npos) names.push_back(entry.path().string());
  return names;
}

TEST(UserFiles, WritesKeepSymbolicLinksAndPermissions) {
  const struct {
    const char* name;
    const char* link;    // what the file in the data folder is: a link to this, or nullptr
    const char* target;  // the file that must receive the bytes, relative to the test folder
    mode_t mode;         // the target's mode before the write (0: missing)
  } cases[] = {
      {"plain file, private", nullptr, "data/sm.ini", 0600},
      {"plain file, shared with the group", nullptr, "data/sm.ini", 0664},
      {"link to a file in another folder", "@shared/sm.ini", "shared/sm.ini", 0640},
      {"relative link", "../shared/sm.ini", "shared/sm.ini", 0600},
      {"link to a link", "@shared/hop", "shared/sm.ini", 0600},
      {"dangling link: its target is made", "@shared/sm.ini", "shared/sm.ini", 0},
  };
  // Each case gets its own TestHost, so its folder starts empty and links from one case cannot
  // reach the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TestHost host;
    const std::string root = host.Path("");
    fs::create_directories(root + "data");
    fs::create_directories(root + "shared");
    const std::string target = root + c.target;
    // A zero mode means the target does not exist, so the write must create it.
    if (c.mode) {
      WriteAll(target, "old");
      ::chmod(target.c_str(), c.mode);
    }
    const std::string file = root + "data/sm.ini";
    if (c.link) {
      std::string to = c.link;
      // A leading '@' makes the link absolute under the test folder. Without it the link text
      // stays relative to data/, so "../shared/sm.ini" resolves to shared/sm.ini.
      if (to[0] == '@') to = root + to.substr(1);
      if (to.find("hop") != std::string::npos) {
        ASSERT_EQ(::symlink(target.c_str(), to.c_str()), 0);
      }
      ASSERT_EQ(::symlink(to.c_str(), file.c_str()), 0);
    }
    // The write names the path in data/, so every link in the chain must be followed down to the
    // target.
    ASSERT_TRUE(Write(file, "new bytes"));
    EXPECT_EQ(ReadAll(target), "new bytes");
    // The path in data/ must still be a link afterwards, not a regular file put in its place.
    EXPECT_EQ(IsLink(file), c.link != nullptr);
    // The umask can only be read by setting it, so it is set to zero and the old value restored on
    // the next line.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // An existing target keeps its mode. A new one gets 0666 less the umask: with umask 022 that
    // is 0644.
    EXPECT_EQ(ModeOf(target), c.mode ? c.mode : (0666 & ~mask));
    EXPECT_EQ(Temporaries(root + "data"), std::vector<std::string>());
    EXPECT_EQ(Temporaries(root + "shared"), std::vector<std::string>());
  }
}

// Runs `read` in a child process that an alarm ends after two seconds: a
// read that waits shows as a child killed by SIGALRM.
template <typename Read>
void ExpectNoWait(Read read, const char* what) {
  // The child exits 0 only when the read gives the expected refusal and 3 otherwise. The default
  // action of SIGALRM ends a child that is still blocked after two seconds.
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::alarm(2);
    ::_exit(read() ? 0 : 3);
  }
  // waitpid reports whether the child was ended by a signal, which here means the read waited.
  int raw = 0;
  ::waitpid(pid, &raw, 0);
  EXPECT_FALSE(WIFSIGNALED(raw)) << what << " waited (killed by signal " << WTERMSIG(raw) << ")";
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << what;
}

// Opening a FIFO for reading with no writer blocks, and /dev/zero never ends, so a read that
// treats them as files would wait or run on.
TEST(UserFiles, ReadsRefuseWhatIsNoRegularFileWithoutWaiting) {
  testing::TestHost host;
  const std::string fifo = host.Path("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string socketPath = host.Path("socket");
  // The socket is only bound, which leaves a socket file at the path; it is closed once all cases
  // are done.
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // snprintf cuts the path at the size of sun_path and always ends it with a NUL.
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  fs::create_directories(host.Path("folder"));
  const struct {
    std::string path;
    // The reason LastFileError must give. Special files give kNotRegularFile, while a folder or a
    // missing path give the system's errno.
    int error;
  } cases[] = {
      {fifo, kNotRegularFile},
      {socketPath, kNotRegularFile},
      {"/dev/zero", kNotRegularFile},
      {host.Path("folder"), EISDIR},
      {host.Path("missing"), ENOENT},
  };
  for (const auto& c : cases) {
    ExpectNoWait(
        [&] {
          std::vector<uint8_t> data;
          // The 1 MiB cap (1 << 20) would stop an endless source only after reading, so the test
          // relies on it being refused up front.
          const bool read = host.ReadFile(c.path, 1 << 20, data);
          return !read && data.empty() && host.LastFileError() == c.error;
        },
        c.path.c_str());
  }
  ::close(listener);
}

TEST(UserFiles, AStoreThatKeepsFailingIsToldOnceWithItsReason) {
  testing::TestHost host;
  host.failWrites = true;
  host.failWritesError = ENOSPC;
  // Six failing writes in a row must give exactly one message box, and the test expects five
  // status texts from them.
  for (int i = 0; i < 6; ++i) WriteE2File();
  const std::string path = host.Path("e2.rom");
  EXPECT_EQ(host.messages, std::vector<std::string>{"File error: " + path + ": disk full"});
  ASSERT_EQ(host.statusTexts.size(), 5u);
  EXPECT_EQ(host.statusTexts.back(), "Writes are failing: " + path + ": disk full");
  // Writes work again: the status bar says so, once.
  host.failWrites = false;
  // Two good writes in a row add only one status text, bringing the count from 5 to 6.
  WriteE2File();
  WriteE2File();
  EXPECT_EQ(host.statusTexts.size(), 6u);
  EXPECT_EQ(host.statusTexts.back(), "Writes work again: " + path);
  // Failing again later is news again.
  host.failWrites = true;
  host.failWritesError = EROFS;
  WriteE2File();
  ASSERT_EQ(host.messages.size(), 2u);
  EXPECT_EQ(host.messages[1], "File error: " + path + ": read-only file system");
}

TEST(UserFiles, AFullDiskIsNamedAndTheOldFileStays) {
  // Mounting a file system needs root, so other users skip this test.
  if (::geteuid() != 0) GTEST_SKIP() << "a small file system of its own needs root";
  testing::TestHost host;
  const std::string disk = host.Path("disk");
  fs::create_directories(disk);
  // A 64 KiB tmpfs fills quickly, so the disk can be made full without touching the real disk.
  if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "tmpfs cannot be mounted here";
  const std::string file = disk + "/e2.rom";
  WriteAll(file, "the user's settings");
  {
    // The loop writes 4096-byte blocks until a write fails or 64 blocks (256 KiB) are done, which
    // fills the 64 KiB file system.
    std::ofstream filler(disk + "/filler", std::ios::binary);
    const std::string block(4096, 'x');
    for (int i = 0; i < 64 && filler.write(block.data(), block.size()); ++i) {
    }
  }
  // The 4096-byte image cannot fit on the full disk, so the write must fail.
  const std::vector<uint8_t> image(4096, 0xA5);
  const bool written = host.WriteFile(file, image.data(), image.size());
  // The error, the file's content and any leftovers are all read before unmounting. After the
  // unmount the folder shows the empty directory underneath.
  const int error = host.LastFileError();
  const std::string after = ReadAll(file);
  const std::vector<std::string> left = Temporaries(disk);
  ::umount(disk.c_str());
  EXPECT_FALSE(written);
  EXPECT_EQ(FileErrorReason(error), "disk full");
  EXPECT_EQ(after, "the user's settings");
  EXPECT_EQ(left, std::vector<std::string>());
}

TEST(DataFolder, TheRuleAndItsSeedNeverReplaceAUsersImage) {
  const struct {
    const char* name;
    const char* programImage;  // e2.rom beside the program, or nullptr
    bool buildImage;           // share/kelvamqt/e2.rom beside the program (a build folder)
    bool installedImage;       // share/kelvamqt/e2.rom of the installation
    const char* userImage;     // the user's e2.rom already there, or nullptr
    bool named;
    DataFolderKind kind;
    const char* image;  // the e2.rom of the chosen folder afterwards ("" none)
  } cases[] = {
      {"build folder, first start: seeded from the build's factory image", nullptr, true, false, nullptr, false,
       DataFolderKind::Portable, "build factory"},
      {"build folder after a rebuild: the user's e2.rom stays", "the user's panel", true, false, nullptr, false,
       DataFolderKind::Portable, "the user's panel"},
      {"portable copy", "portable", false, false, nullptr, false, DataFolderKind::Portable, "portable"},
      {"installed, first start: seeded from the installed image", nullptr, false, true, nullptr, false,
       DataFolderKind::User, "installed factory"},
      {"installed again: the user's e2.rom stays", nullptr, false, true, "the user's own", false,
       DataFolderKind::User, "the user's own"},
      {"installed without a factory image: no e2.rom", nullptr, false, false, nullptr, false, DataFolderKind::User,
       ""},
      {"--data-dir: nothing seeded", nullptr, true, true, nullptr, true, DataFolderKind::Named, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TestHost host;
    const std::string root = host.Path("");
    // Only prefix/bin/ is passed to the chooser; the test expects InstalledFactoryImagePath to
    // find prefix/share/kelvamqt/e2.rom from it.
    const std::string program = root + "prefix/bin/";
    fs::create_directories(program + "share/kelvamqt");
    fs::create_directories(root + "prefix/share/kelvamqt");
    if (c.programImage) WriteAll(program + "e2.rom", c.programImage);
    if (c.buildImage) WriteAll(program + "share/kelvamqt/e2.rom", "build factory");
    if (c.installedImage) WriteAll(root + "prefix/share/kelvamqt/e2.rom", "installed factory");
    // The user folder is created only when a case puts an image there beforehand.
    const std::string user = root + "home/.local/share/kelvamqt";
    if (c.userImage) {
      fs::create_directories(user);
      WriteAll(user + "/e2.rom", c.userImage);
    }
    DataFolderPlaces places;
    places.named = c.named;
    places.namedFolder = root + "named";
    places.programFolder = program;
    places.userFolder = user;
    places.installedFactoryImage = InstalledFactoryImagePath(program);
    EXPECT_EQ(places.installedFactoryImage, root + "prefix/share/kelvamqt/e2.rom");
    const DataFolderChoice choice = ChooseDataFolder(places);
    EXPECT_EQ(choice.kind, c.kind);
    // The named and user paths gain a trailing '/' here, while the program folder already ends
    // with one.
    const std::string expected = c.kind == DataFolderKind::Named    ? root + "named/"
                                 : c.kind == DataFolderKind::Portable ? program
                                                                      : user + "/";
    EXPECT_EQ(choice.path, expected);
    EXPECT_EQ(ReadAll(choice.path + "e2.rom"), c.image);
    // ReadAll gives "" for a missing file as well, so whether e2.rom exists is checked on its own.
    EXPECT_EQ(fs::exists(choice.path + "e2.rom"), c.image[0] != '\0');
  }
}

TEST(DataFolder, AReadOnlyProgramFolderIsNoDataFolder) {
  // Root writes into read-only folders, so the folder would still look writable and the test would
  // prove nothing.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  testing::TestHost host;
  const std::string program = host.Path("bin/");
  fs::create_directories(program + "share/kelvamqt");
  WriteAll(program + "share/kelvamqt/e2.rom", "build factory");
  ::chmod(program.c_str(), 0555);
  DataFolderPlaces places;
  places.programFolder = program;
  places.userFolder = host.Path("user");
  const DataFolderChoice choice = ChooseDataFolder(places);
  ::chmod(program.c_str(), 0755);
  // The chooser must fall back to the user folder and seed it from the factory image in the
  // program's share/kelvamqt.
  EXPECT_EQ(choice.kind, DataFolderKind::User);
  EXPECT_EQ(ReadAll(host.Path("user/e2.rom")), "build factory");
}

}  // namespace
}  // namespace kelva
