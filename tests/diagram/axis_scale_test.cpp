/*
 * Checks the numeric helpers behind axis scaling: powers of ten, decimal logarithms, steps of the
 * 1-2-5 series, engineering exponents and decimal counts. The longer tests walk a local table of
 * cases and name the input on a mismatch. No state is shared between the tests.
 */
#include "diagram/axis_scale.h"

#include <gtest/gtest.h>

#include <cmath>

#include "diagram/power_of_ten.h"

namespace kvt {
namespace {

TEST(PowerOfTen, TableConstantAndRepeatedProduct) {
  struct Case {
    int n;
    double expected;
  };
  const Case cases[] = {{0, 1.0},   {1, 10.0},  {10, 1e10},         {11, 1e11},
                        {12, 1e12}, {15, 1e15}, {-3, 1.0 / 1000.0}, {-11, 1.0 / 1e11}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(PowerOfTen(c.n), c.expected) << "n = " << c.n;
  // 1e400 is beyond the range of a double and 1e-400 below its smallest value, so infinity and an
  // exact zero come out.
  EXPECT_TRUE(std::isinf(PowerOfTen(400)));
  EXPECT_EQ(PowerOfTen(-400), 0.0);
}

TEST(DecimalLog, IsTheLogarithmToBaseTen) {
  EXPECT_NEAR(DecimalLog(1000.0), 3.0, 1e-15);
  EXPECT_NEAR(DecimalLog(0.5), -0.30102999566398, 1e-13);
  EXPECT_EQ(DecimalLog(1.0), 0.0);
}

TEST(NiceStep, BringsTheValueDownToTheOneTwoFiveSeries) {
  struct Case {
    double x;
    double step;
  };
  // Each expected step is the largest of the series not above x: 7.35 / 9 is about 0.817, which
  // gives 0.5.
  const Case cases[] = {
      {7.35 / 9, 0.5},  // the worked example
      {1.0, 1.0},       {1.99, 1.0}, {2.0, 2.0},     {4.99, 2.0},    {5.0, 5.0},   {9.99, 5.0},
      {1000.0, 1000.0},  // an exact power of ten stays itself
      {1e-4, 1e-4},     {0.3, 0.2},  {0.0556, 0.05}, {888.9, 500.0}, {2.2e6, 2e6}, {15.0, 10.0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(NiceStep(c.x), c.step) << "x = " << c.x;
}

TEST(NiceStep, RefusesWhatHasNoLogarithm) {
  EXPECT_EQ(NiceStep(0.0), 0.0);
  EXPECT_EQ(NiceStep(-1.0), 0.0);
  EXPECT_EQ(NiceStep(INFINITY), 0.0);
  EXPECT_EQ(NiceStep(NAN), 0.0);
}

TEST(EngineeringExponent, LowersTheExponentToAMultipleOfThree) {
  struct Case {
    double x;
    int exponent;
    double mantissa;
  };
  // The exponent goes down, not towards zero: 0.5 is 500e-3 and 0.0009 is 900e-6.
  const Case cases[] = {
      {10.175, 0, 10.175}, {0.5, -3, 500.0}, {2e7, 6, 20.0},   {-2e7, 6, -20.0},    {999.0, 0, 999.0},
      {1000.0, 3, 1.0},    {1e6, 6, 1.0},    {0.001, -3, 1.0}, {0.0009, -6, 900.0}, {0.0, 0, 0.0},
  };
  for (const Case& c : cases) {
    const EngineeringSplit split = EngineeringExponent(c.x);
    EXPECT_EQ(split.exponent, c.exponent) << "x = " << c.x;
    // The tolerance is relative, so for x = 0 the mantissa must be exactly 0.
    EXPECT_NEAR(split.mantissa, c.mantissa, 1e-9 * std::fabs(c.mantissa)) << "x = " << c.x;
  }
}

TEST(DecimalsNeeded, CountsTheDecimalsThatMakeTheValueWhole) {
  struct Case {
    double x;
    int decimals;
  };
  // 0.1 + 0.2 is not exactly 0.3 in binary, yet must count as one decimal.
  const Case cases[] = {{1.0, 0}, {200.0, 0}, {0.4, 1}, {2.5, 1}, {0.02, 2}, {0.1 + 0.2, 1}, {0.004, 3}, {0.0, 0}};
  for (const Case& c : cases) EXPECT_EQ(DecimalsNeeded(c.x), c.decimals) << "x = " << c.x;
  EXPECT_EQ(DecimalsNeeded(-0.02), 2) << "the sign plays no part";
  EXPECT_EQ(DecimalsNeeded(NAN), kMaxDecimals) << "ends even without an answer";
}

}  // namespace
}  // namespace kvt
