/*
 * Builds the Pascal source text of the firmware's constant tables from the layout held in Cfg,
 * each table appended piece by piece to one output string in the order of the calls. The page
 * tables first add up how many values their entries will hold, so that the array bound written in
 * the header matches the bytes that follow it. A table's name comes from the chosen file name and
 * is checked against Pascal identifier rules and a list of taken words, compared without regard to
 * case.
 */
#include "devtools/source_tables.h"

#include <cctype>
#include <cstdint>

#include "instrument/core/settings.h"

namespace kelva {
namespace {

constexpr const char* kLineEnd = "\r\n";
constexpr int kEntriesPerLine = 10;

// Engine monitor settings: fields 41..53, 24 bytes, written 8, 7 and 9 to a
// line.
constexpr int kFirstEngineField = 41;
// The line sizes 8, 7 and 9 add up to 24, so the three lines write every settings byte exactly
// once.
constexpr int kLastEngineField = 53;
constexpr int kEngineSettingsSize = 24;
constexpr int kEngineLineSizes[] = {8, 7, 9};

// The order of these lists is the order of the entries in the tables; the 11 and 28 items match
// the counts written before them.
constexpr uint8_t kEmsItems[] = {3, 4, 5, 9, 10, 11, 12, 6, 7, 8, 13};
constexpr uint8_t kFlightItems[] = {0, 1, 2, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,
                                    25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38};
// The labels are items 49..68; ItemEntry numbers them 0..19 by subtracting this base.
constexpr uint8_t kFirstLabel = 49;
constexpr int kLabelCount = 20;

// Each option byte holds page 1's variant in its low nibble and page 2's in its high nibble, and
// these bits are the shown flags within them.
constexpr uint8_t kShownOnPage1 = 0x01;
constexpr uint8_t kShownOnPage2 = 0x10;

void Line(std::string& out, std::string_view text) {
  out += text;
  out += kLineEnd;
}

// For example, 0x3C becomes "$3C".
void Hex2(std::string& out, uint8_t value) {
  static const char kDigits[] = "0123456789ABCDEF";
  out += '$';
  out += kDigits[value >> 4];
  out += kDigits[value & 0x0F];
}

// One table block: `header`, the 79 entries ten to a line with a comma after
// every entry but the last, then ");".
template <typename Entry>
void Block(std::string& out, std::string_view header, Entry entry) {
  // With 79 entries, a line ends after entries 10, 20, ..., 70 and after 79, so the last line
  // holds nine entries and has no trailing comma.
  Line(out, header);
  for (int i = 0; i < kNumberOfItems; ++i) {
    entry(out, i);
    if (i + 1 < kNumberOfItems) out += ',';
    if ((i + 1) % kEntriesPerLine == 0 || i + 1 == kNumberOfItems) out += kLineEnd;
  }
  Line(out, ");");
}

void LocationBlock(std::string& out, std::string_view prefix, const char* table, const TItemLocation* locations) {
  std::string header(prefix);
  header += table;
  header += ": array[0..NumberOfItems-1] of TItemLocation = (";
  Block(out, header, [locations](std::string& o, int i) {
    // An entry reads, for example, "(X:12;Y:34)".
    o += "(X:" + std::to_string(locations[i].X) + ";Y:" + std::to_string(locations[i].Y) + ")";
  });
}

bool ShownOn(uint8_t item, int page) {
  // Any page other than 1 is treated as page 2.
  return (Cfg.E2ItemOptions[item] & (page == 1 ? kShownOnPage1 : kShownOnPage2)) != 0;
}

// Values an item entry holds: 2, or 4 when the item is shown on the page.
int EntryValues(uint8_t item, int page) { return ShownOn(item, page) ? 4 : 2; }

// "n,0," for an item not shown on the page, else "n,$VV,x,y," with the
// page's variant nibble (shown flag included) and location; n = item - base.
void ItemEntry(std::string& out, uint8_t item, uint8_t base, int page) {
  // For example, item 5 with options 0x13 gives "5,$03,x,y," on page 1 and "5,$01,x,y," on page 2;
  // with neither flag set it gives "5,0,". That is 4 or 2 values, as EntryValues counts.
  out += std::to_string(item - base);
  out += ',';
  if (!ShownOn(item, page)) {
    Line(out, "0,");
    return;
  }
  const uint8_t options = Cfg.E2ItemOptions[item];
  // The nibble is written whole, so the shown flag itself is part of the variant byte.
  Hex2(out, page == 1 ? static_cast<uint8_t>(options & 0x0F) : static_cast<uint8_t>(options >> 4));
  const TItemLocation& at = page == 1 ? Cfg.E2ItemLocation1[item] : Cfg.E2ItemLocation2[item];
  out += ',' + std::to_string(at.X) + ',' + std::to_string(at.Y) + ',';
  out += kLineEnd;
}

void TableHeader(std::string& out, std::string_view name, int lastIndex) {
  out += name;
  out += ": array[0..";
  out += std::to_string(lastIndex);
  Line(out, "] of byte = (");
}

// Every entry line ends with a comma, so the $FF terminator also closes the list.
void TableEnd(std::string& out) {
  Line(out, "$FF);");
  out += kLineEnd;
}

bool SameLetters(std::string_view a, std::string_view b) {
  // Pascal identifiers ignore case, so "Begin" or "BYTE" must also count as taken.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Words the Pascal compilers of the firmware build reserve (Turbo Pascal,
// Delphi and Free Pascal modes), and the names the tables themselves use.
constexpr const char* kTakenNames[] = {
    "absolute", "and", "array", "as", "asm", "begin", "bitpacked", "case", "class", "const", "constructor",
    "destructor", "dispinterface", "div", "do", "downto", "else", "end", "except", "exports", "file",
    "finalization", "finally", "for", "function", "generic", "goto", "if", "implementation", "in",
    "inherited", "initialization", "inline", "interface", "is", "label", "library", "mod", "nil", "not",
    "object", "of", "on", "operator", "or", "out", "packed", "procedure", "program", "property", "raise",
    "record", "reintroduce", "repeat", "resourcestring", "self", "set", "shl", "shr", "specialize",
    "string", "then", "threadvar", "to", "try", "type", "unit", "until", "uses", "var", "while", "with",
    "xor", "byte", "TItemLocation", "NumberOfItems",
};

}  // namespace

// The three tables are separated by a blank line; the prefix goes before each table's name.
std::string PositionsSource(std::string_view prefix) {
  std::string out;
  LocationBlock(out, prefix, "ItemLocation1", Cfg.E2ItemLocation1);
  out += kLineEnd;
  LocationBlock(out, prefix, "ItemLocation2", Cfg.E2ItemLocation2);
  out += kLineEnd;
  std::string header(prefix);
  header += "ItemOptions: array[0..NumberOfItems-1] of byte = (";
  Block(out, header, [](std::string& o, int i) { o += std::to_string(Cfg.E2ItemOptions[i]); });
  return out;
}

std::string EmsPageSource(std::string_view name, int page) {
  int values = 0;
  for (uint8_t item : kEmsItems) values += EntryValues(item, page);

  std::string out;
  // The elements are the "24" count, the 24 settings bytes, the "11" count, the entry values and
  // the $FF terminator, which is values + 27 elements and so an upper bound of values + 26. With
  // all 11 items hidden, values is 22 and the bound is 48.
  TableHeader(out, name, values + 2 + kEngineSettingsSize);
  Line(out, "24, //engine monitor setting size");
  uint8_t settings[kEngineSettingsSize];
  int n = 0;
  for (int field = kFirstEngineField; field <= kLastEngineField; ++field) {
    const uint8_t* bytes = FieldBytes(Cfg, field);
    // The fields' bytes are copied in field order, and copying stops once 24 bytes are taken.
    for (int i = 0; i < E2FieldTable[field].length && n < kEngineSettingsSize; ++i) settings[n++] = bytes[i];
  }
  n = 0;
  for (int count : kEngineLineSizes) {
    for (int i = 0; i < count; ++i) out += std::to_string(settings[n++]) + ',';
    out += kLineEnd;
  }
  Line(out, "11, //11 engine monitor items");
  for (uint8_t item : kEmsItems) ItemEntry(out, item, 0, page);
  TableEnd(out);
  return out;
}

std::string PFlightPageSource(std::string_view name, int page) {
  int values = 0;
  for (uint8_t item : kFlightItems) values += EntryValues(item, page);
  for (int i = 0; i < kLabelCount; ++i) values += EntryValues(static_cast<uint8_t>(kFirstLabel + i), page);

  std::string out;
  // The elements are the "28" and "20" counts, the entry values and $FF, which is values + 3
  // elements and so a bound of values + 2.
  TableHeader(out, name, values + 2);
  Line(out, "28, //28 items");
  for (uint8_t item : kFlightItems) ItemEntry(out, item, 0, page);
  Line(out, "20, //20 labels");
  for (int i = 0; i < kLabelCount; ++i) ItemEntry(out, static_cast<uint8_t>(kFirstLabel + i), kFirstLabel, page);
  TableEnd(out);
  return out;
}

std::string TableNameOfFile(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // Whatever the last four characters are, they are cut: "/a/Page1.pas" gives "Page1", while
  // ".pas" gives "". Without a "/", the whole path is the name.
  return name.size() > 4 ? std::string(name.substr(0, name.size() - 4)) : std::string();
}

bool IsUsableTableName(std::string_view name) {
  if (name.empty() || name.size() > 127) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    const bool digit = c >= '0' && c <= '9';
    // A digit is allowed only after the first character: "a1" passes and "1a" fails.
    if (!letter && !(digit && i > 0)) return false;
  }
  for (const char* taken : kTakenNames)
    if (SameLetters(name, taken)) return false;
  return true;
}

}  // namespace kelva
