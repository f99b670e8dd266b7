#include "shell/forms/ini_file.h"

#include <cctype>
#include <cstdlib>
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
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string_view trimmed = Trim(line);
    if (trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']') {
      sections_.push_back(Section{std::string(Trim(trimmed.substr(1, trimmed.size() - 2))), {}});
      continue;
    }
    std::size_t eq = trimmed.find('=');
    if (eq != std::string_view::npos && trimmed.front() != ';') {
      sections_.back().entries.push_back(
          Entry{std::string(Trim(trimmed.substr(0, eq))), std::string(Trim(trimmed.substr(eq + 1)))});
    } else if (!trimmed.empty()) {
      sections_.back().entries.push_back(Entry{std::string(), std::string(line)});
    }
  }
}

std::string IniFile::Serialize() const {
  std::string out;
  bool first = true;
  for (const Section& section : sections_) {
    if (section.name.empty() && section.entries.empty()) continue;
    if (!section.name.empty()) {
      if (!first) out += "\r\n";
      out += "[" + section.name + "]\r\n";
    }
    for (const Entry& e : section.entries) {
      out += e.key.empty() ? e.value : e.key + "=" + e.value;
      out += "\r\n";
    }
    first = false;
  }
  return out;
}

IniFile::Section* IniFile::FindSection(std::string_view name) {
  for (Section& s : sections_)
    if (!s.name.empty() && SameName(s.name, name)) return &s;
  return nullptr;
}

const IniFile::Section* IniFile::FindSection(std::string_view name) const {
  for (const Section& s : sections_)
    if (!s.name.empty() && SameName(s.name, name)) return &s;
  return nullptr;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const {
  if (const Section* s = FindSection(section))
    for (const Entry& e : s->entries)
      if (!e.key.empty() && SameName(e.key, key)) return e.value;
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
    sections_.push_back(Section{std::string(section), {}});
    s = &sections_.back();
  }
  for (Entry& e : s->entries)
    if (!e.key.empty() && SameName(e.key, key)) {
      e.value = std::string(value);
      return;
    }
  s->entries.push_back(Entry{std::string(key), std::string(value)});
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
  WriteString(section, key, std::to_string(value));
}

void IniFile::Load(const std::string& path) {
  std::vector<uint8_t> data;
  if (Host().FileExists(path) && Host().ReadFile(path, 1 << 20, data))
    Parse(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
  else
    Parse("");
}

bool IniFile::Save(const std::string& path) const {
  std::string text = Serialize();
  return Host().WriteFile(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

}  // namespace kelva
