// Fixed-capacity 8-bit strings with a length byte, the text type of the
// instrument application. Appending beyond the capacity cuts the text; no
// operation allocates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace kelva {

template <std::size_t Capacity>
struct ShortString {
  static_assert(Capacity <= 255, "a short string keeps its length in one byte");

  uint8_t length = 0;
  uint8_t chars[Capacity] = {};

  static constexpr std::size_t capacity() { return Capacity; }
  std::size_t size() const { return length < Capacity ? length : Capacity; }
  bool empty() const { return length == 0; }
  void clear() { length = 0; }

  std::string_view view() const {
    // A length byte read from stored data may exceed the capacity.
    return std::string_view(reinterpret_cast<const char*>(chars), length < Capacity ? length : Capacity);
  }
  std::string str() const { return std::string(view()); }

  uint8_t& operator[](std::size_t i) { return chars[i]; }
  uint8_t operator[](std::size_t i) const { return chars[i]; }

  ShortString& assign(std::string_view text) {
    length = 0;
    return append(text);
  }
  template <std::size_t Other>
  ShortString& assign(const ShortString<Other>& other) {
    return assign(other.view());
  }
  ShortString& append(std::string_view text) {
    if (length > Capacity) length = Capacity;
    std::size_t room = Capacity - length;
    std::size_t n = text.size() < room ? text.size() : room;
    if (n == 0) return *this;  // an empty view may carry no data pointer
    std::memcpy(chars + length, text.data(), n);
    length = static_cast<uint8_t>(length + n);
    return *this;
  }
  template <std::size_t Other>
  ShortString& append(const ShortString<Other>& other) {
    return append(other.view());
  }
  ShortString& push(uint8_t c) {
    if (length < Capacity) chars[length++] = c;
    return *this;
  }
  // Inserts c before position pos (0..length); the text is cut at the capacity.
  ShortString& insert(std::size_t pos, uint8_t c) {
    if (pos > length) pos = length;
    std::size_t keep = length < Capacity ? length : Capacity - 1;
    for (std::size_t i = keep; i > pos; --i) chars[i] = chars[i - 1];
    if (pos < Capacity) chars[pos] = c;
    if (length < Capacity) ++length;
    return *this;
  }
  // Sets the length to at most n characters.
  ShortString& truncate(std::size_t n) {
    if (n < length) length = static_cast<uint8_t>(n);
    return *this;
  }
  bool operator==(std::string_view text) const { return view() == text; }
  bool operator!=(std::string_view text) const { return view() != text; }
};

using Text40 = ShortString<40>;

// Decimal text of a signed 64-bit value, without allocation.
inline void AppendDecimal(Text40& out, int64_t value) {
  char digits[24];
  int n = 0;
  bool negative = value < 0;
  uint64_t v = negative ? static_cast<uint64_t>(-value) : static_cast<uint64_t>(value);
  do {
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  if (negative) out.push('-');
  while (n > 0) out.push(static_cast<uint8_t>(digits[--n]));
}

}  // namespace kelva
