/*
 * Converts text between code page 852 and UTF-8, one character at a time. DisplayCodePoint gives
 * the character of a code, and CodeForTypedCharacter searches it for the way back.
 */
#include "model/charset.h"

#include <algorithm>

namespace kvt {

std::optional<std::uint8_t> CodeForTypedCharacter(char32_t cp) {
  // Control characters and DEL are refused here, so the search need not consider their codes.
  if (cp < 0x20 || cp == 0x7F) return std::nullopt;
  for (int code = 0x20; code < 256; ++code) {
    if (code == 0x7F) continue;
    if (DisplayCodePoint(static_cast<std::uint8_t>(code)) == cp) return static_cast<std::uint8_t>(code);
  }
  return std::nullopt;
}

// The size of the code point sets the length, one to four bytes: é, U+00E9, becomes C3 A9.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string Cp852ToUtf8(std::string_view cp852) {
  std::string out;
  out.reserve(cp852.size() * 2);
  for (char c : cp852) AppendUtf8(out, DisplayCodePoint(static_cast<std::uint8_t>(c)));
  return out;
}

std::optional<std::string> Utf8ToCp852(std::string_view utf8) {
  std::string out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    // The decoder moves i past the character, which is what ends the loop.
    const char32_t cp = charset_detail::DecodeUtf8(utf8, i);
    if (cp == 0xFFFFFFFF) return std::nullopt;
    // A tab passes unchanged; a line break is refused below, and one refused character fails the
    // whole text.
    if (cp == '\t') {
      out += '\t';
      continue;
    }
    const auto code = CodeForTypedCharacter(cp);
    if (!code) return std::nullopt;
    out += static_cast<char>(*code);
  }
  return out;
}

}  // namespace kvt
