/*
 * Checks that a text is exactly one decimal number and turns it into a double within the range of
 * real_range.h. ParseDecimalNumber walks the grammar itself and only then hands the unsigned part
 * to DecimalToDouble, whose own grammar is looser. When that conversion leaves the double range,
 * LeadingDecimalExponent tells a tiny number, which becomes 0, from a huge one, which is
 * OutOfRange.
 */
#include "model/decimal_number.h"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "model/decimal_conversion.h"
#include "model/real_range.h"

namespace kvt {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t SkipDigits(std::string_view text, std::size_t i) {
  while (i < text.size() && IsDigit(text[i])) ++i;
  return i;
}

// Decimal exponent of the first non-zero digit of a well-formed number whose
// conversion left the double range: negative means it is tiny, else huge.
long long LeadingDecimalExponent(std::string_view mantissa, std::string_view exponent) {
  long long e = 0;
  bool negative = false;
  std::size_t i = 0;
  if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) {
    negative = exponent[0] == '-';
    i = 1;
  }
  for (; i < exponent.size(); ++i) {
    // The cap keeps a very long exponent from overflowing e: the sum before the cap is at most
    // 10'000'000'009.
    e = std::min<long long>(e * 10 + (exponent[i] - '0'), 1'000'000'000LL);
  }
  if (negative) e = -e;

  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  const std::size_t first = mantissa.find_first_of("123456789");
  if (first == std::string_view::npos) return 0;
  // Power of ten of the first non-zero digit within the mantissa: "123" gives 2, and "0.001" gives
  // 1 - 4 = -3, so "0.001E-400" yields -403.
  const long long position =
      first < point ? static_cast<long long>(point - first) - 1 : -static_cast<long long>(first - point);
  return e + position;
}

}  // namespace

ParsedNumber ParseDecimalNumber(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const std::size_t mantissaStart = i;
  std::size_t next = SkipDigits(text, i);
  // Digits are required before the point, and below also after it, so ".5" and "5." are
  // NotANumber.
  if (next == i) return {};
  i = next;
  if (i < text.size() && text[i] == '.') {
    next = SkipDigits(text, i + 1);
    if (next == i + 1) return {};
    i = next;
  }
  const std::size_t mantissaEnd = i;
  std::size_t exponentStart = text.size();
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    exponentStart = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    next = SkipDigits(text, i);
    if (next == i) return {};
    i = next;
  }
  if (i != text.size()) return {};

  const bool negative = text[0] == '-';
  // The sign is cut off because std::from_chars takes no leading '+'; it is put back at the end.
  const std::string_view unsignedText = text.substr(mantissaStart);
  double magnitude = 0.0;
  const auto [end, ec] = DecimalToDouble(unsignedText, magnitude);
  if (ec == std::errc::result_out_of_range) {
    const std::string_view mantissa = text.substr(mantissaStart, mantissaEnd - mantissaStart);
    const std::string_view exponent = exponentStart < text.size() ? text.substr(exponentStart) : std::string_view{};
    if (LeadingDecimalExponent(mantissa, exponent) < 0) return {NumberStatus::Valid, 0.0};
    return {NumberStatus::OutOfRange, 0.0};
  }
  if (ec != std::errc{} || end != unsignedText.data() + unsignedText.size()) return {};
  if (!IsWithinRealRange(magnitude)) return {NumberStatus::OutOfRange, 0.0};
  magnitude = FlushBelowRealMin(magnitude);
  // A zero magnitude drops the sign, so "-0" and "-1e-50" both give +0.0.
  return {NumberStatus::Valid, negative && magnitude != 0.0 ? -magnitude : magnitude};
}

}  // namespace kvt
