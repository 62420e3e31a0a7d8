#include "diagram/power_of_ten.h"

#include <array>
#include <cmath>

namespace kvt {

namespace {
// Exact in 32-bit floats, as the table has always held them.
constexpr std::array<float, 11> kSmallPowers = {1.0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
constexpr double kPowerEleven = 1e11;
constexpr long double kLn10 = 2.302585092994045684017991454684364208L;
}  // namespace

double PowerOfTen(int n) {
  if (n < 0) return 1.0 / PowerOfTen(-n);
  if (n <= 10) return kSmallPowers[static_cast<std::size_t>(n)];
  double result = kPowerEleven;
  for (int k = 12; k <= n && std::isfinite(result); ++k) result *= 10.0;
  return result;
}

double DecimalLog(double x) { return static_cast<double>(std::log(static_cast<long double>(x)) / kLn10); }

}  // namespace kvt
