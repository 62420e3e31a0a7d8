// The rule for typed numbers, shared by every dialogue that reads one.
#pragma once

#include <optional>
#include <string_view>

namespace kvt {

// The value of a typed line that is, after leading blanks, exactly one decimal
// number: an optional sign, digits with an optional decimal point (never a
// comma) and at least one digit, then optionally E or e, an optional sign and
// digits. Nothing may follow, not even a blank. Magnitudes beyond the real
// type (about 1.7e38) are refused; those below its smallest (about 2.9e-39)
// become 0, as the data file's reader makes them. "  2.5" -> 2.5, ".5" -> 0.5,
// "2.5e0" -> 2.5; "", "2,5", "2.5 ", "e5", "1e" and "2e39" -> nothing.
std::optional<double> ParseNumberEntry(std::string_view line);

}  // namespace kvt
