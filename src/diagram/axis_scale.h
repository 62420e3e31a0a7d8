// The scale decisions of one axis: the tick step, the power-of-ten scale and
// the decimals its labels need.
#pragma once

namespace kvt {

// x brought down to the 1-2-5 series: with e = trunc(DecimalLog(x)), lowered
// until m = x / 10^e >= 1, the result is 10^e times 1 (m < 2), 2 (m < 5),
// 5 (m < 10) or 10 (m >= 10, a power of ten whose logarithm came out low).
// Needs x > 0; returns 0 for x <= 0 or a non-finite x.
double NiceStep(double x);

struct EngineeringSplit {
  double mantissa = 0.0;
  int exponent = 0;  // a multiple of 3
};

// x = mantissa * 10^exponent with exponent = floor(log10 |x|) lowered to a
// multiple of 3, so 1 <= |mantissa| < 1000. x = 0 (or not finite): exponent 0,
// mantissa x.
EngineeringSplit EngineeringExponent(double x);

// The most decimals a label ever gets; ends the search for values that no
// power of ten makes whole.
inline constexpr int kMaxDecimals = 20;

// The smallest i >= 0 with b - trunc(b + 1e-6 b) <= 1e-6 b, b = |x| * 10^i:
// the decimals after which x is whole to within a millionth of itself.
// At most kMaxDecimals.
int DecimalsNeeded(double x);

}  // namespace kvt
