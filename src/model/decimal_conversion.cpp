#include "model/decimal_conversion.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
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
  if (i < text.size() && text[i] == '-') ++i;
  std::size_t mantissa = digits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    mantissa += digits();
  }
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

std::string ShortestScientificByPrintf(double value) {
  // For each length, the correctly rounded digits or, where the interval of
  // values that read back as `value` is lopsided (at a power of two), their
  // neighbour: the first that reads back is the shortest and nearest form.
  for (int precision = 1; precision <= 17; ++precision) {
    std::array<char, 48> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%.*e", precision - 1, value);
    const std::string printed(buffer.data());
    const std::size_t e = printed.find('e');
    const bool negative = printed[0] == '-';
    std::string digits;
    for (char c : printed.substr(0, e)) {
      if (IsDigit(c)) digits += c;
    }
    const int exponent = std::atoi(printed.c_str() + e + 1);
    const long long rounded = std::atoll(digits.c_str());
    for (const long long candidate : {rounded, rounded + 1, rounded - 1}) {
      if (candidate <= 0 && rounded != 0) continue;
      std::string d = std::to_string(candidate);
      int exp = exponent;
      if (static_cast<int>(d.size()) > precision) {  // 9.99 + 1 -> 10.0: one place up
        d.pop_back();
        ++exp;
      } else if (static_cast<int>(d.size()) < precision && candidate != 0) {
        continue;  // 1.00 - 1 -> 0.99: that length was tried before
      }
      std::string text = negative ? "-" : "";
      text += d[0];
      if (d.size() > 1) text += "." + d.substr(1);
      char tail[16];
      std::snprintf(tail, sizeof tail, "e%c%02d", exp < 0 ? '-' : '+', exp < 0 ? -exp : exp);
      text += tail;
      if (std::strtod(text.c_str(), nullptr) == value) return text;
    }
  }
  return {};
}

std::from_chars_result DecimalToDoubleByStrtod(std::string_view text, double& value) {
  const std::size_t length = DecimalLength(text);
  if (length == 0) return {text.data(), std::errc::invalid_argument};
  const std::string number(text.substr(0, length));
  errno = 0;
  char* end = nullptr;
  const double result = std::strtod(number.c_str(), &end);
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

std::string ShortestScientific(double value) {
  std::array<char, 48> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific);
  return std::string(buffer.data(), result.ptr);
}

std::from_chars_result DecimalToDouble(std::string_view text, double& value) {
  return std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
}

#else

std::string ShortestScientific(double value) { return ShortestScientificByPrintf(value); }

std::from_chars_result DecimalToDouble(std::string_view text, double& value) {
  return DecimalToDoubleByStrtod(text, value);
}

#endif

}  // namespace kvt
