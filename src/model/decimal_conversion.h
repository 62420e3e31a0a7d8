// Decimal text to double and back, exact and free of the locale. Where the
// C++ library converts floating-point numbers itself (std::to_chars and
// std::from_chars) it does so; where it has no such conversion (the browser
// build's library) the C library's correctly rounding printf and strtod do
// the same work.
#pragma once

#include <charconv>
#include <string>
#include <string_view>

namespace kvt {

// The shortest decimal form that reads back as `value` (finite), in
// std::to_chars's scientific notation: "1.60005e+01", "2e-06", "0e+00".
std::string ShortestScientific(double value);

// Reads [-]digits[.digits][(e|E)[+|-]digits] (at least one mantissa digit) at
// the start of `text`, as std::from_chars does in its general format: ptr is
// past the number, ec is invalid_argument when there is none and
// result_out_of_range when the value does not fit a double (`value` is then
// left alone).
std::from_chars_result DecimalToDouble(std::string_view text, double& value);

// The C library's forms of the two, used where the C++ library has none;
// here for tests to hold them to the same answers.
std::string ShortestScientificByPrintf(double value);
std::from_chars_result DecimalToDoubleByStrtod(std::string_view text, double& value);

}  // namespace kvt
