// A Windows-style INI file ("[Section]" lines and "Key=Value" lines) read and
// written the way the instrument program's settings file expects: section and
// key names compare without regard to case, and the file is replaced
// atomically when saved. Only the lines the program writes change: every
// other line (comments, unknown keys, lines it cannot make sense of, blank
// lines, line ends) is written back exactly as it was read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelva {

class IniFile {
 public:
  enum class LoadResult { Missing, Loaded, Unreadable, TooLarge };
  // A settings file is a few hundred bytes; a larger one than this is not
  // read (nor written back), so that memory and time stay bounded.
  static constexpr std::size_t kMostBytes = 1024 * 1024;

  // Parses INI text.
  void Parse(std::string_view text);
  std::string Serialize() const;

  int32_t ReadInteger(std::string_view section, std::string_view key, int32_t defaultValue) const;
  void WriteInteger(std::string_view section, std::string_view key, int32_t value);
  std::string ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const;
  void WriteString(std::string_view section, std::string_view key, std::string_view value);

  // Through the host's file operations, the whole file. A missing file reads
  // as empty; so does one that exists but cannot be read (Unreadable), which
  // must then not be saved over, or that is larger than kMostBytes
  // (TooLarge, not read at all).
  LoadResult Load(const std::string& path);
  bool Save(const std::string& path) const;

 private:
  struct Line {
    std::string raw;    // the line as read, without its end
    std::string end;    // "\r\n", "\n" or "" (last line without an end)
    std::string key;    // empty for a line that is not Key=Value
    std::string value;  // of a Key=Value line
    bool rewritten = false;  // the program changed the value: written anew
  };
  struct Section {
    std::string name;  // empty for the lines before the first header
    bool hasHeader = false;
    Line header;       // the header line as read, or made for a new section
    std::vector<Line> lines;
  };
  Section* FindSection(std::string_view name);
  const Section* FindSection(std::string_view name) const;
  std::vector<Section> sections_;
  std::string newLine_ = "\r\n";  // the file's own line end, for new lines
};

}  // namespace kelva
