// sm.ini of any content: read at start, written back at the close. Every
// value the program writes reads back the same (a second start and close
// on the file written leaves it as it is), and every line the program does
// not own comes out as it went in, in its place.
#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz/support/fuzz_host.h"

using namespace kelva;
using namespace kelva::fuzz;

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// One line of an INI text as the settings file reads it.
struct IniLine {
  std::string bytes;    // the line with its end, as in the file
  std::string section;  // lower case; "" before the first header
  std::string key;      // lower case; "" unless a Key=Value line
  bool header = false;
};

std::vector<IniLine> SplitIni(std::string_view text) {
  std::vector<IniLine> lines;
  std::string section;
  while (!text.empty()) {
    const std::size_t eol = text.find('\n');
    IniLine line;
    std::string_view raw = text.substr(0, eol);
    if (eol == std::string_view::npos) {
      line.bytes = std::string(text);
      text = std::string_view();
    } else {
      line.bytes = std::string(text.substr(0, eol + 1));
      text = text.substr(eol + 1);
      if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    }
    const std::string_view trimmed = Trim(raw);
    if (trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']') {
      section = Lower(Trim(trimmed.substr(1, trimmed.size() - 2)));
      line.header = true;
    } else {
      const std::size_t eq = trimmed.find('=');
      if (eq != std::string_view::npos && trimmed.front() != ';' && !Trim(trimmed.substr(0, eq)).empty())
        line.key = Lower(Trim(trimmed.substr(0, eq)));
    }
    line.section = section;
    lines.push_back(std::move(line));
  }
  return lines;
}

std::string AsText(const std::vector<uint8_t>* bytes) {
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// Starts the program on `ini` (none when null) and closes it; the sm.ini it
// wrote.
std::string StartAndClose(const std::string* ini) {
  MemoryHost host;
  if (ini) host.Put("sm.ini", reinterpret_cast<const uint8_t*>(ini->data()), ini->size());
  const headless::RunResult result = RunInMemory(host, "close\n");
  KELVA_FUZZ_CHECK(result.status == 0);
  const std::vector<uint8_t>* written = host.Get("sm.ini");
  KELVA_FUZZ_CHECK(written != nullptr);
  return AsText(written);
}

// The sections and keys the program writes: those of the file it writes
// when it found none.
struct Owned {
  std::set<std::pair<std::string, std::string>> keys;
  std::set<std::string> sections;
};

const Owned& OwnedKeys() {
  static const Owned owned = [] {
    Owned o;
    for (const IniLine& line : SplitIni(StartAndClose(nullptr))) {
      if (!line.key.empty()) o.keys.insert({line.section, line.key});
      if (line.header) o.sections.insert(line.section);
    }
    return o;
  }();
  return owned;
}

bool IsOwned(const IniLine& line) {
  return !line.key.empty() && OwnedKeys().keys.count({line.section, line.key}) != 0;
}

}  // namespace

KELVA_FUZZ_TARGET(sm_ini) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::string written = StartAndClose(&input);

  // Read back, the values the program wrote are the ones it writes again.
  KELVA_FUZZ_CHECK(StartAndClose(&written) == written);

  // The lines it does not own, in order, then only what it added: its own
  // keys, blank lines and headers of its own sections.
  std::vector<IniLine> before, after;
  for (IniLine& line : SplitIni(input))
    if (!IsOwned(line)) before.push_back(std::move(line));
  for (IniLine& line : SplitIni(written))
    if (!IsOwned(line)) after.push_back(std::move(line));
  KELVA_FUZZ_CHECK(after.size() >= before.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    const std::string& was = before[i].bytes;
    const std::string& is = after[i].bytes;
    // A last line without its end may have got one.
    const bool lastWithoutEnd = i + 1 == before.size() && (was.empty() || was.back() != '\n');
    if (lastWithoutEnd)
      KELVA_FUZZ_CHECK(is.compare(0, was.size(), was) == 0);
    else
      KELVA_FUZZ_CHECK(is == was);
  }
  for (std::size_t i = before.size(); i < after.size(); ++i) {
    const std::string_view line = Trim(after[i].bytes);
    KELVA_FUZZ_CHECK(line.empty() || (after[i].header && OwnedKeys().sections.count(after[i].section)));
  }
}
