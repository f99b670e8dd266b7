// The POSIX serial line of the headless host on a pseudo-terminal, and the
// search for a USB-serial bridge's tty by vendor id in a sysfs-like tree.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <termios.h>
#include <unistd.h>

#include "hardware/posix_serial.h"

namespace kelva {
namespace {

namespace fs = std::filesystem;

// Creates a unique folder under /tmp from the pattern (mkdtemp replaces the X characters in place)
// and removes it with all its contents when the object goes. The error_code overload keeps the
// destructor from throwing.
class TempFolder {
 public:
  TempFolder() {
    char pattern[] = "/tmp/kelva-serial-XXXXXX";
    path_ = ::mkdtemp(pattern);
  }
  ~TempFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  fs::path operator/(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

TEST(PosixSerial, OnlyTerminalsOpenAndAHangUpFailsTheLine) {
  TempFolder folder;
  std::ofstream(folder / "plain-file") << "not a terminal";
  PosixSerialLine line;
  EXPECT_FALSE(line.Open((folder / "plain-file").string()));
  EXPECT_FALSE(line.Open((folder / "missing").string()));
  EXPECT_FALSE(line.IsOpen());
  // Waiting answers -1 while no line is open.
  EXPECT_EQ(line.Waiting(), -1);

  // Makes a pseudo-terminal pair: grantpt and unlockpt must succeed before the slave named by
  // ptsname can be opened. The line opens that slave as if it were a serial port.
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  ASSERT_TRUE(line.Open(::ptsname(master)));
  EXPECT_EQ(line.Waiting(), 0);
  const uint8_t request[3] = {0x82, 0xE1, 0x0D};  // raw: no line-ending translation
  ASSERT_TRUE(line.Write(request, sizeof request));
  uint8_t got[8] = {};
  // The master receives all three bytes with 0x0D unchanged, which a terminal that translates line
  // endings would not give.
  ASSERT_EQ(::read(master, got, sizeof got), 3);
  EXPECT_EQ(got[2], 0x0D);
  // 0x11 and 0x13 are XON and XOFF. With software flow control on, the terminal would swallow
  // them.
  const uint8_t reply[2] = {0x11, 0x13};  // no software flow control either
  ASSERT_EQ(::write(master, reply, 2), 2);
  long waiting = 0;
  // The bytes pass through the pty asynchronously, so Waiting is polled for up to about a second.
  for (int i = 0; i < 1000 && waiting == 0; ++i) {
    waiting = line.Waiting();
    ::usleep(1000);
  }
  EXPECT_EQ(waiting, 2);
  EXPECT_EQ(line.Read(got, sizeof got), 2);
  EXPECT_EQ(got[0], 0x11);

  // The far end goes away.
  ::close(master);
  // Closing the master hangs up the slave. The line then reports -1, remembers the failure and
  // refuses further writes.
  EXPECT_EQ(line.Waiting(), -1);
  EXPECT_TRUE(line.Failed());
  EXPECT_FALSE(line.Write(request, 1));
}

TEST(PosixSerial, ATerminalIsLeftAsItWasFound) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  // device names the slave. A second descriptor opened on it below plays the user whose settings
  // must survive.
  const std::string device = ::ptsname(master);
  // Someone's terminal: line editing and echo on, 9600 baud.
  const int user = ::open(device.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(user, 0);
  termios before{};
  ASSERT_EQ(::tcgetattr(user, &before), 0);
  before.c_lflag |= ICANON | ECHO;
  ::cfsetispeed(&before, B9600);
  ::cfsetospeed(&before, B9600);
  ASSERT_EQ(::tcsetattr(user, TCSANOW, &before), 0);
  // Read back so that before holds what the driver kept, not what was asked for.
  ASSERT_EQ(::tcgetattr(user, &before), 0);

  PosixSerialLine line;
  ASSERT_TRUE(line.Open(device));
  termios during{};
  ASSERT_EQ(::tcgetattr(user, &during), 0);
  // While the line is open, the terminal is in non-canonical mode without echo, at 19200 baud.
  EXPECT_EQ(during.c_lflag & (ICANON | ECHO), 0u);
  EXPECT_EQ(::cfgetospeed(&during), speed_t{B19200});
  line.Close();
  termios after{};
  ASSERT_EQ(::tcgetattr(user, &after), 0);
  // Close must restore every flag word and the old 9600 speed.
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  EXPECT_EQ(after.c_cflag, before.c_cflag);
  EXPECT_EQ(::cfgetospeed(&after), speed_t{B9600});
  ::close(user);
  ::close(master);
}

TEST(PosixSerial, TheBridgeIsFoundByItsVendorId) {
  TempFolder sys;
  // ttyUSB0 on an interface of USB device 1-1 (vendor 10c4), ttyACM0 on one
  // of 1-2 (vendor 2341), ttyS0 on no USB device.
  const struct {
    const char* tty;
    const char* device;  // relative to devices/
    // The USB device folder that holds idVendor, one or two levels above the tty. It is null for
    // ttyS0, which has none.
    const char* vendorFolder;
    const char* vendor;
  } ttys[] = {
      {"ttyUSB0", "1-1/1-1:1.0/ttyUSB0", "1-1", "10c4\n"},
      {"ttyACM0", "1-2/1-2:1.0/tty/ttyACM0", "1-2", "2341\n"},
      {"ttyS0", "serial8250/tty/ttyS0", nullptr, nullptr},
  };
  // For each tty this creates the device folder, a class entry, and a device symlink from the
  // class entry into devices/.
  for (const auto& t : ttys) {
    fs::create_directories(sys / "devices" / t.device);
    fs::create_directories(sys / "class" / t.tty);
    fs::create_directory_symlink(sys / "devices" / t.device, sys / "class" / t.tty / "device");
    if (t.vendorFolder) std::ofstream(sys / "devices" / t.vendorFolder / "idVendor") << t.vendor;
  }
  const std::string classFolder = (sys / "class").string();
  // The expected result is the tty's name under /dev. An unknown vendor or a missing class folder
  // gives an empty string.
  EXPECT_EQ(FindUsbSerialTty(0x10C4, classFolder), "/dev/ttyUSB0");
  EXPECT_EQ(FindUsbSerialTty(0x2341, classFolder), "/dev/ttyACM0");
  EXPECT_EQ(FindUsbSerialTty(0x0403, classFolder), "");
  EXPECT_EQ(FindUsbSerialTty(0x10C4, (sys / "nothing").string()), "");
}

}  // namespace
}  // namespace kelva
