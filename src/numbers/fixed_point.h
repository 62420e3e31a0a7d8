// Fixed-point text of a number as people round it, the same on the screen
// and in the data file.
#pragma once

#include <string>

namespace kvt {

// value in fixed-point notation with `decimals` decimals (0 gives no point),
// rounded to nearest with halves away from zero: 122.5 -> "123",
// 0.0625 -> "0.063", -2.5 -> "-3". Digits are never cut: 1e10 -> "10000000000".
// A result that rounds to zero carries no minus sign. Finite values only.
std::string FormatFixed(double value, int decimals);

}  // namespace kvt
