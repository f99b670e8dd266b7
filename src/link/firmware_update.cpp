#include "link/firmware_update.h"

#include <cstdio>
#include <cstring>

#include "hardware/display.h"
#include "hardware/host_port.h"
#include "instrument/core/firmware.h"
#include "link/link.h"
#include "text/texts.h"

namespace kelva {

UpdaterState Updater;

namespace {

constexpr const char* kButton1 = "TForm7.Button1";
constexpr const char* kButton2 = "TForm7.Button2";

constexpr Tx kHelpLines[] = {Tx::UpdateHelp1,  Tx::UpdateHelp2,  Tx::UpdateHelp3,  Tx::UpdateHelp4,
                             Tx::UpdateHelp5,  Tx::UpdateHelp6,  Tx::UpdateHelp7,  Tx::UpdateHelp8,
                             Tx::UpdateHelp9,  Tx::UpdateHelp10, Tx::UpdateHelp11, Tx::UpdateHelp12,
                             Tx::UpdateHelp13, Tx::UpdateHelp14, Tx::UpdateHelp15};

void MemoClear() {
  Updater.Memo.clear();
  Host().UpdateMemoClear();
}

void Line(Tx text) { UpdateStatusLine(Text(text)); }

void SetProgress(uint32_t value, uint32_t max) {
  if (value == Updater.GaugeProgress && max == Updater.GaugeMax) return;
  Updater.GaugeProgress = value;
  Updater.GaugeMax = max;
  Host().UpdateProgress(value, max);
}

void SetButton(uint8_t& flag, const char* control, bool enabled) {
  if (flag == (enabled ? 1 : 0)) return;
  flag = enabled ? 1 : 0;
  Host().ControlEnabled(control, enabled);
}

void SetTimers(bool enabled) {
  Updater.TimersEnabled = enabled ? 1 : 0;
  Host().SetUpdateTimers(enabled);
}

// Pumps until the command's reply is complete or BootTimer ran out; true
// when every awaited byte came. The program's close ends the wait too.
bool AwaitReply() {
  while (Link.BootExpected > 0 && !Updater.BootTimedOut) {
    if (Core.StopRequest) return false;
    Host().PumpMessagesIdle();
  }
  return Link.BootExpected == 0;
}

void StartReply(uint16_t expected, uint16_t timer) {
  Link.BootIndex = 0;
  Link.BootExpected = expected;
  Updater.BootTimer = timer;
  Updater.BootTimedOut = 0;
}

// The last byte that came back is a carriage return.
bool LastByteIsReturn() {
  return Link.BootIndex > 0 && Link.BootIndex <= kBootReplySize && Link.BootReply[Link.BootIndex - 1] == 13;
}

void EndUpdate() {
  Link.BootState = 0;
  SetButton(Updater.Button1Enabled, kButton1, false);
  SetButton(Updater.Button2Enabled, kButton2, false);
  SetTimers(false);
}

void PutLogo() {
  const uint16_t length = Lcd.LogoLength;
  const uint8_t* logo = Lcd.LogoLoaded ? Lcd.LogoBuffer : BuiltInLogo;
  // A logo longer than the room below the length word never reaches into
  // the pages before it further than the image allows.
  const uint32_t n = length <= kLogoEnd ? length : kLogoEnd;
  std::memcpy(Updater.FirmwareImage + (kLogoEnd - n), logo, n);
  Updater.FirmwareImage[kLogoEnd] = static_cast<uint8_t>(length & 0xFF);
  Updater.FirmwareImage[kLogoEnd + 1] = static_cast<uint8_t>(length >> 8);
}

// The firmware ends (its last byte that is not 0xFF) below where the logo
// starts; otherwise a line names both lengths.
bool LogoFits() {
  const uint32_t length = Lcd.LogoLength <= kLogoEnd ? Lcd.LogoLength : kLogoEnd;
  const uint32_t logoStart = kLogoEnd - length;
  uint32_t firmwareEnd = kUpdateBytes;
  while (firmwareEnd > 0 && Updater.FirmwareImage[firmwareEnd - 1] == 0xFF) --firmwareEnd;
  if (firmwareEnd <= logoStart) return true;
  std::string text(Text(Tx::UpdateLogoOverlapLogo));
  text += std::to_string(Lcd.LogoLength);
  text += Text(Tx::UpdateLogoOverlapFirmware);
  text += std::to_string(firmwareEnd);
  text += Text(Tx::UpdateLogoOverlapEnd);
  UpdateStatusLine(text);
  return false;
}

void PutIdentity() {
  const ShortString<11>& id = Link.InstrumentIdentity;
  for (uint32_t i = 0; i <= 256; ++i) {
    if (Updater.FirmwareImage[i] != 'Q' || Updater.FirmwareImage[i + 1] != 'T') continue;
    for (uint32_t k = 0; k < 9; ++k) Updater.FirmwareImage[i + 2 + k] = static_cast<uint8_t>(id.chars[2 + k]);
  }
}

// The line naming a damaged container (MsgNoFirmwareSupport: none).
Tx FindingText() {
  switch (Updater.Finding) {
    case ContainerFinding::TooLong:
      return Tx::UpdateContainerTooLong;
    case ContainerFinding::PastEnd:
      return Tx::UpdateContainerPastEnd;
    case ContainerFinding::Unreadable:
      return Tx::UpdateContainerUnreadable;
    default:
      return Tx::MsgNoFirmwareSupport;
  }
}

void ReportFinding() {
  const Tx damage = FindingText();
  if (damage != Tx::MsgNoFirmwareSupport) Line(damage);
}

// The link back in its normal state: framed packets, no bootloader timers.
void LeaveBootMode() {
  SetTimers(false);
  Link.BootMode = 0;
  Link.BootState = 0;
  ResetLinkReceiver();
}

// Marks the update as running for the lifetime of the object; a window
// closed meanwhile gives the link back when the update ends.
class RunningUpdate {
 public:
  RunningUpdate() { Updater.Running = 1; }
  ~RunningUpdate() {
    Updater.Running = 0;
    if (Updater.WindowClosed) LeaveBootMode();
    Updater.WindowClosed = 0;
  }
  RunningUpdate(const RunningUpdate&) = delete;
  RunningUpdate& operator=(const RunningUpdate&) = delete;
};

// A failed update: the bootloader is left where it stopped and announces
// itself again only after power-on.
void FailUpdate(Tx line) {
  Line(line);
  Line(Tx::UpdateRetryPowerCycle);
  EndUpdate();
}

void Update() {
  if (Updater.Running) return;
  RunningUpdate running;
  SetButton(Updater.Button1Enabled, kButton1, false);
  MemoClear();
  if (Link.BootState < 6) {
    Line(Tx::UpdateBootloaderNotActive);
    return;
  }
  // 3. The code data.
  if (!FindContainer(false)) {
    ReportFinding();
    FailUpdate(Tx::UpdateNoCodeData);
    return;
  }
  // 4, 5. The logo and the instrument's own identity go into the image. A
  // firmware that reaches into the logo's place is refused before anything
  // is erased: the logo would overwrite its end.
  if (!LogoFits()) {
    Line(Tx::UpdateRetryPowerCycle);
    EndUpdate();
    return;
  }
  PutLogo();
  PutIdentity();

  // 6. Chip identification.
  Line(Tx::UpdateChipAttempt);
  StartReply(5, 500);
  SendByte('s');
  if (!AwaitReply()) {
    FailUpdate(Tx::UpdateChipFailed);
    return;
  }
  {
    char text[32];
    std::snprintf(text, sizeof text, "%s%02X/%02X/%02X/%02X", std::string(Text(Tx::UpdateChipIdPrefix)).c_str(),
                  Link.BootReply[1], Link.BootReply[2], Link.BootReply[3], Link.BootReply[4]);
    UpdateStatusLine(text);
  }
  if (Link.BootReply[1] != 0x1E || Link.BootReply[2] != 0x97 || Link.BootReply[3] != 0x02) {
    FailUpdate(Tx::UpdateChipIncorrect);
    return;
  }
  Line(Tx::UpdateChipCorrect);

  // 7. Erase.
  Line(Tx::UpdateErasing);
  StartReply(2, 500);
  SendByte('e');
  if (!AwaitReply()) {
    FailUpdate(Tx::UpdateEraseFailed);
    return;
  }
  if (Link.BootReply[1] != 13) {
    FailUpdate(Tx::UpdateInvalidResponse);
    return;
  }
  Line(Tx::UpdateErased);

  // 8. The firmware, page by page; pages of 0xFF only are not sent.
  Line(Tx::UpdateSending);
  SetProgress(0, kUpdateBytes);
  for (uint32_t page = 0; page < kUpdatePages; ++page) {
    const uint8_t* data = Updater.FirmwareImage + page * kPageSize;
    bool blank = true;
    for (uint32_t k = 0; k < kPageSize && blank; ++k) blank = data[k] == 0xFF;
    if (!blank) {
      StartReply(260, 200);
      const uint32_t word = page * 128;
      SendByte('W');
      SendByte(static_cast<uint8_t>(word >> 8));
      SendByte(static_cast<uint8_t>(word & 0xFF));
      SeedScrambler();
      for (uint32_t k = 0; k < kPageSize; ++k) {
        SendByte(ScrambleByte(data[k]));
        if (k % 2 == 1) Host().PumpMessages();
      }
      Updater.BootTimer = 200;
      Updater.BootTimedOut = 0;
      AwaitReply();
      if (!LastByteIsReturn()) {
        FailUpdate(Tx::UpdateWriteFailed);
        return;
      }
    }
    SetProgress(page * kPageSize, kUpdateBytes);
  }

  // 9. The factory settings, byte by byte, with "Full program" only.
  if (Updater.FactoryMode) {
    Line(Tx::UpdateProgrammingSettings);
    SetProgress(0, kDefaultE2Size);
    for (uint32_t a = 0; a < kDefaultE2Size; ++a) {
      StartReply(5, 200);
      SendByte('D');
      SendByte(static_cast<uint8_t>(a >> 8));
      SendByte(static_cast<uint8_t>(a & 0xFF));
      SendByte(Updater.DefaultE2Image[a]);
      AwaitReply();
      if (!LastByteIsReturn()) {
        FailUpdate(Tx::UpdateE2WriteFailed);
        return;
      }
      if (a % 16 == 0) SetProgress(a, kDefaultE2Size);
    }
    Line(Tx::UpdateSettingsDone);
  }

  // 10, 11.
  SetProgress(Updater.GaugeMax, Updater.GaugeMax);
  Line(Tx::UpdateDone1);
  Line(Tx::UpdateDone2);
  Line(Tx::UpdateDone3);
  Line(Tx::UpdateDone4);
  Line(Tx::UpdateDone5);
  EndUpdate();
}

}  // namespace

void ResetUpdater() {
  Updater.FirmwarePresent = 0;
  Updater.FactoryMode = 0;
  Updater.ScrambleState = 0;
  Updater.BootTimer = 0;
  Updater.BootTimedOut = 0;
  Updater.TimersEnabled = 0;
  Updater.Finding = ContainerFinding::None;
  std::memset(Updater.FirmwareImage, 0xFF, sizeof Updater.FirmwareImage);
  std::memset(Updater.DefaultE2Image, 0xFF, sizeof Updater.DefaultE2Image);
  Updater.Memo.clear();
  for (Tx line : kHelpLines) Updater.Memo.emplace_back(Text(line));
  Updater.GaugeProgress = 0;
  Updater.GaugeMax = 100;
  Updater.Button1Enabled = 0;
  Updater.Button2Enabled = 0;
  Updater.Button2Visible = 0;
}

bool FindContainer(bool atStart) {
  std::memset(Updater.FirmwareImage, 0xFF, sizeof Updater.FirmwareImage);
  if (atStart) std::memset(Updater.DefaultE2Image, 0xFF, sizeof Updater.DefaultE2Image);
  const std::string path = Host().ProgramFile();
  uint64_t size = 0;
  std::vector<ContainerInfo> found;
  const FileReader read = [&path](uint64_t offset, uint8_t* out, std::size_t n) {
    return Host().ReadFileAt(path, offset, out, n);
  };
  if (path.empty() || !Host().FileSize(path, size) || !ListContainers(read, size, found)) {
    Updater.Finding = ContainerFinding::Unreadable;
    return false;
  }
  if (found.empty()) {
    Updater.Finding = ContainerFinding::NotFound;
    return false;
  }
  const ContainerInfo& info = atStart ? found.back() : found.front();
  if (!info.headerComplete) {
    Updater.Finding = ContainerFinding::PastEnd;
    return false;
  }
  if (info.firmwareLength > kFirmwareImageSize || info.settingsLength > kDefaultE2Size) {
    Updater.Finding = ContainerFinding::TooLong;
    return false;
  }
  if (!info.fits) {
    Updater.Finding = ContainerFinding::PastEnd;
    return false;
  }
  // Unpacked into scratch first, so that a read failure leaves nothing half
  // copied.
  std::vector<uint8_t> firmware(kFirmwareImageSize, 0xFF);
  std::vector<uint8_t> settings(kDefaultE2Size, 0xFF);
  if (!UnpackContainer(read, info, firmware.data(), settings.data())) {
    Updater.Finding = ContainerFinding::Unreadable;
    return false;
  }
  std::memcpy(Updater.FirmwareImage, firmware.data(), info.firmwareLength);
  std::memcpy(Updater.DefaultE2Image, settings.data(), info.settingsLength);
  Updater.FirmwarePresent = 1;
  Updater.Finding = ContainerFinding::Unpacked;
  return true;
}

void Form7FormCreate() {
  Updater.Memo.clear();
  for (Tx line : kHelpLines) Updater.Memo.emplace_back(Text(line));
  if (Host().FileExists(Host().ProgramFolder() + "KMRTVW.Q57")) {
    Updater.Button2Visible = 1;
    Host().ControlVisible(kButton2, true);
  }
}

void UpgradechangeKelvafirmware1Click() {
  if (!Updater.FirmwarePresent) {
    // A container that is there but damaged is named, not only missed.
    std::string text(Text(Tx::MsgNoFirmwareSupport));
    const Tx damage = FindingText();
    if (damage != Tx::MsgNoFirmwareSupport) {
      text += '\n';
      text += Text(damage);
    }
    Host().ShowMessage(text);
    return;
  }
  SetTimers(true);
  Link.BootMode = 1;
  Link.BootState = 0;
  Host().ShowWindow(HostWindow::FirmwareUpdate);
}

void Timer3Timer() {
  if (Link.BootState == 4) Link.BootState = 5;
  if (Updater.BootTimer > 0) {
    --Updater.BootTimer;
    if (Updater.BootTimer == 0) Updater.BootTimedOut = 1;
  }
}

void Timer2Timer() {
  if (Link.BootState != 5) return;
  Link.BootState = 6;
  GetSerial();
}

constexpr int kIdentityLength = 11;  // the tag and nine digits

void GetSerial() {
  MemoClear();
  Updater.FactoryMode = 0;
  StartReply(259, 500);
  SendByte('R');
  SendByte(0);
  SendByte(0);
  if (!AwaitReply()) {
    Line(Tx::UpdateCannotRead);
    return;
  }
  uint8_t* block = Link.BootReply + 3;
  SeedScrambler();
  for (int k = 0; k < 256; ++k) block[k] = ScrambleByte(block[k]);
  for (int k = 0; k < 256; k += 2) {
    const uint8_t b = block[k];
    block[k] = block[k + 1];
    block[k + 1] = b;
  }
  for (int i = 0; i <= 251; ++i) {
    if (block[i] != 'Q' || block[i + 1] != 'T') continue;
    // A tag too near the block's end has no whole serial number after it:
    // what follows in the reply buffer is not the instrument's, and would
    // be written into the firmware.
    if (i + kIdentityLength > 256) {
      Line(Tx::UpdateSerialCut);
      return;
    }
    Link.InstrumentIdentity.length = 11;
    std::memcpy(Link.InstrumentIdentity.chars, block + i, 11);
    SetButton(Updater.Button1Enabled, kButton1, true);
    SetButton(Updater.Button2Enabled, kButton2, true);
    MemoClear();
    Line(Tx::UpdateReady);
    std::string text(Text(Tx::UpdateSerialNumber));
    text += Link.InstrumentIdentity.view();
    UpdateStatusLine(text);
    return;
  }
}

void Form7FormClose() {
  if (Updater.Running) {
    Updater.WindowClosed = 1;
    return;
  }
  LeaveBootMode();
}

void Form7Button1Click() { Update(); }

void Form7Button2Click() {
  Updater.FactoryMode = 1;
  Update();
}

void UpdateStatusLine(std::string_view text) {
  Updater.Memo.emplace_back(text);
  Host().UpdateMemoLine(text);
}

void SeedScrambler() { Updater.ScrambleState = kScramblerSeed; }

uint8_t ScrambleByte(uint8_t b) { return ScrambleWith(Updater.ScrambleState, b); }

}  // namespace kelva
