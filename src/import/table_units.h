// Frequency units of a measurement table: read from a header's text or given
// on the command line, and turned into hertz.
#pragma once

#include <optional>
#include <string_view>

namespace kvt {

enum class FrequencyUnit { Hz, MilliHz, KiloHz, MegaHz, GigaHz, RadPerSecond };

// "Hz", "mHz", "kHz", "MHz", "GHz", "rad/s".
std::string_view FrequencyUnitName(FrequencyUnit unit);

// The unit a header's text names: Hz with an optional prefix (k, M, G, and m
// before "Hz" spelt so; MHZ and mhz are megahertz), or rad/s, 1/s, s^-1.
// Nullopt when the text names none.
std::optional<FrequencyUnit> FrequencyUnitIn(std::string_view text);

// The value of --f-unit: exactly one of Hz, kHz, MHz, GHz, rad/s.
std::optional<FrequencyUnit> ParseFrequencyUnitOption(std::string_view text);

// value in the unit, in hertz (an angular frequency divided by 2 pi).
double ToHertz(double value, FrequencyUnit unit);

}  // namespace kvt
