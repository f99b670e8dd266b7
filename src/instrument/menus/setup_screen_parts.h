// Pieces the setup screens share: the page question, the default layout
// confirmation, the sender reading texts of the raw data display and the
// screens the technical menu opens.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/short_string.h"

namespace kelva {

// Asks for the page to change: true with page 1 or 2 after + or -, false
// after any other key.
bool AskTargetPage(int& page);
// Explains what installing a default primary flight layout does; true when
// the answer is +.
bool ConfirmDefaultPanel(std::string_view name);
// The layout script of a default primary flight layout (kLayoutVfr,
// kLayoutIfr, kLayoutBlank): an entry for every flight item and every label.
const uint8_t* DefaultLayoutScript(int layout);

// A raw sender reading and its voltage at a 5-volt full scale, e.g.
// " 2048 2.50V" (at most 11 characters).
Text40 FormatSenderVolts(uint16_t reading);
// A hint for readings at the ends of the range, else 20 blanks.
std::string_view SenderDiagnosis(uint16_t reading);

// Screens of the technical menu.
void ShowAdcData();
void ShowEngineUnitData();
// Empties the flight log and zeroes the fuel totals and the engine time;
// keeps every setting.
void FactoryClear();

}  // namespace kelva
