/*
 * Reads an area, a length or a capacitance typed with or without a unit into SI, and ties the
 * three options to a command. ParseGeometryValue runs twice on each word: first inside the
 * validator, while CLI11 parses the command line, and again in ToCellGeometry, which turns the
 * stored words into numbers. GeometryWords holds the text in between and is bound by reference, so
 * it has to outlive the parsing.
 */
#include "cli/geometry_options.h"

#include <array>
#include <charconv>
#include <cmath>
#include <utility>

namespace kvt {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Units of each value and their factor to SI; "u" and both Greek mus for micro, "^2", "2" and "²" for squares.
constexpr std::array<std::pair<std::string_view, double>, 16> kAreas = {{
    {"m2", 1.0},
    {"m^2", 1.0},
    {"m\xC2\xB2", 1.0},
    {"cm2", 1e-4},
    {"cm^2", 1e-4},
    {"cm\xC2\xB2", 1e-4},
    {"mm2", 1e-6},
    {"mm^2", 1e-6},
    {"mm\xC2\xB2", 1e-6},
    {"um2", 1e-12},
    {"um^2", 1e-12},
    {"um\xC2\xB2", 1e-12},
    {"\xC2\xB5m2", 1e-12},
    {"\xC2\xB5m^2", 1e-12},
    {"\xC2\xB5m\xC2\xB2", 1e-12},
    {"\xCE\xBCm\xC2\xB2", 1e-12},
}};
constexpr std::array<std::pair<std::string_view, double>, 7> kLengths = {{
    {"m", 1.0},
    {"cm", 1e-2},
    {"mm", 1e-3},
    {"um", 1e-6},
    {"\xC2\xB5m", 1e-6},
    {"\xCE\xBCm", 1e-6},
    {"nm", 1e-9},
}};
// The literals break off before "F" because F is a hexadecimal digit and would otherwise be read
// as part of the \x escape.
constexpr std::array<std::pair<std::string_view, double>, 8> kCapacitances = {{
    {"F", 1.0},
    {"mF", 1e-3},
    {"uF", 1e-6},
    {"\xC2\xB5"
     "F",
     1e-6},
    {"\xCE\xBC"
     "F",
     1e-6},
    {"nF", 1e-9},
    {"pF", 1e-12},
    {"fF", 1e-15},
}};

// Compares the whole unit, case included, so "m" cannot match the start of "mm" and the order of
// the entries does not matter.
template <std::size_t N>
std::optional<double> Factor(const std::array<std::pair<std::string_view, double>, N>& units, std::string_view unit) {
  for (const auto& [name, factor] : units) {
    if (name == unit) return factor;
  }
  return std::nullopt;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

const char* Describe(GeometryValue what) {
  switch (what) {
    case GeometryValue::Area: return "an area above 0, e.g. 1e-4 (m^2), 78.5mm^2 or 0.785cm2";
    case GeometryValue::Thickness: return "a thickness above 0, e.g. 1e-4 (m), 0.1mm or 100um";
    case GeometryValue::EmptyCapacitance: break;
  }
  return "a capacitance above 0, e.g. 1.2e-11 (F) or 12pF";
}

// An empty string tells CLI11 that the word is accepted; any other string is the error message.
// `what` is captured by value since the validator outlives this call.
CLI::Validator Check(GeometryValue what, const char* name) {
  return CLI::Validator(
      [what](std::string& text) {
        return ParseGeometryValue(what, text) ? std::string() : "\"" + text + "\" is not " + Describe(what);
      },
      "", name);
}

}  // namespace

// The number is read as far as it goes and the rest is the unit: "78.5mm^2" gives 78.5 and "mm^2",
// so 78.5 * 1e-6 = 7.85e-5 m².
std::optional<double> ParseGeometryValue(GeometryValue what, std::string_view text) {
  text = Trim(text);
  double value = 0.0;
  const char* end = text.data() + text.size();
  // from_chars ignores the locale and skips no leading blanks, hence the Trim before it. "1,5mm"
  // stops at the comma and is refused, as ",5mm" is no unit.
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr == text.data()) return std::nullopt;
  const std::string_view unit = Trim(text.substr(static_cast<std::size_t>(ptr - text.data())));
  std::optional<double> factor = unit.empty() ? std::optional<double>(1.0) : std::nullopt;
  if (!factor) {
    switch (what) {
      case GeometryValue::Area: factor = Factor(kAreas, unit); break;
      case GeometryValue::Thickness: factor = Factor(kLengths, unit); break;
      case GeometryValue::EmptyCapacitance: factor = Factor(kCapacitances, unit); break;
    }
  }
  if (!factor) return std::nullopt;
  const double si = value * *factor;
  // Tested after scaling, so a product that underflows to 0 is refused as well. The negated
  // comparison also catches NaN, which from_chars accepts as a word.
  if (!(si > 0.0) || !std::isfinite(si)) return std::nullopt;
  return si;
}

void AddGeometryOptions(CLI::App& cmd, GeometryWords& words) {
  CLI::Option* area = cmd.add_option("--area", words.area,
                                     "Electrode area for impedance or capacitance columns (m^2, or e.g. 78.5mm^2)")
                          ->check(Check(GeometryValue::Area, "AREA"));
  CLI::Option* thickness = cmd.add_option("--thickness", words.thickness,
                                          "Sample thickness between the electrodes (m, or e.g. 0.1mm, 100um)")
                               ->check(Check(GeometryValue::Thickness, "THICKNESS"));
  CLI::Option* c0 = cmd.add_option("--c0", words.c0, "Empty-cell capacitance C0 = eps0 A/d (F, or e.g. 12pF)")
                        ->check(Check(GeometryValue::EmptyCapacitance, "C0"));
  // Area and thickness are only accepted together, and C0 only without them.
  area->needs(thickness);
  thickness->needs(area);
  c0->excludes(area);
  c0->excludes(thickness);
}

CellGeometry ToCellGeometry(const GeometryWords& words) {
  CellGeometry geometry;
  // A word that was not typed leaves its field as CellGeometry starts it.
  if (words.area) geometry.areaM2 = ParseGeometryValue(GeometryValue::Area, *words.area);
  if (words.thickness) geometry.thicknessM = ParseGeometryValue(GeometryValue::Thickness, *words.thickness);
  if (words.c0) geometry.c0F = ParseGeometryValue(GeometryValue::EmptyCapacitance, *words.c0);
  return geometry;
}

}  // namespace kvt
