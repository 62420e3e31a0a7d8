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

namespace {

// %.Ng of a value whose shortest round-trip digits are at most N, from those
// digits (the quick search): the N-digit rounding of the value is then those
// digits themselves, as long as N digits are finer than a double's error
// (N <= 15) and the double has all its bits (not subnormal). False when the
// shortcut does not hold.
bool FromShortestDigits(double value, int digits, std::string& out) {
  if (digits > 15 || !(std::isnormal(value) || value == 0.0)) return false;
  const int most = digits < 1 ? 1 : digits;  // %.0g writes one digit
  char scientific[32];                       // [-]d[.ddd]e(+|-)XX
  const char* const end =
      std::to_chars(scientific, scientific + sizeof scientific, value, std::chars_format::scientific).ptr;
  const char* p = scientific;
  const bool negative = *p == '-';
  if (negative) ++p;
  char mantissa[24];
  int count = 0;
  for (; p < end && *p != 'e'; ++p)
    if (*p != '.') mantissa[count++] = *p;
  if (count > most || p == end) return false;
  int exponent = 0;
  const bool below = p[1] == '-';
  for (const char* e = p + 2; e < end; ++e) exponent = exponent * 10 + (*e - '0');
  if (below) exponent = -exponent;
  if (exponent < -4 || exponent >= most) {  // %g's exponent form: the same text
    out.assign(scientific, static_cast<std::size_t>(end - scientific));
    return true;
  }
  out.clear();
  if (negative) out += '-';
  if (exponent < 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out.append(mantissa, static_cast<std::size_t>(count));
    return true;
  }
  const int whole = exponent + 1;
  for (int i = 0; i < whole; ++i) out += i < count ? mantissa[i] : '0';
  if (count > whole) {
    out += '.';
    out.append(mantissa + whole, static_cast<std::size_t>(count - whole));
  }
  return true;
}

}  // namespace

std::string SignificantNumber(double value, int digits) {
  char buffer[64];
  // A whole number of at most `digits` digits is written as itself (what %g
  // does too), without the search for its digits: temperatures, row counts.
  if (std::abs(value) < 1e15 && value == std::trunc(value) && !(value == 0.0 && std::signbit(value))) {
    const auto whole = static_cast<long long>(value);
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, whole);
    if (result.ptr - buffer - (whole < 0 ? 1 : 0) <= digits) return std::string(buffer, result.ptr);
  }
  if (std::string text; FromShortestDigits(value, digits, text)) return text;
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
