// A Windows-style INI file ("[Section]" lines and "Key=Value" lines) read and
// written the way the instrument program's settings file expects: section and
// key names compare without regard to case, unknown lines are kept, and the
// file is replaced atomically when saved.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelva {

class IniFile {
 public:
  // Parses INI text.
  void Parse(std::string_view text);
  std::string Serialize() const;

  int32_t ReadInteger(std::string_view section, std::string_view key, int32_t defaultValue) const;
  void WriteInteger(std::string_view section, std::string_view key, int32_t value);
  std::string ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const;
  void WriteString(std::string_view section, std::string_view key, std::string_view value);

  // Through the host's file operations; a missing file reads as empty.
  void Load(const std::string& path);
  bool Save(const std::string& path) const;

 private:
  struct Entry {
    std::string key;    // empty for a line that is not Key=Value
    std::string value;  // or the raw line
  };
  struct Section {
    std::string name;
    std::vector<Entry> entries;
  };
  Section* FindSection(std::string_view name);
  const Section* FindSection(std::string_view name) const;
  std::vector<Section> sections_;
};

}  // namespace kelva
