/*
 * Pads UTF-8 by code points, since a byte count would leave a cell holding τ short of its column.
 */
#include "model/text_columns.h"

namespace kvt {

std::size_t CharacterCount(std::string_view utf8) {
  std::size_t count = 0;
  for (const char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return count;
}

std::string PadLeft(std::string_view text, std::size_t width) {
  const std::size_t shown = CharacterCount(text);
  // The test keeps the unsigned subtraction from wrapping; τ at width 3 gets two spaces.
  std::string out(shown < width ? width - shown : 0, ' ');
  out += text;
  return out;
}

std::string PadRight(std::string_view text, std::size_t width) {
  const std::size_t shown = CharacterCount(text);
  std::string out(text);
  out.append(shown < width ? width - shown : 0, ' ');
  return out;
}

}  // namespace kvt
