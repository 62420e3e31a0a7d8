// The number typed into a value field of the editor.
#pragma once

#include <optional>
#include <string_view>

namespace kvt {

// After leading blanks, the whole text must be one decimal number:
//   [+|-] digits [. digits] [(E|e) [+|-] digits]
// with a point, never a comma, and nothing after it (no trailing blank).
// The number must fit the system's real type: a magnitude above
// (2 - 2^-39) * 2^126 (about 1.7e38) is refused, one below 2^-128 (about
// 2.9e-39) gives 0. Returns nothing for a refused text. -0 gives 0.
// Independent of the C locale.
std::optional<double> ParseFieldNumber(std::string_view text);

// Whether field 2 (f), 3 (eps') or 4 (eps'') takes the value:
// f >= 0; eps' and eps'' from 0 to 9999 inclusive.
bool IsInFieldRange(int field, double value);

}  // namespace kvt
