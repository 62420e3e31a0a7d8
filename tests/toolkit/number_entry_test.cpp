/*
 * Checks which typed lines ParseNumberEntry turns into a double and which it rejects with an empty
 * optional.
 */
#include "toolkit/number_entry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kvt {
namespace {

TEST(ParseNumberEntry, AcceptsOneDecimalNumberAfterLeadingBlanks) {
  struct Case {
    const char* line;
    double value;
  };
  // Digits may be missing on one side of the point, but not on both, as the refused "." below
  // shows.
  const Case cases[] = {
      {"2.5", 2.5}, {"  2.5", 2.5},     {".5", 0.5},       {"5.", 5.0},     {"-0.5", -0.5},
      {"+3", 3.0},  {"2.5e0", 2.5},     {"2.5E+2", 250.0}, {"1e-3", 0.001}, {"-.25e1", -2.5},
      {"007", 7.0}, {"1.7e38", 1.7e38}, {"1e-40", 0.0},  // below the real type's smallest magnitude, as the data file
                                                         // reads it
  };
  for (const Case& c : cases) {
    const std::optional<double> value = ParseNumberEntry(c.line);
    ASSERT_TRUE(value.has_value()) << '"' << c.line << '"';
    EXPECT_DOUBLE_EQ(*value, c.value) << '"' << c.line << '"';
  }
}

TEST(ParseNumberEntry, RefusesEverythingElse) {
  // Blanks pass only in front, so "2.5 " fails. Size counts too: 1.7e38 passes above, while -2e38
  // and 1e39 are refused although a double could hold them.
  for (const char* line : {"",   " ",   "2,5",   "2.5 ", "2.5\t", "abc", "2.5x", "e5",   ".",     "-",     "+-1",
                           "1e", "1e+", "1.2.3", "- 5",  "0x10",  "inf", "nan",  "1e39", "-2e38", "1e400", "1 000"}) {
    EXPECT_FALSE(ParseNumberEntry(line).has_value()) << '"' << line << '"';
  }
}

}  // namespace
}  // namespace kvt
