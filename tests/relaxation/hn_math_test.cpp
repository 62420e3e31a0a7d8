/*
 * Pins the constant and the two functions to exact or nearly exact values, including the bases 0
 * and -1, where Power follows rules of its own.
 */
#include "relaxation/hn_math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kvt {
namespace {

// About 4.6e-8 above the true pi. Results computed with it differ from exact ones in about the
// eighth digit.
TEST(HnMath, SystemPiIsTheRoundedConstant) { EXPECT_EQ(SystemPi, 3.1415927); }

TEST(HnMath, Log10) {
  struct Case {
    double x, expected;
  };
  for (const Case c : {Case{1000.0, 3.0}, Case{1.0, 0.0}, Case{0.01, -2.0}, Case{2.0, 0.30102999566398}}) {
    EXPECT_NEAR(Log10(c.x), c.expected, 1e-13) << "x = " << c.x;
  }
}

TEST(HnMath, PowerOfZeroIsZeroForEveryExponent) {
  // Unlike std::pow, which gives 1 for 0^0 and infinity for negative exponents.
  for (const double exponent : {-2.0, -0.5, 0.0, 0.5, 3.0}) {
    EXPECT_EQ(Power(0.0, exponent), 0.0) << "exponent = " << exponent;
  }
}

TEST(HnMath, PowerOfPositiveBase) {
  struct Case {
    double base, exponent, expected;
  };
  for (const Case c : {Case{2.0, 10.0, 1024.0}, Case{9.0, 0.5, 3.0}, Case{5.0, 0.0, 1.0}, Case{4.0, -0.5, 0.5}}) {
    // The tolerance scales with the result, so 1024 and 0.5 are held to the same relative
    // precision.
    EXPECT_NEAR(Power(c.base, c.exponent), c.expected, 1e-12 * c.expected) << c.base << "^" << c.exponent;
  }
}

TEST(HnMath, PowerOfNegativeBaseHasNoResult) { EXPECT_TRUE(std::isnan(Power(-1.0, 0.5))); }

}  // namespace
}  // namespace kvt
