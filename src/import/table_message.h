// The pieces of the import's messages: a line quoted short and escaped, a
// value shown with six digits, a count with its noun.
#pragma once

#include <string>
#include <string_view>

namespace kvt {

// "\"the line's first 60 characters...\"", control bytes escaped.
std::string Excerpt(std::string_view line);
// "%.6g".
std::string Shown(double value);
// "1 row", "3 rows".
std::string Counted(std::size_t n, const char* noun);
// "file, line 7: ".
std::string At(const std::string& file, int line);

}  // namespace kvt
