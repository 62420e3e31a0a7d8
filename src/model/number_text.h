// Numbers as text for people and files: one formatter, std::to_chars, the
// same whatever the locale (a point, never a comma).
#pragma once

#include <string>

namespace kvt {

// The shortest text that reads back as the same double: 0.1 -> "0.1",
// 1e-12 -> "1e-12", 298.15 -> "298.15". For files and JSON-like text.
std::string ShortestNumber(double value);

// `digits` significant digits as printf's %.Ng writes them (trailing zeros
// dropped, exponent form for very large or small values): 0.000123456 with
// 3 -> "0.000123", 1234567 with 3 -> "1.23e+06". For messages and tables.
std::string SignificantNumber(double value, int digits);

}  // namespace kvt
