#include "model/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kvt {

#if defined(__cpp_lib_to_chars)

std::string ShortestNumber(double value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string SignificantNumber(double value, int digits) {
  char buffer[64];
  // A whole number of at most `digits` digits is written as itself (what %g
  // does too), without the search for its digits: temperatures, row counts.
  if (std::abs(value) < 1e15 && value == std::trunc(value) && !(value == 0.0 && std::signbit(value))) {
    const auto whole = static_cast<long long>(value);
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, whole);
    if (result.ptr - buffer - (whole < 0 ? 1 : 0) <= digits) return std::string(buffer, result.ptr);
  }
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
  return std::string(buffer, result.ptr);
}

#else

// The browser build's C++ library has no floating-point to_chars; its C
// library runs in the "C" locale, so printf gives the same digits.
std::string ShortestNumber(double value) {
  char buffer[64];
  for (int digits = 1; digits < 17; ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
    if (std::strtod(buffer, nullptr) == value) return buffer;
  }
  std::snprintf(buffer, sizeof buffer, "%.17g", value);
  return buffer;
}

std::string SignificantNumber(double value, int digits) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
  return buffer;
}

#endif

}  // namespace kvt
