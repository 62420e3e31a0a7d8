/*
 * Reads one table field as a double without the C locale. ParseTableNumber first sets aside the
 * spelled-out NaN and infinity forms, then walks the field once to check its grammar and note the
 * decimal mark, and leaves the conversion to from_chars. A field with a comma or a D exponent is
 * rewritten first. LeadingDecimalExponent is needed when from_chars reports a value out of range,
 * to tell too large from too small.
 */
#include "import/table_number.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <limits>
#include <string>
#include <system_error>

namespace kvt {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Lower(c);
  return out;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

// nan, inf, infinity (with a sign, nan also with a "(...)" payload), and the
// 1.#INF / 1.#IND / 1.#QNAN forms of some C libraries.
bool IsNonFiniteText(std::string_view s) {
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) s.remove_prefix(1);
  if (const std::size_t paren = s.find('('); paren != std::string_view::npos && s.ends_with(')')) {
    s = s.substr(0, paren);
  }
  if (EqualsIgnoringCase(s, "nan") || EqualsIgnoringCase(s, "inf") || EqualsIgnoringCase(s, "infinity")) return true;
  const std::size_t hash = s.find(".#");
  // At least one character must precede ".#", and the loop below takes digits there and nothing
  // else: "1.#INF" passes, ".#INF" does not.
  if (hash == std::string_view::npos || hash == 0) return false;
  for (std::size_t i = 0; i < hash; ++i) {
    if (!IsDigit(s[i])) return false;
  }
  const std::string_view tail = s.substr(hash + 2);
  for (std::string_view word : {"inf", "ind", "qnan", "snan"}) {
    if (tail.size() >= word.size() && EqualsIgnoringCase(tail.substr(0, word.size()), word)) {
      // Digits may trail the word, as in "1.#INF00" or "1.#QNAN0"; other text, as in "1.#INFO",
      // makes the field no number.
      for (char c : tail.substr(word.size())) {
        if (!IsDigit(c)) return false;
      }
      return true;
    }
  }
  return false;
}

// Decimal exponent of the first non-zero digit of "digits[.digits][e[sign]digits]".
long long LeadingDecimalExponent(std::string_view canonical) {
  const std::size_t e = std::min(canonical.find_first_of("eE"), canonical.size());
  long long exponent = 0;
  bool negative = false;
  for (std::size_t i = e + 1; i < canonical.size(); ++i) {
    if (canonical[i] == '-') negative = true;
    // The cap keeps a very long exponent from overflowing; its size no longer matters, since the
    // caller looks at the sign of the result.
    if (IsDigit(canonical[i])) exponent = std::min<long long>(exponent * 10 + (canonical[i] - '0'), 1'000'000'000LL);
  }
  if (negative) exponent = -exponent;
  const std::string_view mantissa = canonical.substr(0, e);
  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  const std::size_t first = mantissa.find_first_of("123456789");
  if (first == std::string_view::npos) return 0;
  // "123.4e5" has its point at 3 and its first digit at 0: 5 + 3 - 0 - 1 = 7. "0.001e-400" has
  // them at 1 and 4: -400 - 3 = -403.
  return exponent +
         (first < point ? static_cast<long long>(point - first) - 1 : -static_cast<long long>(first - point));
}

}  // namespace

TableNumber ParseTableNumber(std::string_view field, bool commaIsDecimal) {
  if (IsNonFiniteText(field)) {
    const bool infinite = std::string_view(Lowered(field)).find("inf") != std::string_view::npos;
    const double value = infinite ? std::numeric_limits<double>::infinity() : std::numeric_limits<double>::quiet_NaN();
    // The mark stays 0 even for "1.#INF", so that its point does not count as a decimal point of
    // the table.
    return {TableNumberKind::NotFinite, !field.empty() && field[0] == '-' ? -value : value, 0};
  }
  // The form from_chars reads: digits, a point, 'e'. Fields in that form
  // already (most of them) are read in place; the others are copied.
  std::size_t i = 0;
  bool negative = false;
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
  // The sign is left out of the text to convert, because from_chars takes no plus; `negative` puts
  // it back at the end.
  const std::size_t numberStart = i;
  bool inPlace = true;
  // Counts the digits on both sides of the mark together, so "5." and ".5" are numbers and a lone
  // "." is not.
  std::size_t digits = 0;
  while (i < field.size() && IsDigit(field[i])) ++i, ++digits;
  char mark = 0;
  if (i < field.size() && (field[i] == '.' || (commaIsDecimal && field[i] == ','))) {
    mark = field[i++];
    inPlace = mark == '.';
    while (i < field.size() && IsDigit(field[i])) ++i, ++digits;
  }
  if (digits == 0) return {};
  if (i < field.size() && (field[i] == 'e' || field[i] == 'E' || field[i] == 'd' || field[i] == 'D')) {
    inPlace = inPlace && (field[i] == 'e' || field[i] == 'E');
    ++i;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) ++i;
    std::size_t exponentDigits = 0;
    while (i < field.size() && IsDigit(field[i])) ++i, ++exponentDigits;
    if (exponentDigits == 0) return {};
  }
  if (i != field.size()) return {};
  std::string copy;
  if (!inPlace) {
    // "1,5D-3" becomes "1.5e-3".
    for (char c : field.substr(numberStart)) copy += c == ',' ? '.' : c == 'd' || c == 'D' ? 'e' : c;
  }
  const std::string_view canonical = inPlace ? field.substr(numberStart) : std::string_view(copy);

  double magnitude = 0.0;
  const char* first = canonical.data();
  const char* last = first + canonical.size();
  const auto [end, ec] = std::from_chars(first, last, magnitude, std::chars_format::general);
  // An out-of-range value also ends at `last`, since from_chars consumes the whole pattern before
  // it reports the range, so such a field goes on to the check below.
  if (end != last) return {};
  if (ec == std::errc::result_out_of_range) {
    // Beyond the double range: a huge magnitude is kept as infinity so that
    // the range check refuses it; a tiny one is 0.
    magnitude = LeadingDecimalExponent(canonical) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return {TableNumberKind::Number, negative ? -magnitude : magnitude, mark};
}

}  // namespace kvt
