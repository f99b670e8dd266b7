// Conversions between the program's 8-bit texts and Qt strings. The text
// tables of every edition are single-byte texts, so one byte is one character.
#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "text/texts.h"

namespace kelva {

inline QString ToQString(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string FromQString(const QString& text) { return text.toStdString(); }

// A text of the edition this program was built with.
inline QString QtText(Tx id) { return ToQString(Text(id)); }

}  // namespace kelva
