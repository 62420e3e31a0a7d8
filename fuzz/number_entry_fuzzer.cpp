// Feeds arbitrary lines to the rule for typed numbers and checks an accepted
// value against the C library's reading of the same text: accepted values are
// finite, within the real type, and come back unchanged through "%.17g"; a
// trailing blank or a comma is never accepted; leading blanks change nothing.
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "model/real_range.h"
#include "toolkit/number_entry.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Texts strtod reads by the same grammar: after leading spaces only digits,
// signs, points and exponent letters (no hex, inf, nan or other white space).
bool HasPlainDecimalCharacters(std::string_view line) {
  std::size_t i = line.find_first_not_of(' ');
  if (i == std::string_view::npos) return true;
  return line.substr(i).find_first_not_of("0123456789+-.eE") == std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string line(reinterpret_cast<const char*>(data), size);
  const auto value = kvt::ParseNumberEntry(line);

  if (!line.empty() && line.back() == ' ') Check(!value);
  if (line.find(',') != std::string::npos) Check(!value);
  Check(kvt::ParseNumberEntry(line + " ") == std::nullopt);

  if (value) {
    Check(std::isfinite(*value) && std::fabs(*value) <= kvt::RealMax);
    Check(*value == 0.0 || std::fabs(*value) >= kvt::RealMin);
    char formatted[64];
    std::snprintf(formatted, sizeof formatted, "%.17g", *value);
    const auto again = kvt::ParseNumberEntry(formatted);
    Check(again && SameBits(*again, *value));
    const auto indented = kvt::ParseNumberEntry("  " + line);
    Check(indented && SameBits(*indented, *value));
  }

  // strtod as the reference: the same text is a whole number for it exactly
  // when the rule accepts it or refuses it only for its magnitude.
  if (HasPlainDecimalCharacters(line) && line.find_first_not_of(' ') != std::string::npos) {
    const char* begin = line.c_str();
    char* end = nullptr;
    errno = 0;
    const double reference = std::strtod(begin, &end);
    const bool whole = end == begin + line.size();
    if (!whole) {
      Check(!value);
    } else if (!kvt::IsWithinRealRange(reference)) {
      Check(!value);
    } else {
      Check(value && SameBits(*value, kvt::FlushBelowRealMin(reference) == 0.0 ? 0.0 : reference));
    }
  }
  return 0;
}
