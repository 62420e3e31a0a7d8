/*
 * Computes logarithms and powers through the natural logarithm.
 */
#include "relaxation/hn_math.h"

#include <cmath>

namespace kvt {

double Log10(double x) { return std::log(x) / std::log(10.0); }

double Power(double base, double exponent) {
  // Without this, exponent 0 would multiply 0 by minus infinity, giving NaN.
  if (base == 0.0) return 0.0;
  return std::exp(exponent * std::log(base));
}

}  // namespace kvt
