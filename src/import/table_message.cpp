/*
 * Builds the short text fragments that import messages are put together from: quoted excerpts,
 * rounded values, counts and line positions.
 */
#include "import/table_message.h"

#include <cstdio>

#include "model/number_text.h"
#include "model/quoted_text.h"
#include "model/translation.h"

namespace kvt {

namespace {
constexpr std::size_t kExcerptLength = 60;
}

std::string Excerpt(std::string_view line) {
  // Length and cut are taken in raw bytes, before escaping lengthens the text.
  const bool cut = line.size() > kExcerptLength;
  return "\"" + EscapeForMessage(line.substr(0, kExcerptLength)) + (cut ? "...\"" : "\"");
}

std::string Shown(double value) { return SignificantNumber(value, 6); }

std::string Counted(std::size_t n, const char* noun) { return std::to_string(n) + " " + noun + (n == 1 ? "" : "s"); }

std::string At(const std::string& file, int line) { return Tr("{}, line {}: ", file, line); }

}  // namespace kvt
