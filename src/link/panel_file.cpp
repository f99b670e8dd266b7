/*
 * Saves the panel fields of the settings into a fixed-size file and loads them back, one field at
 * a time through SettingsStore.FieldBuffer. BuildPanelFile writes the version and image length,
 * then copies each field out of the buffer after FieldToBuffer. ApplyPanelFile checks those two
 * values and copies each field into the buffer before BufferToField, in the same field order.
 */
#include "link/panel_file.h"

#include <cstring>

#include "common/little_endian.h"
#include "hardware/e2_store.h"
#include "hardware/host_port.h"
#include "instrument/core/settings.h"
#include "instrument/core/settings_store.h"
#include "instrument/display/layout.h"
#include "text/texts.h"

namespace kelva {

PanelFileState PanelFile;

void ResetPanelFile() { PanelFile = PanelFileState{}; }

void BuildPanelFile(uint8_t (&file)[kPanelFileSize]) {
  WriteLe16(file, kPanelFileVersion);
  WriteLe16(file + 2, kE2UsedLength);
  std::size_t at = kPanelFileHeaderSize;
  for (int field = kFirstPanelField; field < kFieldCount; ++field) {
    const uint16_t length = FieldToBuffer(field);
    // A field that would run past the 567 bytes ends the copy, leaving the later bytes as the
    // caller's array had them.
    if (at + length > kPanelFileSize) break;
    std::memcpy(file + at, SettingsStore.FieldBuffer, length);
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
    std::memcpy(SettingsStore.FieldBuffer, data + at, length);
    BufferToField(field);
    at += length;
  }
  // Positions from a file are kept on the screen as at power-on.
  ClampItemLocations();
  return true;
}

}  // namespace kelva
