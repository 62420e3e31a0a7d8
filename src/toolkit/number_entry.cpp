#include "toolkit/number_entry.h"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "model/decimal_conversion.h"
#include "model/real_range.h"

namespace kvt {

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// For a well-formed number whose double conversion left the range: whether its
// magnitude is tiny (its first non-zero digit lies far right of the point)
// rather than huge.
bool IsTinyMagnitude(std::string_view number) {
  long long position = 0;  // decimal exponent of the first non-zero digit, before the exponent part
  bool seenPoint = false, found = false;
  long long integerDigits = 0, leadingFractionZeros = 0;
  std::size_t i = 0;
  if (i < number.size() && (number[i] == '+' || number[i] == '-')) ++i;
  for (; i < number.size() && number[i] != 'e' && number[i] != 'E'; ++i) {
    if (number[i] == '.') {
      seenPoint = true;
    } else if (!found && number[i] == '0') {
      if (seenPoint) ++leadingFractionZeros;
    } else {
      if (!found) position = seenPoint ? -(leadingFractionZeros + 1) : 0;
      found = true;
      if (!seenPoint) ++integerDigits;
    }
  }
  if (!found) return true;  // zero
  if (!seenPoint || integerDigits > 0) position = integerDigits - 1;
  long long exponent = 0;
  if (i < number.size()) {
    ++i;
    bool negative = false;
    if (i < number.size() && (number[i] == '+' || number[i] == '-')) negative = number[i++] == '-';
    for (; i < number.size(); ++i) exponent = std::min(exponent * 10 + (number[i] - '0'), 1000000LL);
    if (negative) exponent = -exponent;
  }
  return position + exponent < 0;
}
}  // namespace

std::optional<double> ParseNumberEntry(std::string_view line) {
  std::size_t i = 0;
  const auto skipDigits = [&] {
    const std::size_t from = i;
    while (i < line.size() && IsDigit(line[i])) ++i;
    return i - from;
  };
  while (i < line.size() && line[i] == ' ') ++i;
  std::string_view number = line.substr(i);
  if (i < line.size() && (line[i] == '+' || line[i] == '-')) ++i;
  std::size_t digits = skipDigits();
  if (i < line.size() && line[i] == '.') {
    ++i;
    digits += skipDigits();
  }
  if (digits == 0) return std::nullopt;
  if (i < line.size() && (line[i] == 'E' || line[i] == 'e')) {
    ++i;
    if (i < line.size() && (line[i] == '+' || line[i] == '-')) ++i;
    if (skipDigits() == 0) return std::nullopt;
  }
  if (i != line.size()) return std::nullopt;

  // The text is a number now; from_chars takes no plus sign and no locale.
  if (number.front() == '+') number.remove_prefix(1);
  double value = 0.0;
  const auto [end, error] = DecimalToDouble(number, value);
  if (error == std::errc::result_out_of_range) {
    if (IsTinyMagnitude(number)) return 0.0;  // below the smallest real, as the data file's reader makes it
    return std::nullopt;
  }
  if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;
  if (!IsWithinRealRange(value)) return std::nullopt;
  return FlushBelowRealMin(value);
}

}  // namespace kvt
