/*
 * Holds ShortestNumber to strtod, which must read the same double back, and SignificantNumber to
 * the text printf gives for %.*g. Fixed cases come first, then thousands of values at several
 * precisions, then both functions under a locale with a decimal comma.
 */
#include "model/number_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace kvt {
namespace {

TEST(NumberText, ShortestReadsBackAsTheSameDouble) {
  for (const double value : {0.1, 1e-12, 298.15, 1.0 / 3.0, 5.623413251903491, -2.5e300,
                             std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::max()}) {
    const std::string text = ShortestNumber(value);
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), value) << text;
  }
  EXPECT_EQ(ShortestNumber(0.1), "0.1");
  EXPECT_EQ(ShortestNumber(1000.0), "1000");
}

TEST(NumberText, SignificantDigitsAsPrintfGWritesThem) {
  struct Case {
    double value;
    int digits;
    const char* text;
  };
  // 2.5 to one digit is an exact tie and goes to the even 2. Zero digits count as one, so 7 stays
  // 7. -420 has three digits before the point where two are allowed, hence the exponent form.
  const Case cases[] = {
      {0.000123456, 3, "0.000123"},
      {1234567.0, 3, "1.23e+06"},
      {298.15, 6, "298.15"},
      {2.5, 1, "2"},
      {1e-5, 6, "1e-05"},
      {-0.0, 3, "-0"},
      {100.0, 6, "100"},
      {0.5, 6, "0.5"},
      // Whole numbers, written as themselves up to `digits` digits.
      {999999.0, 6, "999999"},
      {1000000.0, 6, "1e+06"},
      {-42.0, 2, "-42"},
      {-420.0, 2, "-4.2e+02"},
      {0.0, 6, "0"},
      {7.0, 0, "7"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SignificantNumber(c.value, c.digits), c.text) << c.value << " with " << c.digits;
    char printed[64];
    std::snprintf(printed, sizeof printed, "%.*g", c.digits, c.value);
    EXPECT_EQ(SignificantNumber(c.value, c.digits), printed);
  }
}

// Values of few digits (temperatures, frequencies of a sweep), of many digits
// and at the edges of %g's two forms, at every precision: always printf's text.
TEST(NumberText, SignificantDigitsMatchPrintfAcrossValues) {
  // %g takes the exponent form below 1e-4 and from 10 to the power of the precision: 1e-4 stays
  // 0.0001, while 999999.5 at 6 digits rounds up to 1e+06.
  std::vector<double> values = {1e-4,      9.99999e-5, 0.0001234, 123456.0, 999999.5, 1e15,     1.5e300,
                                4.9e-324,  -0.0,       -273.15,   0.1,      0.3,      2.675,    1e21,
                                1.0 / 3.0, 5e-5,       12345.6,   100.01,   1e6,      1e5 + 0.5};
  for (int t = 0; t < 2000; ++t) values.push_back(100.0 + t / 100.0);
  // With a fixed seed a failing value comes back on the next run.
  std::mt19937_64 random(46);
  for (int n = 0; n < 2000; ++n) {
    const double mantissa = std::uniform_real_distribution<double>(-10.0, 10.0)(random);
    const int exponent = std::uniform_int_distribution<int>(-30, 30)(random);
    values.push_back(mantissa * std::pow(10.0, exponent));
    values.push_back(std::round(mantissa * 1e4) / 1e4 * std::pow(10.0, exponent));
  }
  for (const double value : values) {
    for (const int digits : {0, 1, 3, 6, 10, 15, 16, 17}) {
      char printed[64];
      std::snprintf(printed, sizeof printed, "%.*g", digits, value);
      ASSERT_EQ(SignificantNumber(value, digits), printed) << value << " with " << digits;
    }
  }
}

TEST(NumberText, ALocaleWithADecimalCommaChangesNothing) {
  if (!std::setlocale(LC_NUMERIC, "cs_CZ.UTF-8") && !std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
    GTEST_SKIP() << "no locale with a decimal comma on this machine";
  }
  EXPECT_EQ(ShortestNumber(0.25), "0.25");
  EXPECT_EQ(SignificantNumber(298.15, 6), "298.15");
  // The locale holds for the whole process, and strtod and snprintf in the other tests need the
  // decimal point. EXPECT does not return, so this line is reached even after a failed check.
  std::setlocale(LC_NUMERIC, "C");
}

}  // namespace
}  // namespace kvt
