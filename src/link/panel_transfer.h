// Panel transfer with a real instrument over the link: reading its settings
// image into the running simulation (upload) and writing the simulation's
// settings into it (download). Only the panel, fields 7 to 64, is ever taken
// over; the calibration fields 0 to 6 belong to one instrument and stay on
// their side in both directions.
//
// The instrument holds the 65 fields behind a 4-byte header (version 1, the
// length value 576), so instrument address = image offset + 4. Blocks of 16
// bytes travel with their 8-bit sum. Progress goes to the status window, one
// line per step; failures that end a transfer before it starts are message
// boxes. The caller has checked that the simulated instrument runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kelva {

// Firmware versions whose settings layout this program shares.
constexpr int kCompatibleVersionCount = 9;
extern const std::string_view kCompatibleVersions[kCompatibleVersionCount];

// The instrument's settings image: header, fields, 0xFF up to whole blocks.
constexpr std::size_t kInstrumentImageSize = 592;
constexpr uint16_t kInstrumentHeaderSize = 4;
constexpr std::size_t kTransferBlockSize = 16;

// Files in the data folder: the blocks read by an upload, and the image a
// download sends.
constexpr const char* kUploadFileName = "E2DataDownload.bin";
constexpr const char* kDownloadFileName = "CurrentE2.bin";

struct PanelTransferState {
  uint8_t Busy = 0;  // a transfer runs (events inside its waits start none)
};
extern PanelTransferState PanelTransfer;

void ResetPanelTransfer();

// Asks the instrument for its identity and firmware version; true when one
// answered whose tag is this instrument's and whose version is compatible,
// otherwise the user is told why.
bool CheckInstrument();

// One block of the instrument's E2 at `address` into `block` (16 bytes),
// with a status line per request and answer: a block whose sum is wrong is
// asked for again within the five tries of one request. False after the
// failure line.
bool ReadBlock(unsigned address, uint8_t* block);

// Upload: reads the instrument's image block by block into the upload file
// and, when every block arrived good, takes fields 7 to 64 into the working
// variables and redraws. Nothing is applied after any failure.
void GetE2FromKelva();

// Download: writes fields 7 to 64 of the current working variables (and the
// erased bytes after them) block by block into the instrument, then ends the
// download there.
void DownloadPanelToKelva();

}  // namespace kelva
