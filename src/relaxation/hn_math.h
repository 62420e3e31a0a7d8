// Numeric helpers of the evaluation, with the system's value of pi.
#pragma once

namespace kvt {

// The pi of every evaluation step (not the exact value of pi).
inline constexpr double SystemPi = 3.1415927;

// ln x / ln 10; x > 0.
double Log10(double x);

// base^exponent as exp(exponent * ln base); exactly 0 when base is 0, for
// any exponent. A negative base gives NaN.
double Power(double base, double exponent);

}  // namespace kvt
