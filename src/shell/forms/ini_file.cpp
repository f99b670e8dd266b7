#include "shell/forms/ini_file.h"

#include <cctype>
#include <cstdlib>
#include <limits>
#include <vector>

#include "hardware/host_port.h"

namespace kelva {
namespace {

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

}  // namespace

void IniFile::Parse(std::string_view text) {
  sections_.clear();
  sections_.push_back(Section{});  // lines before the first section header
  newLine_ = "\r\n";
  bool firstEnd = true;
  while (!text.empty()) {
    const std::size_t eol = text.find('\n');
    Line line;
    std::string_view raw = text.substr(0, eol);
    if (eol == std::string_view::npos) {
      text = std::string_view();
    } else {
      text = text.substr(eol + 1);
      line.end = "\n";
      if (!raw.empty() && raw.back() == '\r') {
        raw.remove_suffix(1);
        line.end = "\r\n";
      }
      if (firstEnd) newLine_ = line.end;
      firstEnd = false;
    }
    line.raw = std::string(raw);
    const std::string_view trimmed = Trim(raw);
    if (trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']') {
      Section section;
      section.name = std::string(Trim(trimmed.substr(1, trimmed.size() - 2)));
      section.hasHeader = true;
      section.header = std::move(line);
      sections_.push_back(std::move(section));
      continue;
    }
    // A key needs a name: "=value" is a line like any other.
    const std::size_t eq = trimmed.find('=');
    if (eq != std::string_view::npos && trimmed.front() != ';' && !Trim(trimmed.substr(0, eq)).empty()) {
      line.key = std::string(Trim(trimmed.substr(0, eq)));
      line.value = std::string(Trim(trimmed.substr(eq + 1)));
    }
    // Lines the program does not own, one after the other, are kept as one
    // entry (their ends inside its text), so that a file of blank lines or
    // comments costs little more memory than its bytes.
    std::vector<Line>& lines = sections_.back().lines;
    if (line.key.empty() && !lines.empty() && lines.back().key.empty() && !lines.back().end.empty()) {
      Line& run = lines.back();
      run.raw += run.end;
      run.raw += line.raw;
      run.end = std::move(line.end);
      continue;
    }
    lines.push_back(std::move(line));
  }
}

std::string IniFile::Serialize() const {
  std::string out;
  auto put = [&](const std::string& text, const std::string& end) {
    // A line read without an end gets one when something follows it.
    if (!out.empty() && out.back() != '\n') out += newLine_;
    out += text;
    out += end;
  };
  for (const Section& section : sections_) {
    if (section.hasHeader) {
      if (section.header.raw.empty()) {
        // A section the program added: set off by a blank line.
        if (!out.empty()) put(std::string(), newLine_);
        put("[" + section.name + "]", newLine_);
      } else {
        put(section.header.raw, section.header.end);
      }
    }
    for (const Line& line : section.lines) {
      if (line.rewritten)
        put(line.key + "=" + line.value, line.end.empty() ? newLine_ : line.end);
      else
        put(line.raw, line.end);
    }
  }
  return out;
}

IniFile::Section* IniFile::FindSection(std::string_view name) {
  for (Section& s : sections_)
    if (s.hasHeader && SameName(s.name, name)) return &s;
  return nullptr;
}

const IniFile::Section* IniFile::FindSection(std::string_view name) const {
  for (const Section& s : sections_)
    if (s.hasHeader && SameName(s.name, name)) return &s;
  return nullptr;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const {
  if (const Section* s = FindSection(section))
    for (const Line& line : s->lines)
      if (!line.key.empty() && SameName(line.key, key)) return line.value;
  return std::string(defaultValue);
}

int32_t IniFile::ReadInteger(std::string_view section, std::string_view key, int32_t defaultValue) const {
  std::string text = ReadString(section, key, "");
  if (text.empty()) return defaultValue;
  const char* begin = text.c_str();
  char* end = nullptr;
  long v = std::strtol(begin, &end, 10);
  if (end == begin || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return defaultValue;
  return static_cast<int32_t>(v);
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  Section* s = FindSection(section);
  if (!s) {
    Section added;
    added.name = std::string(section);
    added.hasHeader = true;
    sections_.push_back(std::move(added));
    s = &sections_.back();
  }
  for (Line& line : s->lines)
    if (!line.key.empty() && SameName(line.key, key)) {
      if (line.value != value) {
        line.value = std::string(value);
        line.rewritten = true;
      }
      return;
    }
  Line line;
  line.key = std::string(key);
  line.value = std::string(value);
  line.rewritten = true;
  // After the section's last key, before the blank lines and comments that
  // end it.
  std::size_t at = s->lines.size();
  while (at > 0 && s->lines[at - 1].key.empty()) --at;
  if (at == 0) at = s->lines.size();
  s->lines.insert(s->lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
  WriteString(section, key, std::to_string(value));
}

IniFile::LoadResult IniFile::Load(const std::string& path) {
  Parse("");
  std::vector<uint8_t> data;
  switch (Host().Examine(path)) {
    case PathKind::Missing:
      return LoadResult::Missing;
    case PathKind::File: {
      uint64_t size = 0;
      if (Host().FileSize(path, size) && size > kMostBytes) return LoadResult::TooLarge;
      // One byte more tells a file that grew since it was measured.
      if (!Host().ReadFile(path, kMostBytes + 1, data)) return LoadResult::Unreadable;
      if (data.size() > kMostBytes) {
        Parse("");
        return LoadResult::TooLarge;
      }
      Parse(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
      return LoadResult::Loaded;
    }
    default:
      // A folder, a pipe...: the read refuses it without waiting and leaves
      // the reason for the message.
      Host().ReadFile(path, 0, data);
      return LoadResult::Unreadable;
  }
}

bool IniFile::Save(const std::string& path) const {
  std::string text = Serialize();
  return Host().WriteFile(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

}  // namespace kelva
