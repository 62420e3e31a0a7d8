/*
 * Writes a double as fixed-point digits and reads decimal text back into a double. Where
 * __cpp_lib_to_chars is defined the C++ library's conversions do the work, otherwise the snprintf
 * and strtod forms, which are compiled in both cases. The strtod form returns its result in the
 * manner of std::from_chars: a pointer past the number and an error code.
 */
#include "numbers/decimal_conversion.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace kvt {

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The length of the decimal number at the start of text, 0 when there is none.
std::size_t DecimalLength(std::string_view text) {
  std::size_t i = 0;
  const auto digits = [&] {
    const std::size_t start = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    return i - start;
  };
  // Only a minus sign is accepted, as in std::from_chars; "+1" has length 0.
  if (i < text.size() && text[i] == '-') ++i;
  std::size_t mantissa = digits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    mantissa += digits();
  }
  // Digits on either side of the point are enough, so "5." and ".5" count as numbers, while "."
  // and "-" do not.
  if (mantissa == 0) return 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    const std::size_t beforeExponent = i;
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (digits() == 0) i = beforeExponent;  // "1e" is the number 1 followed by "e"
  }
  return i;
}
}  // namespace

std::string FixedDecimalDigitsByPrintf(double magnitude, int decimals) {
  // The largest double has 309 digits before the point, which leaves room for up to 89 decimals
  // and the closing NUL.
  std::array<char, 400> buffer{};
  const int length = std::snprintf(buffer.data(), buffer.size(), "%.*f", decimals, magnitude);
  if (length < 0) return {};
  // snprintf returns the length the full text would have had, so it is limited to what the buffer
  // holds.
  return std::string(buffer.data(), std::min(static_cast<std::size_t>(length), buffer.size() - 1));
}

std::from_chars_result DecimalToDoubleByStrtod(std::string_view text, double& value) {
  const std::size_t length = DecimalLength(text);
  if (length == 0) return {text.data(), std::errc::invalid_argument};
  // strtod needs a closing NUL, which a string_view need not have, and it also reads forms such as
  // "0x1F" and "inf". The copy holds only the measured number: of "0x1F" just "0".
  const std::string number(text.substr(0, length));
  // strtod sets errno on a range error but does not clear it on success, so an older ERANGE would
  // be mistaken for its own.
  errno = 0;
  char* end = nullptr;
  const double result = std::strtod(number.c_str(), &end);
  // end points into the copy; its offset there is carried over to the caller's text.
  const char* past = text.data() + (end - number.c_str());
  // Out of range both ways: too large, or too small for even the smallest
  // subnormal double (strtod also says so for subnormal results, which fit).
  if (errno == ERANGE && (result == 0.0 || result > 1.0 || result < -1.0)) {
    return {past, std::errc::result_out_of_range};
  }
  value = result;
  return {past, std::errc{}};
}

#if defined(__cpp_lib_to_chars)

std::string FixedDecimalDigits(double magnitude, int decimals) {
  std::array<char, 400> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                    std::chars_format::fixed, decimals);
  return std::string(buffer.data(), result.ptr);
}

std::from_chars_result DecimalToDouble(std::string_view text, double& value) {
  return std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
}

#else

std::string FixedDecimalDigits(double magnitude, int decimals) { return FixedDecimalDigitsByPrintf(magnitude, decimals); }

std::from_chars_result DecimalToDouble(std::string_view text, double& value) {
  return DecimalToDoubleByStrtod(text, value);
}

#endif

}  // namespace kvt
