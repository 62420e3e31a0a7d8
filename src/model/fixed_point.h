// Fixed-point text of a number as people round it, the same on the screen
// and in the data file.
#pragma once

#include <string>

namespace kvt {

// value in fixed-point notation with `decimals` decimals (0 gives no point),
// rounded with halves away from zero on the value's shortest decimal form, the
// number as typed: 122.5 -> "123", 0.0625 -> "0.063", 16.0005 -> "16.001"
// (although its binary value lies just below the half), -2.5 -> "-3". Digits
// are never cut: 1e10 -> "10000000000". A negative value keeps its minus sign
// when it rounds to zero (-0.0004 -> "-0.000"); -0.0 has none. Finite values only.
std::string FormatFixed(double value, int decimals);

// value in exponent form d.dddE+XX with `decimals` decimals (at least two
// exponent digits, as printf's %E writes it), rounded by the same rule as
// FormatFixed: 1000500000 with 3 decimals -> "1.001E+09", 9.9995e9 ->
// "1.000E+10". Finite values only.
std::string FormatExponent(double value, int decimals);

}  // namespace kvt
