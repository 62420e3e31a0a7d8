/*
 * Rewrites control bytes as \x and two lowercase hex digits, 0x1B becoming \x1b; other bytes pass
 * unchanged.
 */
#include "store/quoted_text.h"

namespace kvt {

std::string EscapeControlBytes(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    // Unsigned, or bytes from 0x80 up could be negative and pass for control bytes.
    const auto code = static_cast<unsigned char>(c);
    if (code < 0x20 || code == 0x7F) {
      out += "\\x";
      out += kHex[code >> 4];
      out += kHex[code & 0x0F];
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace kvt
