/*
 * Describes the quantities a table's value columns may hold and reads the units written beside
 * them. One constant table ties a quantity to its option name, its column symbols and its words,
 * and the lookups in both directions search it. For units, the header text is first cut into
 * candidate unit texts, a candidate is stripped to a compact spelling, and that spelling is
 * matched as a prefix plus a base unit of the expected kind. The result is a factor to SI, so a
 * caller multiplies the column's values by it.
 */
#include "import/table_quantity.h"

#include <array>
#include <numbers>
#include <utility>
#include <vector>

#include "model/translation.h"

namespace kvt {

namespace {

// `name` is the key that QuantityNamed compares exactly, case included; `columns` and `what` are
// for messages.
struct Named {
  TableQuantity quantity;
  std::string_view name, columns, what;
};

// The table reader splits `columns` at its first ", " to name a single column, so an entry needs
// that separator between its two symbols and nowhere earlier.
constexpr std::array<Named, 8> kQuantities = {{
    {TableQuantity::Permittivity, "permittivity", "eps', eps''", TrMark("the permittivity")},
    {TableQuantity::PermittivityTanDelta, "permittivity-tan-delta", "eps', tan delta", TrMark("the permittivity")},
    {TableQuantity::Impedance, "impedance", "Z', Z''", TrMark("impedance")},
    {TableQuantity::ImpedancePolar, "impedance-polar", "|Z|, phase", TrMark("impedance")},
    {TableQuantity::CapacitanceLoss, "capacitance-loss", "C_p, D", TrMark("capacitance")},
    {TableQuantity::CapacitanceConductance, "capacitance-conductance", "C_p, G", TrMark("capacitance and conductance")},
    {TableQuantity::Modulus, "modulus", "M', M''", TrMark("the electric modulus")},
    {TableQuantity::Conductivity, "conductivity", "sigma', sigma''", TrMark("conductivity")},
}};

const Named& Of(TableQuantity quantity) {
  for (const Named& n : kQuantities) {
    if (n.quantity == quantity) return n;
  }
  // All enumerators have an entry above, so this is reached only by a value outside the enum.
  return kQuantities.front();
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// The text without blanks, '*' and the middle dot, "⁻¹" written "^-1".
std::string Compact(std::string_view text) {
  // "S·cm⁻¹" and "S * cm^-1" both come out as "Scm^-1", so UnitNamed has fewer spellings to
  // compare.
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    if (text.substr(i).starts_with("\xC2\xB7")) {  // ·
      i += 2;
      continue;
    }
    if (text.substr(i).starts_with("\xE2\x81\xBB\xC2\xB9")) {  // ⁻¹
      out += "^-1";
      i += 5;
      continue;
    }
    if (IsBlank(text[i]) || text[i] == '*') {
      ++i;
      continue;
    }
    out += text[i++];
  }
  return out;
}

// SI prefixes as headers write them; "u" and both Greek mus for micro.
constexpr std::array<std::pair<std::string_view, double>, 11> kPrefixes = {{
    {"", 1.0},
    {"f", 1e-15},
    {"p", 1e-12},
    {"n", 1e-9},
    {"u", 1e-6},
    {"\xC2\xB5", 1e-6},
    {"\xCE\xBC", 1e-6},
    {"m", 1e-3},
    {"k", 1e3},
    {"K", 1e3},
    {"M", 1e6},
}};

// `text` is a prefix and one of the bases: its factor.
std::optional<double> Prefixed(std::string_view text, std::initializer_list<std::string_view> bases) {
  // The whole remainder must equal a base, so trying several prefixes cannot misread a unit: "mS"
  // fails with the empty prefix (rest "mS") and matches with "m" (rest "S"), giving 1e-3.
  for (const auto& [prefix, factor] : kPrefixes) {
    if (!text.starts_with(prefix)) continue;
    const std::string_view rest = text.substr(prefix.size());
    for (std::string_view base : bases) {
      if (rest == base) return factor;
    }
  }
  if (text.starts_with("G")) {
    for (std::string_view base : bases) {
      if (text.substr(1) == base) return 1e9;
    }
  }
  return std::nullopt;
}

// Nullopt means the text is no unit of this kind, even if it is a unit of another; the caller
// decides whether that is an error.
std::optional<QuantityUnit> UnitNamed(std::string_view raw, UnitKind kind) {
  const std::string text = Compact(raw);
  std::optional<double> factor;
  switch (kind) {
    case UnitKind::None: return std::nullopt;
    case UnitKind::Ohm:
      factor = Prefixed(text, {"Ohm", "ohm", "OHM", "Ohms", "ohms", "\xCE\xA9", "\xE2\x84\xA6"});
      break;
    case UnitKind::Farad: factor = Prefixed(text, {"F"}); break;
    case UnitKind::Siemens:
      factor = Prefixed(text, {"S"});
      // These spellings are compared whole, so they take no prefix: "mho" is 1 S, "kmho" is not
      // understood.
      if (!factor && (text == "1/Ohm" || text == "1/ohm" || text == "mho" || text == "Mho")) factor = 1.0;
      break;
    case UnitKind::SiemensPerMetre:
      // "mS/cm" loses "/cm", leaving "mS" = 1e-3, times 100 gives 0.1 S/m. For "Scm^-1" the ending
      // "m^-1" also fits, but leaves "Sc", which is no siemens, so only the "cm" pass sets the
      // factor.
      for (const auto& [length, perMetre] :
           {std::pair<std::string_view, double>{"m", 1.0}, {"cm", 100.0}, {"mm", 1000.0}}) {
        for (const std::string& form :
             {"/" + std::string(length), std::string(length) + "^-1", std::string(length) + "-1"}) {
          if (text.size() <= form.size() || !text.ends_with(form)) continue;
          if (const auto s = Prefixed(std::string_view(text).substr(0, text.size() - form.size()), {"S"})) {
            factor = *s * perMetre;
          }
        }
      }
      break;
    case UnitKind::Angle:
      // Angles return here with a fixed name, so "degrees" and "DEG" are both shown as "deg".
      if (text == "rad") return QuantityUnit{1.0, "rad", true};
      for (std::string_view degrees : {"deg", "degree", "degrees", "\xC2\xB0", "Deg", "DEG"}) {
        if (text == degrees) return QuantityUnit{std::numbers::pi / 180.0, "deg", true};
      }
      return std::nullopt;
  }
  if (!factor) return std::nullopt;
  return QuantityUnit{*factor, text, true};
}

// "Z' [kOhm]": the unit's text and how firmly it is one.
struct UnitText {
  std::string text;
  bool firm = false;  // in [..], after a slash, or a units line's field
};

// Candidates in order of preference: the last [..], then the last (..), and a slash only when
// neither was found. "Z'(a) [kOhm]" gives "kOhm" (firm), then "a" (not firm).
std::vector<UnitText> UnitTexts(std::string_view header) {
  std::vector<UnitText> texts;
  const std::size_t open = header.rfind('[');
  if (open != std::string_view::npos) {
    const std::size_t close = header.find(']', open);
    if (close != std::string_view::npos)
      texts.push_back({std::string(Trim(header.substr(open + 1, close - open - 1))), true});
  }
  const std::size_t paren = header.rfind('(');
  if (paren != std::string_view::npos && paren > 0) {
    const std::size_t close = header.find(')', paren);
    if (close != std::string_view::npos) {
      texts.push_back({std::string(Trim(header.substr(paren + 1, close - paren - 1))), false});
    }
  }
  const std::size_t slash = header.find('/');
  if (slash != std::string_view::npos && slash > 0 && texts.empty()) {
    texts.push_back({std::string(Trim(header.substr(slash + 1))), true});
  }
  return texts;
}

}  // namespace

std::string_view QuantityName(TableQuantity quantity) { return Of(quantity).name; }

std::optional<TableQuantity> QuantityNamed(std::string_view name) {
  for (const Named& n : kQuantities) {
    if (n.name == name) return n.quantity;
  }
  return std::nullopt;
}

std::string_view QuantityColumns(TableQuantity quantity) { return Of(quantity).columns; }

std::string QuantityText(TableQuantity quantity) {
  // Only the polar pair contains a word, "phase", and so goes through translation; the other pairs
  // are symbols.
  const Named& n = Of(quantity);
  // The columns' symbols as they are, but the phase in words.
  const std::string columns = n.columns == "|Z|, phase" ? Tr(TrMark("|Z|, phase")) : std::string(n.columns);
  // data() passes no length, so `what` has to view null-terminated text.
  return std::string(Tr(n.what.data())) + " (" + columns + ")";
}

UnitKind UnitKindOf(TableQuantity quantity, int column) {
  switch (quantity) {
    case TableQuantity::Impedance: return UnitKind::Ohm;
    case TableQuantity::ImpedancePolar: return column == 0 ? UnitKind::Ohm : UnitKind::Angle;
    case TableQuantity::CapacitanceLoss: return column == 0 ? UnitKind::Farad : UnitKind::None;
    case TableQuantity::CapacitanceConductance: return column == 0 ? UnitKind::Farad : UnitKind::Siemens;
    case TableQuantity::Conductivity: return UnitKind::SiemensPerMetre;
    case TableQuantity::Permittivity:
    case TableQuantity::PermittivityTanDelta:
    case TableQuantity::Modulus: break;
  }
  return UnitKind::None;
}

std::string_view SiUnitName(UnitKind kind) {
  switch (kind) {
    case UnitKind::Ohm: return "ohm";
    case UnitKind::Farad: return "F";
    case UnitKind::Siemens: return "S";
    case UnitKind::SiemensPerMetre: return "S/m";
    case UnitKind::Angle: return "deg";
    case UnitKind::None: break;
  }
  return "";
}

std::optional<QuantityUnit> QuantityUnitIn(std::string_view text, UnitKind kind) {
  // The fallback when no unit is named. A phase is then taken in degrees, so 45 becomes 45 * pi /
  // 180 = 0.785 rad, although the other kinds get a factor of 1.
  const QuantityUnit si{kind == UnitKind::Angle ? std::numbers::pi / 180.0 : 1.0, std::string(SiUnitName(kind)), false};
  if (kind == UnitKind::None) return si;
  text = Trim(text);
  std::vector<UnitText> texts = UnitTexts(text);
  // A units line's field holds the unit alone.
  if (texts.empty() && !text.empty() && UnitNamed(text, kind)) texts.push_back({std::string(text), true});
  for (const UnitText& t : texts) {
    // An empty bracket, "-" and "1" name no unit and are passed over, even when firm; without a
    // further candidate the fallback applies.
    if (t.text.empty() || t.text == "-" || t.text == "1") continue;
    if (const auto unit = UnitNamed(t.text, kind)) return unit;
    // A firm text that is not understood must not fall back to SI: "Z' [V]" read as ohm would give
    // wrong values without a word.
    if (t.firm) return std::nullopt;
  }
  return si;
}

}  // namespace kvt
