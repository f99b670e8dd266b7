#include "link/panel_transfer.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/little_endian.h"
#include "hardware/host_port.h"
#include "instrument/core/firmware.h"
#include "instrument/core/settings.h"
#include "instrument/core/settings_store.h"
#include "instrument/display/layout.h"
#include "link/link.h"
#include "link/panel_file.h"
#include "text/texts.h"

namespace kelva {

const std::string_view kCompatibleVersions[kCompatibleVersionCount] = {
    "260905X", "010805X", "221005X", "111105X", "070306X", "200306X", "181006X", "150307X", "260607X",
};

PanelTransferState PanelTransfer;

void ResetPanelTransfer() { PanelTransfer = PanelTransferState{}; }

namespace {

constexpr uint8_t kCheckTicks = 50;  // 1.25 s per try
constexpr uint8_t kReadTicks = 50;
constexpr uint8_t kWriteTicks = 100;  // 2.5 s: the instrument writes its E2
constexpr uint16_t kImageVersion = 1;
constexpr uint16_t kImageLengthValue = kE2UsedLength + 3;
// The header and every field: what an image must hold to be applied.
constexpr std::size_t kImageFieldsEnd = kInstrumentHeaderSize + kE2UsedLength;

// Marks a transfer as running for the lifetime of the object.
class TransferScope {
 public:
  TransferScope() : entered_(PanelTransfer.Busy == 0) { PanelTransfer.Busy = 1; }
  ~TransferScope() {
    if (entered_) PanelTransfer.Busy = 0;
  }
  TransferScope(const TransferScope&) = delete;
  TransferScope& operator=(const TransferScope&) = delete;
  bool entered() const { return entered_; }

 private:
  bool entered_;
};

void Status(Tx text) { Host().StatusLine(Text(text)); }

// "<prefix>" + the address in upper-case hexadecimal, at least 3 digits, + "H".
void StatusAddress(Tx prefix, unsigned address) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%03X", address & 0xFFFFu);
  std::string line(Text(prefix));
  line += digits;
  line += Text(Tx::StatusAddressSuffix);
  Host().StatusLine(line);
}

uint8_t BlockSum(const uint8_t* bytes) {
  uint8_t sum = 0;
  for (std::size_t i = 0; i < kTransferBlockSize; ++i) sum = static_cast<uint8_t>(sum + bytes[i]);
  return sum;
}

void SetRequest(uint8_t subType, unsigned address) {
  Link.TxPayload[0] = kTypeRequest;
  Link.TxPayload[1] = subType;
  Link.TxPayload[2] = static_cast<uint8_t>(address & 0xFF);
  Link.TxPayload[3] = static_cast<uint8_t>(address >> 8);
}

}  // namespace

bool ReadBlock(unsigned address, uint8_t* block) {
  int triesLeft = kSendTries;
  while (true) {
    StatusAddress(Tx::StatusRequestingData, address);
    SetRequest(kRequestBlockRead, address);
    triesLeft -= SendPacketTries(4, kLinkAddress, true, kReadTicks, triesLeft);
    if (!Link.ReplyReceived) break;
    const bool good = BlockSum(Link.BlockReply) == Link.BlockReply[kTransferBlockSize];
    Status(good ? Tx::StatusReceivedOk : Tx::StatusReceivedBad);
    if (good) {
      std::memcpy(block, Link.BlockReply, kTransferBlockSize);
      return true;
    }
    if (triesLeft <= 0 || Core.StopRequest) break;
  }
  Status(Tx::StatusDownloadFailed);
  return false;
}

namespace {

// Checks an uploaded image whole before the first field changes, then takes
// fields 7 to 64 (0 to 6 are read past).
bool ApplyInstrumentImage(const std::vector<uint8_t>& image, const std::string& path) {
  if (image.size() >= 2 && ReadLe16(image.data()) != kImageVersion) {
    Host().ShowMessage(Text(Tx::PanelFileBadVersion));
    return false;
  }
  if (image.size() >= 4 && ReadLe16(image.data() + 2) != kImageLengthValue) {
    Host().ShowMessage(Text(Tx::PanelFileBadLength));
    return false;
  }
  if (image.size() < kImageFieldsEnd) {
    ReportFileError(path);
    return false;
  }
  std::size_t at = kInstrumentHeaderSize;
  for (int field = 0; field < kFieldCount; ++field) {
    const uint8_t length = E2FieldTable[field].length;
    if (field >= kFirstPanelField) {
      std::memcpy(SettingsStore.FieldBuffer, image.data() + at, length);
      BufferToField(field);
    }
    at += length;
  }
  // As a loaded panel file: positions are kept on the screen.
  ClampItemLocations();
  return true;
}

}  // namespace

bool CheckInstrument() {
  // One request at a time: another one waits for its reply (View RAM, or a
  // transfer whose wait runs this event).
  if (Link.SendBusy) {
    Host().ShowMessage(Text(Tx::MsgLinkBusy));
    return false;
  }
  Link.TxPayload[0] = kTypeRequest;
  Link.TxPayload[1] = kRequestIdentity;
  const bool lostBefore = Link.LineLost != 0;
  SendPacket(2, kLinkAddress, true, kCheckTicks);
  // A line that went away just now has been reported already.
  if (Link.LineLost && !lostBefore) return false;
  if (!Link.ReplyReceived) {
    Host().ShowMessage(Text(Tx::MsgCannotConnect));
    return false;
  }
  // Texts are compared whole: a length byte beyond the characters sent is
  // not a shorter text.
  const std::string_view tag = std::string_view(IdentityText()).substr(0, 2);
  const ShortString<11>& identity = Link.InstrumentIdentity;
  if (identity.length > identity.capacity() || identity.view().substr(0, 2) != tag) {
    Host().ShowMessage(Text(Tx::MsgIncompatibleInstrument));
    return false;
  }
  const ShortString<7>& version = Link.InstrumentVersion;
  for (std::string_view compatible : kCompatibleVersions)
    if (version.length == compatible.size() && version.view() == compatible) return true;
  Host().ShowMessage(Text(Tx::MsgIncompatibleFirmware));
  return false;
}

namespace {

// A transfer started while another one runs (from an event inside its
// waits) is refused with a word to the user.
bool TransferMayStart(const TransferScope& scope) {
  if (scope.entered()) return true;
  Host().ShowMessage(Text(Tx::MsgLinkBusy));
  return false;
}

}  // namespace

void GetE2FromKelva() {
  TransferScope scope;
  if (!TransferMayStart(scope) || !CheckInstrument()) return;
  HostPort& host = Host();
  host.StatusClear();
  host.StatusShow();

  uint8_t image[kInstrumentImageSize];
  std::size_t received = 0;
  bool failed = false;
  for (unsigned a = 0; a < kE2UsedLength + kInstrumentHeaderSize; a += kTransferBlockSize) {
    if (!ReadBlock(a, image + received)) {
      failed = true;
      break;
    }
    received += kTransferBlockSize;
  }
  // The blocks read go to the upload file, all of them or those up to a
  // failure, replacing the one of the last upload.
  const std::string path = host.ProgramFolder() + kUploadFileName;
  if (!host.WriteFile(path, image, received)) {
    ReportFileError(path);
    return;
  }
  if (failed) return;  // the status window stays open with its lines

  host.StatusHide();
  std::vector<uint8_t> readBack;
  if (!host.ReadFile(path, kInstrumentImageSize, readBack)) {
    ReportFileError(path);
    return;
  }
  if (ApplyInstrumentImage(readBack, path)) FullRedraw();
}

void DownloadPanelToKelva() {
  TransferScope scope;
  if (!TransferMayStart(scope) || !CheckInstrument()) return;
  HostPort& host = Host();
  host.StatusClear();
  host.StatusShow();
  if (!SaveCurrentE2()) return;

  bool failed = false;
  const unsigned first = FieldOffset(kFirstPanelField);
  for (unsigned a = first; a < kE2UsedLength; a += kTransferBlockSize) {
    const uint8_t* bytes = SettingsStore.BuiltImage + a;
    StatusAddress(Tx::StatusProgrammingData, a);
    SetRequest(kRequestBlockWrite, a + kInstrumentHeaderSize);
    Link.TxPayload[4] = kTransferBlockSize;
    std::memcpy(Link.TxPayload + 5, bytes, kTransferBlockSize);
    Link.TxPayload[5 + kTransferBlockSize] = BlockSum(bytes);
    SendPacket(6 + kTransferBlockSize, kLinkAddress, true, kWriteTicks);
    if (!Link.ReplyReceived) {
      Status(Tx::StatusProgramFailed);
      failed = true;
      break;
    }
    Status(Tx::StatusProgrammedOk);
  }
  // The instrument ends the download whatever came before.
  Link.TxPayload[0] = kTypeRequest;
  Link.TxPayload[1] = kRequestEndOfDownload;
  SendPacket(2, kLinkAddress, false, kWriteTicks);
  if (failed)
    Status(Tx::StatusPanelPartlyProgrammed);
  else
    host.StatusHide();
}

}  // namespace kelva
