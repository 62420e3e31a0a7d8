/*
 * Checks a typed number against a fixed form by hand, then converts it: leading blanks, optional
 * sign, digits with an optional point, optional exponent. Scanning first refuses forms that
 * from_chars itself would take, such as "inf" and "nan".
 */
#include "shell/number_entry.h"

#include <charconv>
#include <system_error>

#include "store/real_range.h"

namespace kvt {

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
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
  // Digits on both sides of the point are counted together: "5." and ".5" pass, "." and "-" do
  // not.
  if (digits == 0) return std::nullopt;
  if (i < line.size() && (line[i] == 'E' || line[i] == 'e')) {
    ++i;
    if (i < line.size() && (line[i] == '+' || line[i] == '-')) ++i;
    if (skipDigits() == 0) return std::nullopt;
  }
  // Anything left over, even a trailing blank, refuses the entry.
  if (i != line.size()) return std::nullopt;

  // The text is a number now; from_chars takes no plus sign and no locale.
  if (number.front() == '+') number.remove_prefix(1);
  double value = 0.0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  // 1E999 has the right form but overflows a double, so error is set here.
  if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;
  if (!IsWithinRealRange(value)) return std::nullopt;
  return FlushBelowRealMin(value);
}

}  // namespace kvt
