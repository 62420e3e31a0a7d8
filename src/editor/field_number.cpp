#include "editor/field_number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <system_error>

#include "editor/editor_layout.h"

namespace kvt {

namespace {

// The real type's largest magnitude, (2 - 2^-39) * 2^126, and its smallest, 2^-128.
constexpr double kRealMax = 0x1.FFFFFFFFFEp+126;
constexpr double kRealMin = 0x1p-128;

constexpr double kLargestEps = 9999.0;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t SkipDigits(std::string_view text, std::size_t i) {
  while (i < text.size() && IsDigit(text[i])) ++i;
  return i;
}

// Decimal exponent of the first non-zero digit of mantissa * 10^exponent,
// for a conversion that left the double range: below 0 means tiny.
long long LeadingExponent(std::string_view mantissa, std::string_view exponent) {
  long long e = 0;
  bool negative = false;
  std::size_t i = 0;
  if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) {
    negative = exponent[0] == '-';
    i = 1;
  }
  for (; i < exponent.size(); ++i) e = std::min(e * 10 + (exponent[i] - '0'), 1'000'000'000LL);
  if (negative) e = -e;
  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  const std::size_t first = mantissa.find_first_of("123456789");
  if (first == std::string_view::npos) return 0;
  const long long place = first < point ? static_cast<long long>(point - first) - 1
                                        : -static_cast<long long>(first - point);
  return e + place;
}

}  // namespace

std::optional<double> ParseFieldNumber(std::string_view text) {
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return std::nullopt;
  text.remove_prefix(start);

  std::size_t i = 0;
  const bool negative = text[0] == '-';
  if (text[0] == '+' || text[0] == '-') ++i;
  const std::size_t mantissaStart = i;
  std::size_t next = SkipDigits(text, i);
  if (next == i) return std::nullopt;
  i = next;
  if (i < text.size() && text[i] == '.') {
    next = SkipDigits(text, i + 1);
    if (next == i + 1) return std::nullopt;
    i = next;
  }
  const std::size_t mantissaEnd = i;
  std::size_t exponentStart = text.size();
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    exponentStart = ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    next = SkipDigits(text, i);
    if (next == i) return std::nullopt;
    i = next;
  }
  if (i != text.size()) return std::nullopt;

  const std::string_view digits = text.substr(mantissaStart);
  double magnitude = 0.0;
  const auto [end, ec] =
      std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    const std::string_view mantissa = text.substr(mantissaStart, mantissaEnd - mantissaStart);
    const std::string_view exponent = exponentStart < text.size() ? text.substr(exponentStart) : std::string_view{};
    if (LeadingExponent(mantissa, exponent) < 0) return 0.0;
    return std::nullopt;
  }
  if (ec != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
  if (!std::isfinite(magnitude) || magnitude > kRealMax) return std::nullopt;
  if (magnitude < kRealMin) return 0.0;
  return negative ? -magnitude : magnitude;
}

bool IsInFieldRange(int field, double value) {
  if (field == kFrequencyField) return value >= 0.0;
  return value >= 0.0 && value <= kLargestEps;
}

}  // namespace kvt
