/*
 * Maps a column's header name to the quantity it stands for. Normalized first reduces the many
 * spellings to one compact lower-case form, and Classify compares that form with fixed names,
 * prefixes and stems. ClassifyColumnName tries the whole form and, if that is unknown, the part
 * before a bracket or slash. The names in Classify must therefore be written as Normalized leaves
 * them: lower case, without blanks, underscores, dots or hyphens.
 */
#include "import/table_header.h"

#include <array>
#include <cstddef>
#include <string>

#include "import/table_temperature.h"
#include "import/table_units.h"

namespace kvt {

namespace {

// Lower case, the UTF-8 spellings replaced, a unit in [..], (..) or after a
// slash taken off, and blanks, underscores, dots and hyphens dropped.
std::string Normalized(std::string_view name) {
  // Other UTF-8 letters are copied byte by byte, which is why Classify compares some phase names
  // as raw bytes.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kSpellings = {{
      {"\xCE\xB5", "eps"},     // ε
      {"\xCF\xB5", "eps"},     // ϵ
      {"\xCE\xB4", "delta"},   // δ
      {"\xCF\x89", "omega"},   // ω
      {"\xCF\x83", "sigma"},   // σ
      {"\xE2\x80\xB2", "'"},   // ′
      {"\xE2\x80\xB3", "''"},  // ″
      {"\xE2\x80\x99", "'"},   // ’
      {"\"", "''"},
  }};
  std::string text;
  for (std::size_t i = 0; i < name.size();) {
    bool replaced = false;
    for (const auto& [from, to] : kSpellings) {
      if (name.substr(i).starts_with(from)) {
        text += to;
        i += from.size();
        replaced = true;
        break;
      }
    }
    if (replaced) continue;
    const char c = name[i++];
    text += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c == '`' ? '\'' : c;
  }
  // "eps' at 25.0 C": what follows " at " names a condition, not the quantity.
  if (const std::size_t at = text.find(" at "); at != std::string::npos && at > 0) text.erase(at);
  // Units: [..] anywhere, (..) or /.. when they name a frequency or temperature unit or nothing.
  std::string stripped;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '[') {
      const std::size_t close = text.find(']', i);
      // An unclosed bracket drops the rest of the name.
      if (close == std::string::npos) break;
      i = close;
      continue;
    }
    if (text[i] == '(' || text[i] == '/') {
      // A slash has no closing sign, so its unit reaches to the end of the text.
      const std::size_t close = text[i] == '(' ? text.find(')', i) : text.size();
      const std::string inner = text.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
      // Brackets with other contents stay, since Classify needs them in "re(z)" or "abs(z)". "Freq
      // (Hz)" is cut to "freq" here, while "Z'/Ohm" keeps its slash for ClassifyColumnName to cut.
      if (close != std::string::npos && (FrequencyUnitIn(text.substr(i)) || TemperatureUnitIn(inner) || inner.empty() ||
                                         inner == "-" || inner == "1" || inner == "a.u.")) {
        if (text[i] == '/') break;
        i = close;
        continue;
      }
    }
    stripped += text[i];
  }
  // After this "sigma_dc" has become "sigmadc", and "tan δ" has become "tandelta".
  std::string compact;
  for (char c : stripped) {
    if (c != ' ' && c != '\t' && c != '_' && c != '.' && c != '-') compact += c;
  }
  return compact;
}

bool IsEpsStem(std::string_view s) {
  for (std::string_view stem : {"eps", "epsilon", "e", "er", "epsr", "epsilonr", "permittivity"}) {
    if (s == stem) return true;
  }
  return false;
}

// s is stem + one of the suffixes, or one of the wrappers around a stem.
bool MatchesPart(std::string_view s, std::initializer_list<std::string_view> suffixes,
                 std::initializer_list<std::string_view> wrappers) {
  for (std::string_view suffix : suffixes) {
    // The rest must be a whole stem, so "eps''" does not match the suffix "'": that would leave
    // "eps'", which is no stem. The size test rules out a bare suffix.
    if (s.size() > suffix.size() && s.ends_with(suffix) && IsEpsStem(s.substr(0, s.size() - suffix.size()))) {
      return true;
    }
  }
  for (std::string_view wrapper : wrappers) {
    if (!s.starts_with(wrapper)) continue;
    // Takes both "im(eps)" and "imeps". For "imageps" the wrapper "im" would leave "ageps", which
    // matches nothing, so the overlap with "imag" does no harm.
    std::string_view inner = s.substr(wrapper.size());
    if (inner.starts_with("(") && inner.ends_with(")")) inner = inner.substr(1, inner.size() - 2);
    if (IsEpsStem(inner)) return true;
  }
  return false;
}

}  // namespace

namespace {

// The order counts where tests overlap, and exact names come before prefixes and stems. A bare
// "eps" says nothing about which part it holds and stays Unknown.
ColumnQuantity Classify(const std::string& s) {
  if (s.empty()) return ColumnQuantity::Unknown;
  if (s == "f" || s == "nu" || s == "hz" || s == "fhz" || s.starts_with("freq") || s.starts_with("frek")) {
    return ColumnQuantity::Frequency;
  }
  if (s == "t" || s == "temp" || s == "temperature" || s == "tk" || s == "tc") return ColumnQuantity::Temperature;
  if (s == "dk") return ColumnQuantity::EpsReal;
  // The dissipation factor D (Df, an LCR meter's D): tan delta.
  if (s == "df" || s == "d" || s == "dissipation" || s == "dissipationfactor") return ColumnQuantity::TanDelta;
  if (s == "cp" || s == "capacitance" || s == "cap") return ColumnQuantity::Capacitance;
  if (s == "g" || s == "gp" || s == "conductance") return ColumnQuantity::Conductance;
  if (s == "phase" || s == "phaseangle" || s == "phi" || s == "theta" || s == "angle" || s == "arg(z)" ||
      s == "phasez" || s == "zphase" || s == "\xce\xb8" || s == "\xcf\x86" || s == "\xcf\x95") {
    return ColumnQuantity::Phase;
  }
  struct Stem {
    std::string_view stem;
    ColumnQuantity real, imag;
  };
  static constexpr Stem kStems[] = {{"z", ColumnQuantity::ImpedanceReal, ColumnQuantity::ImpedanceImag},
                                    {"m", ColumnQuantity::ModulusReal, ColumnQuantity::ModulusImag},
                                    {"sigma", ColumnQuantity::ConductivityReal, ColumnQuantity::ConductivityImag},
                                    {"sig", ColumnQuantity::ConductivityReal, ColumnQuantity::ConductivityImag}};
  // "-Z''": the reactance written with its sign turned; the sign is found from the values.
  const std::string_view unsigned_ = std::string_view(s).substr(s.starts_with('-') ? 1 : 0);
  // Whole names are compared, so "zim", "z2" and "z''" give the imaginary part, while "z" alone
  // falls through to the magnitude below and "sigma" alone to Conductivity.
  for (const Stem& stem : kStems) {
    for (const auto& [form, imag] :
         {std::pair{std::string_view("''"), true}, std::pair{std::string_view("'"), false},
          std::pair{std::string_view("2"), true}, std::pair{std::string_view("1"), false},
          std::pair{std::string_view("imag"), true}, std::pair{std::string_view("real"), false},
          std::pair{std::string_view("im"), true}, std::pair{std::string_view("re"), false}}) {
      if (unsigned_ == std::string(stem.stem) + std::string(form)) return imag ? stem.imag : stem.real;
    }
    if (unsigned_ == "re(" + std::string(stem.stem) + ")") return stem.real;
    if (unsigned_ == "im(" + std::string(stem.stem) + ")") return stem.imag;
  }
  if (s == "|z|" || s == "z" || s == "zabs" || s == "absz" || s == "abs(z)" || s == "zmag" || s == "magz") {
    return ColumnQuantity::ImpedanceMagnitude;
  }
  if (s.starts_with("impedance")) return ColumnQuantity::Impedance;
  if (s.starts_with("conductivity") || s == "sigmadc" || s == "sigma" || s == "|sigma|") {
    return ColumnQuantity::Conductivity;
  }
  if (s.starts_with("modulus") || s == "|m|") return ColumnQuantity::Modulus;
  if (s == "omega" || s == "w" || s.starts_with("angularfreq")) return ColumnQuantity::AngularFrequency;
  // Covers "tand", "tandelta" and "tg(delta)"; a "tan" followed by anything else goes on to the
  // tests below.
  for (std::string_view prefix : {"tan", "tg"}) {
    if (!s.starts_with(prefix)) continue;
    std::string_view rest = std::string_view(s).substr(prefix.size());
    if (rest.starts_with("(") && rest.ends_with(")")) rest = rest.substr(1, rest.size() - 2);
    if (rest == "d" || rest == "delta") return ColumnQuantity::TanDelta;
  }
  if (s == "losstangent") return ColumnQuantity::TanDelta;
  if (MatchesPart(s, {"''", "2", "imag", "im"}, {"imag", "im"}) || s == "dielectricloss") {
    return ColumnQuantity::EpsImag;
  }
  if (MatchesPart(s, {"'", "1", "real", "re"}, {"real", "re"})) return ColumnQuantity::EpsReal;
  return ColumnQuantity::Unknown;
}

}  // namespace

ColumnQuantity ClassifyColumnName(std::string_view name) {
  // The whole name goes first because a bracket can belong to it: cutting "im(z)" at once would
  // leave "im", which is unknown.
  const std::string s = Normalized(name);
  const ColumnQuantity quantity = Classify(s);
  if (quantity != ColumnQuantity::Unknown) return quantity;
  // A label or unit after the name: "Z'(a)", "Cp (pF)", "Z'/Ohm", "sigma' (S/cm)".
  const std::size_t open = s.find_first_of("(/", 1);
  if (open != std::string::npos && (s[open] == '/' || s.ends_with(')'))) return Classify(s.substr(0, open));
  return ColumnQuantity::Unknown;
}

}  // namespace kvt
