/*
 * Checks two scans over a material's rows: one returns eps' at the lowest and the highest
 * frequency, the other the smallest and largest reading of each column. Cases list a few rows and
 * RowsFrom repeats the last one until the table is full, so that row also competes as a duplicate.
 * Results are compared exactly because they are readings picked from the table, not computed.
 */
#include "relaxation/hn_limits.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "exact_hn.h"

namespace kvt {
namespace {

using testing::RowsFrom;

struct LimitsCase {
  std::string name;
  std::vector<MeasurementPoint> rows;  // the last one listed fills the remaining rows
  RelaxationLimits expected;
  friend void PrintTo(const LimitsCase& c, std::ostream* os) { *os << c.name; }
};

class FindRelaxationLimitsTest : public ::testing::TestWithParam<LimitsCase> {};

TEST_P(FindRelaxationLimitsTest, TakesEpsRealOfTheExtremeFrequencies) {
  const LimitsCase& c = GetParam();
  EXPECT_EQ(FindRelaxationLimits(RowsFrom(c.rows)), c.expected);
}

// In FirstRowExtreme the repeated row {10, 6.0} ties with row 2 for the highest frequency many
// times over, and row 2 must still supply the 8.0.
INSTANTIATE_TEST_SUITE_P(
    Rows, FindRelaxationLimitsTest,
    ::testing::Values(
        LimitsCase{"Rising", {{10, 9.0, 1}, {100, 7.0, 2}, {1000, 5.0, 1}}, {9.0, 5.0}},
        LimitsCase{"Falling", {{1000, 5.0, 1}, {100, 7.0, 2}, {10, 9.0, 1}}, {9.0, 5.0}},
        // Extremes in the middle; eps' itself is never compared.
        LimitsCase{
            "ExtremesInside", {{100, 7.0, 1}, {5, 3.0, 1}, {1e6, 8.0, 1}, {100, 20.0, 1}, {50, 1.0, 1}}, {3.0, 8.0}},
        // Same lowest and same highest frequency twice: the first row wins.
        LimitsCase{"DuplicatedExtremes",
                   {{100, 7.0, 1}, {1, 9.5, 1}, {1e4, 4.5, 1}, {1, 9.9, 1}, {1e4, 4.1, 1}, {100, 7.0, 1}},
                   {9.5, 4.5}},
        // Row 1 is an extreme and is repeated later: row 1 keeps it.
        LimitsCase{"FirstRowExtreme", {{1, 10.0, 1}, {10, 8.0, 1}, {1, 11.0, 1}, {10, 6.0, 1}}, {10.0, 8.0}},
        LimitsCase{"AllFrequenciesEqual", {{50, 6.0, 1}, {50, 7.0, 1}, {50, 8.0, 1}}, {6.0, 6.0}},
        LimitsCase{"ZeroFrequencyIsLowest", {{10, 5.0, 1}, {0, 12.0, 0}, {20, 4.0, 1}}, {12.0, 4.0}}),
    [](const auto& info) { return info.param.name; });

TEST(FindReadingBounds, TakesTheExtremesOfBothColumns) {
  const MaterialPoints rows =
      RowsFrom({{1, 5.0, 0.5}, {2, 7.5, -0.25}, {3, 2.1004, 3.0}, {4, 9.0, 1.0}, {5, 3.0, 0.1}});
  // The order is lowest and highest eps', then lowest and highest eps''. A negative loss counts
  // like any other reading.
  EXPECT_EQ(FindReadingBounds(rows), (ReadingBounds{2.1004, 9.0, -0.25, 3.0}));
}

TEST(FindReadingBounds, ExtremesInTheFirstRowSurvive) {
  const MaterialPoints rows = RowsFrom({{1, 9.0, -1.0}, {2, 5.0, 0.0}, {3, 6.0, 0.5}, {4, 5.5, 4.0}});
  // A scan that passed over row 1 would give 6.0 and 0.0 in place of 9.0 and -1.0.
  EXPECT_EQ(FindReadingBounds(rows), (ReadingBounds{5.0, 9.0, -1.0, 4.0}));
}

}  // namespace
}  // namespace kvt
