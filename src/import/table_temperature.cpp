/*
 * Finds temperatures and their units in free text and turns them into kelvin. Each public reader
 * works on a lower-case copy and walks it by index, with UnitAt and, where a value is wanted,
 * NumberAt recognising the parts at a given place. ReadTemperatureStatement looks for a key and
 * leaves the rest to StatementAt; ReadCommentTemperature has no key to go by and is therefore
 * stricter about what surrounds the number. Text that does not fit gives nullopt, not an
 * exception.
 */
#include "import/table_temperature.h"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "model/measurement.h"

namespace kvt {

namespace {

// Changes A to Z only, whatever the locale, so the bytes of multi-byte signs stay intact and can
// be matched as they are.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsWordChar(char c) { return IsLetter(c) || IsDigit(c) || c == '_'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

constexpr std::string_view kDegree = "\xC2\xB0";  // °

std::string Lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Lower(c);
  return out;
}

// A temperature unit at the start of `s` (lower case), its length in `used`.
std::optional<TemperatureUnit> UnitAt(std::string_view s, std::size_t& used) {
  // A unit must not run on into another letter: "c" does not match in "cm". A digit may follow, so
  // a caller that minds "k2" has to check for itself.
  const auto wordEnds = [&](std::size_t n) { return n >= s.size() || !IsLetter(s[n]); };
  struct Spelling {
    std::string_view text;
    TemperatureUnit unit;
  };
  // All in lower case, as UnitAt expects. Some literals are split before the "c" because it is a
  // hex digit and would be taken into the escape. The order does not matter for "k" and "kelvin",
  // as wordEnds rejects the shorter one there.
  static constexpr Spelling kSpellings[] = {
      {"kelvin", TemperatureUnit::Kelvin},
      {"celsius", TemperatureUnit::Celsius},
      {"degc", TemperatureUnit::Celsius},
      {"deg c", TemperatureUnit::Celsius},
      {"deg. c", TemperatureUnit::Celsius},
      {"\xC2\xB0"
       "c",
       TemperatureUnit::Celsius},
      {"\xC2\xB0 c", TemperatureUnit::Celsius},
      {"\xC2\xBA"
       "c",
       TemperatureUnit::Celsius},
      {"\xE2\x84\x83", TemperatureUnit::Celsius},
      {"\xE2\x84\xAA", TemperatureUnit::Kelvin},
      {"\xC2\xB0k", TemperatureUnit::Kelvin},
      {"k", TemperatureUnit::Kelvin},
      {"c", TemperatureUnit::Celsius},
  };
  for (const Spelling& spelling : kSpellings) {
    if (s.starts_with(spelling.text) && wordEnds(spelling.text.size())) {
      used = spelling.text.size();
      return spelling.unit;
    }
  }
  return std::nullopt;
}

// [+|-] digits [(.|,) digits] [e [+|-] digits] at s[i]; a comma only before a digit.
std::optional<double> NumberAt(std::string_view s, std::size_t& i) {
  // A copy for from_chars, which knows only the decimal point: "253,15" becomes "253.15". The
  // caller's i moves only on success.
  std::string text;
  std::size_t j = i;
  if (j < s.size() && (s[j] == '+' || s[j] == '-')) text += s[j++];
  std::size_t digits = 0;
  while (j < s.size() && IsDigit(s[j])) text += s[j++], ++digits;
  if (j + 1 < s.size() && (s[j] == '.' || s[j] == ',') && IsDigit(s[j + 1])) {
    text += '.';
    ++j;
    while (j < s.size() && IsDigit(s[j])) text += s[j++], ++digits;
  } else if (j < s.size() && s[j] == '.' && digits > 0) {
    // A point with no digit after it is passed over but not copied, so "300." reads as 300.
    ++j;
  }
  if (digits == 0) return std::nullopt;
  // The "e" is taken only when digits follow, with or without a sign; otherwise it stays in the
  // text for the caller to judge.
  if (j + 1 < s.size() && s[j] == 'e' &&
      (IsDigit(s[j + 1]) || ((s[j + 1] == '-' || s[j + 1] == '+') && j + 2 < s.size() && IsDigit(s[j + 2])))) {
    text += s[j++];
    if (s[j] == '-' || s[j] == '+') text += s[j++];
    while (j < s.size() && IsDigit(s[j])) text += s[j++];
  }
  double value = 0.0;
  // from_chars accepts a leading minus but no plus. text[0] exists because at least one digit was
  // found.
  const char* first = text.data() + (text[0] == '+' ? 1 : 0);
  const auto [end, ec] = std::from_chars(first, text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  i = j;
  return value;
}

// The brackets must hold the unit and nothing else but blanks: "[ K ]" is kelvin, "[K/min]" is
// nullopt.
std::optional<TemperatureUnit> UnitInBrackets(std::string_view inner) {
  std::size_t i = 0;
  while (i < inner.size() && IsBlank(inner[i])) ++i;
  std::size_t used = 0;
  const auto unit = UnitAt(inner.substr(i), used);
  if (!unit) return std::nullopt;
  i += used;
  while (i < inner.size() && IsBlank(inner[i])) ++i;
  return i == inner.size() ? unit : std::nullopt;
}

// Reads what follows the key, from s[i] on. For "temp. [k]= 253.15" the brackets give kelvin, "="
// is required, and the number gives 253.15 with unitGiven true. For "t/c: 25" the result is
// 298.15.
std::optional<StatedTemperature> StatementAt(std::string_view s, std::size_t i) {
  std::optional<TemperatureUnit> unit;
  while (i < s.size() && IsBlank(s[i])) ++i;
  if (i < s.size() && (s[i] == '[' || s[i] == '(')) {
    const char close = s[i] == '[' ? ']' : ')';
    const std::size_t end = s.find(close, i);
    if (end == std::string_view::npos) return std::nullopt;
    unit = UnitInBrackets(s.substr(i + 1, end - i - 1));
    if (!unit) return std::nullopt;
    i = end + 1;
  } else if (i < s.size() && s[i] == '/') {
    std::size_t used = 0;
    unit = UnitAt(s.substr(i + 1), used);
    if (!unit) return std::nullopt;
    i += 1 + used;
  }
  while (i < s.size() && IsBlank(s[i])) ++i;
  if (i >= s.size() || (s[i] != '=' && s[i] != ':')) return std::nullopt;
  ++i;
  while (i < s.size() && (IsBlank(s[i]) || s[i] == '"')) ++i;
  const std::optional<double> value = NumberAt(s, i);
  if (!value) return std::nullopt;
  const std::size_t afterNumber = i;
  while (i < s.size() && IsBlank(s[i])) ++i;
  std::size_t used = 0;
  if (const auto after = UnitAt(s.substr(i), used)) {
    // Two units that contradict each other, as in "T [K] = 25 C", leave the statement undecided,
    // so it is refused.
    if (unit && *unit != *after) return std::nullopt;
    unit = after;
  } else if (i < s.size() && (IsLetter(s[i]) || s.substr(i).starts_with(kDegree)) && i - afterNumber <= 1) {
    // A unit of another quantity right after the number (12 s, 5 min, 20 °F).
    std::size_t letters = s.substr(i).starts_with(kDegree) ? kDegree.size() : 0;
    while (i + letters < s.size() && IsLetter(s[i + letters])) ++letters;
    // Up to three letters count as a unit, and the two bytes of the degree sign are included, so
    // "°F" makes 3. A longer word, as in "T = 300 sample", is plain text, and the number stands.
    if (letters <= 3) return std::nullopt;
  }
  StatedTemperature stated{ToKelvin(*value, unit.value_or(TemperatureUnit::Kelvin)), unit.has_value()};
  if (!IsMeasurableKelvin(stated.kelvin)) return std::nullopt;
  return stated;
}

}  // namespace

std::optional<StatedTemperature> ReadTemperatureStatement(std::string_view line) {
  const std::string s = Lowered(line);
  for (std::size_t p = 0; p < s.size(); ++p) {
    // The key must begin a word: the last "t" of "test" is skipped because a letter comes before
    // it.
    if (s[p] != 't' || (p > 0 && IsWordChar(s[p - 1]))) continue;
    for (std::string_view key : {"temperature", "temp", "t"}) {
      if (!std::string_view(s).substr(p).starts_with(key)) continue;
      std::size_t i = p + key.size();
      // The key must also end its word, apart from an abbreviating point. "temperature" is
      // therefore not taken for "temp", nor "t_1" for "t".
      if (i < s.size() && s[i] == '.')
        ++i;
      else if (i < s.size() && IsWordChar(s[i]))
        continue;
      // A key without a valid statement does not end the search; a later one in the line may still
      // hold it.
      if (auto stated = StatementAt(s, i)) return stated;
    }
  }
  return std::nullopt;
}

std::optional<StatedTemperature> ReadCommentTemperature(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && IsBlank(line[i])) ++i;
  if (i >= line.size() || (line[i] != '#' && line[i] != '!')) return std::nullopt;
  const std::string s = Lowered(line);
  std::optional<StatedTemperature> found;
  for (++i; i < s.size();) {
    const bool starts = IsDigit(s[i]) || ((s[i] == '-' || s[i] == '+') && i + 1 < s.size() && IsDigit(s[i + 1]));
    // Skips digits inside a name, a fraction or a range. In "20-25 C" the 20 has no unit and the
    // 25 follows a minus that belongs to the range, so nothing is found.
    if (!starts || (i > 0 && (IsWordChar(s[i - 1]) || s[i - 1] == '.' || s[i - 1] == ',' || s[i - 1] == '-'))) {
      ++i;
      continue;
    }
    std::size_t j = i;
    const std::optional<double> value = NumberAt(s, j);
    if (!value) {
      ++i;
      continue;
    }
    std::size_t k = j;
    if (k < s.size() && IsBlank(s[k])) ++k;
    std::size_t used = 0;
    const auto unit = UnitAt(std::string_view(s).substr(k), used);
    // Going on right after the number keeps its digits from being read again, whatever becomes of
    // the unit.
    i = j;
    if (!unit) continue;
    // The unit ends the word: "20C.csv" or "5 K2" is no temperature.
    const std::size_t after = k + used;
    if (after < s.size() && !IsBlank(s[after]) && s[after] != ',' && s[after] != ';' && s[after] != ')') continue;
    // This holds even when both mean the same, as in "25 C (298.15 K)".
    if (found) return std::nullopt;  // two temperatures: which one?
    found = StatedTemperature{ToKelvin(*value, *unit), true};
    i = k + used;
  }
  if (found && !IsMeasurableKelvin(found->kelvin)) return std::nullopt;
  return found;
}

std::optional<TemperatureUnit> TemperatureUnitIn(std::string_view text) {
  const std::string s = Lowered(text);
  for (std::size_t i = 0; i < s.size(); ++i) {
    // A letter before it makes it part of a word: "Tick" names no unit, while "T [K]" does. The
    // leftmost match wins.
    if (i > 0 && IsLetter(s[i - 1])) continue;
    std::size_t used = 0;
    if (const auto unit = UnitAt(std::string_view(s).substr(i), used)) return unit;
  }
  return std::nullopt;
}

std::optional<double> ParseTemperatureOption(std::string_view text) {
  const std::string s = Lowered(text);
  std::size_t i = 0;
  const std::optional<double> value = NumberAt(s, i);
  if (!value) return std::nullopt;
  while (i < s.size() && IsBlank(s[i])) ++i;
  std::size_t used = 0;
  const auto unit = UnitAt(std::string_view(s).substr(i), used);
  // The unit is compulsory and must end the text: "25C" gives 298.15, while "300" and "300K x" are
  // refused.
  if (!unit || i + used != s.size()) return std::nullopt;
  const double kelvin = ToKelvin(*value, *unit);
  if (!IsMeasurableKelvin(kelvin)) return std::nullopt;
  return kelvin;
}

}  // namespace kvt
