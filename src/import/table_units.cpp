/*
 * Names frequency units, recognises them in header text or in an option's value, and converts
 * values to hertz. Header text is searched leniently, while an option must equal one of the names
 * exactly. The unit found by either way is what ToHertz takes.
 */
#include "import/table_units.h"

#include <cstddef>
#include <numbers>
#include <string>

namespace kvt {

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::string Lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Lower(c);
  return out;
}

}  // namespace

// ParseFrequencyUnitOption compares against these names, so changing one also changes what the
// option accepts.
std::string_view FrequencyUnitName(FrequencyUnit unit) {
  switch (unit) {
    case FrequencyUnit::Hz: return "Hz";
    case FrequencyUnit::MilliHz: return "mHz";
    case FrequencyUnit::KiloHz: return "kHz";
    case FrequencyUnit::MegaHz: return "MHz";
    case FrequencyUnit::GigaHz: return "GHz";
    case FrequencyUnit::RadPerSecond: break;
  }
  return "rad/s";
}

std::optional<FrequencyUnit> FrequencyUnitIn(std::string_view text) {
  const std::string lower = Lowered(text);
  for (std::string_view angular : {"rad/s", "rad s", "rad*s", "1/s", "s^-1", "s-1"}) {
    const std::size_t at = lower.find(angular);
    if (at == std::string::npos) continue;
    // A letter on either side means that the match is part of a longer word: "1/sec" is not taken
    // for "1/s".
    if (at > 0 && IsLetter(lower[at - 1])) continue;
    const std::size_t after = at + angular.size();
    if (after < lower.size() && IsLetter(lower[after])) continue;
    return FrequencyUnit::RadPerSecond;
  }
  for (std::size_t at = lower.find("hz"); at != std::string::npos; at = lower.find("hz", at + 1)) {
    if (at + 2 < lower.size() && IsLetter(lower[at + 2])) continue;
    if (at == 0 || !IsLetter(lower[at - 1])) return FrequencyUnit::Hz;
    if (at >= 2 && IsLetter(lower[at - 2])) continue;  // a word that ends in "hz", or a prefix glued to one
    // The search runs on the lowered copy, but the prefix is read from the original text at the
    // same index, because case tells M from m. "mHz" is millihertz, while "mhz" and "MHZ" are
    // megahertz. An unknown prefix, as in "THz", lets the search go on.
    switch (text[at - 1]) {
      case 'k':
      case 'K': return FrequencyUnit::KiloHz;
      case 'M': return FrequencyUnit::MegaHz;
      case 'm': return text[at] == 'H' && text[at + 1] == 'z' ? FrequencyUnit::MilliHz : FrequencyUnit::MegaHz;
      case 'G':
      case 'g': return FrequencyUnit::GigaHz;
      default: break;
    }
  }
  return std::nullopt;
}

std::optional<FrequencyUnit> ParseFrequencyUnitOption(std::string_view text) {
  // Millihertz is left out, so "mHz" is refused here although FrequencyUnitIn can find it in a
  // header.
  for (FrequencyUnit unit : {FrequencyUnit::Hz, FrequencyUnit::KiloHz, FrequencyUnit::MegaHz, FrequencyUnit::GigaHz,
                             FrequencyUnit::RadPerSecond}) {
    if (text == FrequencyUnitName(unit)) return unit;
  }
  return std::nullopt;
}

double ToHertz(double value, FrequencyUnit unit) {
  switch (unit) {
    case FrequencyUnit::Hz: return value;
    case FrequencyUnit::MilliHz: return value * 1e-3;
    case FrequencyUnit::KiloHz: return value * 1e3;
    case FrequencyUnit::MegaHz: return value * 1e6;
    case FrequencyUnit::GigaHz: return value * 1e9;
    case FrequencyUnit::RadPerSecond: break;
  }
  // An angular frequency of about 6.2832 rad/s gives 1 Hz.
  return value / (2.0 * std::numbers::pi);
}

}  // namespace kvt
