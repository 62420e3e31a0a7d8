/*
 * Works out round steps, exponents in threes and label decimals by trying powers of ten. The
 * logarithm serves only as a first guess, which comparisons against PowerOfTen then correct.
 */
#include "diagram/axis_scale.h"

#include <cmath>

#include "diagram/power_of_ten.h"

namespace kvt {

namespace {
constexpr double kWholeTolerance = 1e-6;
}

double NiceStep(double x) {
  if (!(x > 0.0) || !std::isfinite(x)) return 0.0;
  // trunc goes toward zero, so below 1 the guess can be too high: 0.00222 starts at -2, the loop
  // lowers it to -3, and m = 2.22 gives 0.002.
  int e = static_cast<int>(std::trunc(DecimalLog(x)));
  double m = x / PowerOfTen(e);
  while (m < 1.0) {
    --e;
    m = x / PowerOfTen(e);
  }
  const double power = PowerOfTen(e);
  if (m < 2.0) return power;
  if (m < 5.0) return 2.0 * power;
  if (m < 10.0) return 5.0 * power;
  return 10.0 * power;
}

EngineeringSplit EngineeringExponent(double x) {
  if (x == 0.0 || !std::isfinite(x)) return {x, 0};
  const double magnitude = std::fabs(x);
  int exponent = static_cast<int>(std::floor(DecimalLog(magnitude)));
  // The logarithm of an exact power of ten may come out just below it.
  if (PowerOfTen(exponent + 1) <= magnitude) ++exponent;
  while (exponent % 3 != 0) --exponent;
  return {x / PowerOfTen(exponent), exponent};
}

int DecimalsNeeded(double x) {
  const double magnitude = std::fabs(x);
  for (int i = 0; i < kMaxDecimals; ++i) {
    const double b = magnitude * PowerOfTen(i);
    // The small addition lets 3.9999999 count as 4 instead of being cut to 3.
    const double t = std::trunc(b + kWholeTolerance * b);
    if (b - t <= kWholeTolerance * b) return i;
  }
  return kMaxDecimals;
}

}  // namespace kvt
