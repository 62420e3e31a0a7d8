#include "numbers/fixed_point.h"

#include <cmath>

#include "numbers/decimal_conversion.h"

namespace kvt {

namespace {

// Exact fixed-point digits of a non-negative finite value; the conversion
// rounds correctly but settles exact halves to even, which the caller mends.
std::string FixedDigits(double magnitude, int decimals) { return FixedDecimalDigits(magnitude, decimals); }

// True when magnitude lies exactly halfway between two multiples of
// 10^-decimals, i.e. magnitude * 2^(decimals+1) is an odd integer (the
// factor 5^decimals of 2 * 10^decimals is odd and changes no parity).
bool IsExactHalf(double magnitude, int decimals) {
  const double scaled = std::ldexp(magnitude, decimals + 1);
  return scaled < 0x1p53 && std::floor(scaled) == scaled && std::fmod(scaled, 2.0) == 1.0;
}

// Adds one unit of the last digit to a string of digits and at most one point.
void IncrementLastDigit(std::string& digits) {
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it == '.') continue;
    if (*it != '9') {
      ++*it;
      return;
    }
    *it = '0';
  }
  digits.insert(digits.begin(), '1');
}

}  // namespace

std::string FormatFixed(double value, int decimals) {
  const double magnitude = std::fabs(value);
  std::string digits;
  if (IsExactHalf(magnitude, decimals)) {
    // One more decimal shows the half exactly: drop its final 5, round up.
    digits = FixedDigits(magnitude, decimals + 1);
    digits.pop_back();
    if (decimals == 0) digits.pop_back();
    IncrementLastDigit(digits);
  } else {
    digits = FixedDigits(magnitude, decimals);
  }
  const bool zero = digits.find_first_not_of("0.") == std::string::npos;
  return std::signbit(value) && !zero ? "-" + digits : digits;
}

}  // namespace kvt
