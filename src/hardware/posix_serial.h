// One serial line on a POSIX terminal device (a serial port, a USB-serial
// bridge's tty, or a pseudo-terminal): 19200 baud, 8 data bits, no parity,
// 1 stop bit, no flow control, raw bytes, never blocking. Used by hosts
// without a toolkit of their own (the headless runner, tests, benchmarks).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <termios.h>

namespace kelva {

class PosixSerialLine {
 public:
  PosixSerialLine() = default;
  ~PosixSerialLine() { Close(); }
  PosixSerialLine(const PosixSerialLine&) = delete;
  PosixSerialLine& operator=(const PosixSerialLine&) = delete;

  // False when the device cannot be opened or is not a terminal. The
  // terminal's settings are kept and put back by Close: a terminal lent to
  // the link is left as it was found.
  bool Open(const std::string& device);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  // The line went away (hang-up, device removed); it stays failed until
  // closed.
  bool Failed() const { return failed_; }
  int Fd() const { return fd_; }
  // Why the last Open failed: the system's error number (ENOTTY for a
  // device that is no terminal).
  int OpenError() const { return openError_; }

  // Writes all bytes, waiting for the driver to take them (at most a few
  // seconds); false when the line is closed or failed.
  bool Write(const uint8_t* data, std::size_t size);
  // Received bytes waiting; -1 when the line is closed or failed.
  long Waiting();
  // Takes up to `max` waiting bytes; -1 when the line is closed or failed.
  long Read(uint8_t* data, std::size_t max);

 private:
  int fd_ = -1;
  bool failed_ = false;
  int openError_ = 0;
  termios found_{};  // the terminal's settings before Open
};

// Puts an open terminal into the line format above; false when it is not a
// terminal.
bool SetSerialLineFormat(int fd);

// The /dev path of the first tty (in name order) under `ttyClassFolder`
// (normally /sys/class/tty) whose USB device has the vendor id `vendorId`;
// "" when there is none.
std::string FindUsbSerialTty(uint16_t vendorId, const std::string& ttyClassFolder = "/sys/class/tty");

}  // namespace kelva
