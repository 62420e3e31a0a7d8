// Header lines: each line holding a "[" begins a material.
#pragma once

#include <string>
#include <string_view>

namespace kvt {

// True when the line holds "[" anywhere.
bool IsHeaderLine(std::string_view line);

// The text between the first "[" and the first "]" of the line, cut to its
// first MaxNameLength characters. Empty when the line has no "[", no "]", or
// its first "]" comes before its first "[":
//   x[abc]y -> abc, [abc -> "", [a]b] -> a, [[ab] -> [ab, ]x[abc] -> "".
std::string MaterialNameOf(std::string_view line);

}  // namespace kvt
