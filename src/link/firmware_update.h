// The firmware update through the instrument's bootloader, and the firmware
// container read from the program file.
//
// The update window (TForm7) is a memo, a progress bar and two buttons; its
// state lives here and every change goes to the host (HostPort::Update*,
// ControlEnabled), which shows it or traces it. The identity read and the
// update run inside host events (Timer2, the buttons) and pump while they
// wait for the bootloader's replies, so the window stays responsive; the
// bytes arrive through LinkReceive's bootloader machine and Timer3 counts
// the reply time-out down.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "link/firmware_container.h"

namespace kelva {

constexpr uint32_t kUpdatePages = 504;               // pages 0..503; the top 2 KiB are the bootloader's
constexpr uint32_t kPageSize = 256;
constexpr uint32_t kUpdateBytes = kUpdatePages * kPageSize;  // 0x1F800
constexpr uint32_t kLogoEnd = 0x1F7FE;               // the logo ends just below its length word
constexpr int kTimer2IntervalMs = 1000;
constexpr int kTimer3IntervalMs = 5;

// What became of the last look for a container.
enum class ContainerFinding { None, Unpacked, NotFound, TooLong, PastEnd, Unreadable };

struct UpdaterState {
  uint8_t FirmwareImage[kFirmwareImageSize];
  uint8_t DefaultE2Image[kDefaultE2Size];
  uint8_t FirmwarePresent = 0;
  uint8_t FactoryMode = 0;
  uint8_t ScrambleState = 0;
  uint16_t BootTimer = 0;  // 5 ms steps, counted down by Timer3
  uint8_t BootTimedOut = 0;
  uint8_t TimersEnabled = 0;  // Timer2 and Timer3
  uint8_t Running = 0;        // an update runs (inside its button's event)
  uint8_t WindowClosed = 0;   // the window was closed while an update ran
  ContainerFinding Finding = ContainerFinding::None;

  // The window.
  std::vector<std::string> Memo;
  uint32_t GaugeProgress = 0;
  uint32_t GaugeMax = 100;
  uint8_t Button1Enabled = 0;
  uint8_t Button2Enabled = 0;
  uint8_t Button2Visible = 0;
};
extern UpdaterState Updater;

// Program start: buffers 0xFF, window as designed, timers off.
void ResetUpdater();

// Reads the program file and unpacks its container: at start the last one
// (`atStart`), for an update the first. A container whose lengths exceed
// the buffers or run past the end of the file is never unpacked; Finding
// says why. True when one was unpacked.
bool FindContainer(bool atStart);

// The window's creation: "Full program" shown with the marker file.
void Form7FormCreate();
// "Upgrade/change Kelva firmware".
void UpgradechangeKelvafirmware1Click();
void Timer2Timer();
void Timer3Timer();
// The identity read.
void GetSerial();
// The window is closed: the link goes back to framed packets, unless an
// update runs (then when it ends).
void Form7FormClose();
// "Update now" and "Full program" (which also writes the settings image).
void Form7Button1Click();
void Form7Button2Click();

// One memo line.
void UpdateStatusLine(std::string_view text);

// The scrambler of the bootloader data.
void SeedScrambler();
uint8_t ScrambleByte(uint8_t b);

}  // namespace kelva
