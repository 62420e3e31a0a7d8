/*
 * Recognises header lines and cuts out their names by searching for the first brackets, so a line
 * such as "[abc" is a header with an empty name.
 */
#include "store/header_line.h"

#include <algorithm>

#include "model/material.h"

namespace kvt {

bool IsHeaderLine(std::string_view line) { return line.find('[') != std::string_view::npos; }

std::string MaterialNameOf(std::string_view line) {
  const std::size_t open = line.find('[');
  const std::size_t close = line.find(']');
  if (open == std::string_view::npos || close == std::string_view::npos || close <= open) {
    return {};
  }
  // For "x[abc]y" open is 1 and close is 5, which leaves 3.
  const std::size_t length = close - open - 1;
  return std::string(line.substr(open + 1, std::min<std::size_t>(length, MaxNameLength)));
}

}  // namespace kvt
