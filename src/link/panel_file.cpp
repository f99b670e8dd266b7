#include "link/panel_file.h"

#include <cstring>
#include <vector>

#include "common/little_endian.h"
#include "hardware/e2_store.h"
#include "hardware/host_port.h"
#include "instrument/core/settings.h"
#include "instrument/display/layout.h"
#include "shell/forms/main_form.h"
#include "text/texts.h"

namespace kelva {

PanelFileState PanelFile;

void ResetPanelFile() { PanelFile = PanelFileState{}; }

namespace {

constexpr const char* kPanelFileExtension = "pcf";

FileDialogRequest PanelDialog(Tx title, bool mustExist) {
  FileDialogRequest request;
  request.title = Text(title);
  request.filter = Text(Tx::PanelFileFilter);
  request.defaultExtension = kPanelFileExtension;
  request.initialFolder = PanelFile.LastFolder.empty() ? Host().ProgramFolder() : PanelFile.LastFolder;
  request.mustExist = mustExist;
  return request;
}

void RememberFolder(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash != std::string::npos) PanelFile.LastFolder = path.substr(0, slash + 1);
}

bool CheckRunning() {
  if (MainForm.SimulationRunning) return true;
  Host().ShowMessage(Text(Tx::MsgSimulationNotRunning));
  return false;
}

}  // namespace

void BuildPanelFile(uint8_t (&file)[kPanelFileSize]) {
  file[0] = static_cast<uint8_t>(kPanelFileVersion & 0xFF);
  file[1] = static_cast<uint8_t>(kPanelFileVersion >> 8);
  file[2] = static_cast<uint8_t>(kE2UsedLength & 0xFF);
  file[3] = static_cast<uint8_t>(kE2UsedLength >> 8);
  std::size_t at = kPanelFileHeaderSize;
  for (int field = kFirstPanelField; field < kFieldCount; ++field) {
    const uint16_t length = FieldToBuffer(field);
    if (at + length > kPanelFileSize) break;
    std::memcpy(file + at, E2Store.FieldBuffer, length);
    at += length;
  }
}

bool ApplyPanelFile(const uint8_t* data, std::size_t size) {
  // Everything is checked before the first field changes: a panel is taken
  // over whole or not at all.
  if (size >= 2 && ReadLe16(data) != kPanelFileVersion) {
    Host().ShowMessage(Text(Tx::PanelFileBadVersion));
    return false;
  }
  if (size >= kPanelFileHeaderSize && ReadLe16(data + 2) != kE2UsedLength) {
    Host().ShowMessage(Text(Tx::PanelFileBadLength));
    return false;
  }
  if (size < kPanelFileSize) {
    Host().ShowMessage(Text(Tx::PanelFileIncomplete));
    return false;
  }
  std::size_t at = kPanelFileHeaderSize;
  for (int field = kFirstPanelField; field < kFieldCount; ++field) {
    const uint8_t length = E2FieldTable[field].length;
    if (at + length > size) break;
    std::memcpy(E2Store.FieldBuffer, data + at, length);
    BufferToField(field);
    at += length;
  }
  // Positions from a file are kept on the screen as at power-on.
  ClampItemLocations();
  return true;
}

void Savepanellayout1Click() {
  if (!CheckRunning()) return;
  std::string path;
  if (!Host().AskSaveFileName(PanelDialog(Tx::PanelFileSaveTitle, false), path)) return;
  RememberFolder(path);
  uint8_t file[kPanelFileSize];
  BuildPanelFile(file);
  // Written whole or not at all: a failed write leaves an older file as it was.
  if (!Host().WriteFile(path, file, sizeof file)) ReportFileError(path);
}

void Loadpanellayout1Click() {
  if (!CheckRunning()) return;
  std::string path;
  if (!Host().AskOpenFileName(PanelDialog(Tx::PanelFileLoadTitle, true), path)) return;
  RememberFolder(path);
  std::vector<uint8_t> data;
  if (!Host().ReadFile(path, kPanelFileSize, data)) {
    ReportFileError(path);
    return;
  }
  if (ApplyPanelFile(data.data(), data.size())) FullRedraw();
}

}  // namespace kelva
