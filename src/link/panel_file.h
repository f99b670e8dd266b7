// Panel configuration files (".pcf"): the panel part of the settings, fields
// 7 to 64, saved from and loaded into the running instrument's working
// variables. The sensor calibration fields 0 to 6 belong to one particular
// instrument and are never written to or taken from a file.
//
// File layout, little-endian: format version (1), the length value of the
// whole settings image (573), then the bytes of fields 7 to 64 in field
// order, 567 bytes in all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kelva {

constexpr uint16_t kPanelFileVersion = 1;
constexpr int kFirstPanelField = 7;
constexpr std::size_t kPanelFileHeaderSize = 4;
constexpr std::size_t kPanelFileSize = 567;

struct PanelFileState {
  // The folder of the panel file chosen last in this run, where both file
  // dialogs start; empty until then (they start in the program folder).
  std::string LastFolder;
};
extern PanelFileState PanelFile;

void ResetPanelFile();

// The panel file of the current working variables.
void BuildPanelFile(uint8_t (&file)[kPanelFileSize]);

// Checks a whole panel file and, only when it is sound, takes fields 7 to 64
// into the working variables. Returns false after telling the user why; the
// working variables are then unchanged.
bool ApplyPanelFile(const uint8_t* data, std::size_t size);

}  // namespace kelva
