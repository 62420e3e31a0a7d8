#include "model/number_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <limits>
#include <string>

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

TEST(NumberText, ALocaleWithADecimalCommaChangesNothing) {
  if (!std::setlocale(LC_NUMERIC, "cs_CZ.UTF-8") && !std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
    GTEST_SKIP() << "no locale with a decimal comma on this machine";
  }
  EXPECT_EQ(ShortestNumber(0.25), "0.25");
  EXPECT_EQ(SignificantNumber(298.15, 6), "298.15");
  std::setlocale(LC_NUMERIC, "C");
}

}  // namespace
}  // namespace kvt
