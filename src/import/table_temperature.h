// Temperatures as tables and users state them: a header line such as
// "Temp. [K]= 253.15", "T=300 K", "Temperature: 25 °C", the unit of a
// temperature column, and the value of --temperature.
#pragma once

#include <optional>
#include <string_view>

namespace kvt {

enum class TemperatureUnit { Kelvin, Celsius };

struct StatedTemperature {
  double kelvin = 0.0;
  bool unitGiven = false;  // false: a bare number, taken as kelvin
};

// The temperature a line of text states: a key (T, Temp, Temp., Temperature,
// any case, at the start of a word), an optional unit in brackets or after a
// slash, "=" or ":", a number (decimal point, or a decimal comma before
// digits), and an optional unit (K, °C, C, degC, Kelvin, Celsius). Nullopt
// when the line states none, when the number is followed by a unit of another
// quantity (T = 12 s) and when the value lies below absolute zero.
std::optional<StatedTemperature> ReadTemperatureStatement(std::string_view line);

// A comment line (# or ! first) that states a temperature without a key, as
// people write one: "# 25 C", "# sample B, 25 °C", "! 77K". Exactly one
// number with a temperature unit right after it; nullopt for any other line.
std::optional<StatedTemperature> ReadCommentTemperature(std::string_view line);

// The temperature unit a column's name or units text names ([K], (°C), /C,
// degC); nullopt when it names none.
std::optional<TemperatureUnit> TemperatureUnitIn(std::string_view text);

// The value of --temperature: a number and K or C (300K, 300 K, 25C, 25°C,
// -20.5C). Nullopt for anything else or below absolute zero.
std::optional<double> ParseTemperatureOption(std::string_view text);

inline double ToKelvin(double value, TemperatureUnit unit) {
  return unit == TemperatureUnit::Celsius ? value + 273.15 : value;
}

}  // namespace kvt
