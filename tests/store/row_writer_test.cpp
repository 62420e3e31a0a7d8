/*
 * Checks the text the store writes, from the single number to the whole material. FormatFixed
 * rounds a value to a number of decimals, FormatMeasurementRow puts three such numbers in columns,
 * and FormatMaterial adds the header line and the line ends.
 */
#include "store/row_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace kvt {
namespace {

struct FixedCase {
  double value;
  int decimals;
  std::string text;
};

TEST(RowWriter, RoundsHalvesAwayFromZeroAsTypedAndKeepsAllDigits) {
  // Halves are judged by the decimal digits as typed, not by the stored binary value: 9.9995 gives
  // 10.000, while 2.0004999999999997 stays below the half and gives 2.000. A negative value that
  // rounds to zero keeps its sign, but -0.0 is written without one.
  const FixedCase cases[] = {
      {122.5, 0, "123"},  // the C library gives 122
      {123.5, 0, "124"},
      {0.5, 0, "1"},
      {-0.5, 0, "-1"},
      {-122.5, 0, "-123"},
      {2.5557, 3, "2.556"},
      {0.0625, 3, "0.063"},  // exact half at the 4th decimal
      {-0.0625, 3, "-0.063"},
      {0.1875, 3, "0.188"},
      {9.9995, 3, "10.000"},  // stored just below the half, but typed as one
      {16.0005, 3, "16.001"},
      {2.5555, 3, "2.556"},
      {0.0045, 3, "0.005"},
      {2.0004999999999997, 3, "2.000"},  // a computed value just below the half
      {999.9375, 3, "999.938"},
      {999.5, 0, "1000"},  // the half's carry runs through every digit
      {-9.5, 0, "-10"},
      {999.9995117187500, 3, "1000.000"},
      {0.1, 3, "0.100"},
      {12.3456, 3, "12.346"},
      {1e10, 0, "10000000000"},
      {1e38, 0, "100000000000000000000000000000000000000"},
      {-0.0004, 3, "-0.000"},  // a negative value keeps its sign
      {-0.000255, 3, "-0.000"},
      {-0.0, 3, "0.000"},
      {0.0, 0, "0"},
      {4503599627370497.5, 0, "4503599627370498"},  // above 2^52 no halves exist
  };
  for (const FixedCase& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(FormatFixed(c.value, c.decimals), c.text);
  }
}

TEST(RowWriter, WritesRowsInTheirColumns) {
  struct RowCase {
    MeasurementPoint point;
    std::string row;
  };
  // f is rounded to a whole number and set right in 10 places. A longer one widens the row and is
  // not cut: 1e10 takes 11.
  const RowCase cases[] = {
      {{1000, 12.3456, 0.1}, "      1000 12.346 0.100"},      {{123.6, 2.5557, 0}, "       124 2.556 0.000"},
      {{122.5, 0.0005, -0.0005}, "       123 0.001 -0.001"},  {{1e10, 1, 1}, "10000000000 1.000 1.000"},
      {{9999999999.4, 1, 1}, "9999999999 1.000 1.000"},       {{-50, -3.25, -1e-3}, "       -50 -3.250 -0.001"},
      {{0, 1234567.8916, 0}, "         0 1234567.892 0.000"},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(FormatMeasurementRow(c.point), c.row);
  }
}

TEST(RowWriter, WritesAMaterialAsTwentyOneCrLfLines) {
  MaterialPoints points;
  for (int r = 1; r <= RowsPerMaterial; ++r) points[r] = {100.0 * r, 2.0, 0.5};
  const std::string text = FormatMaterial("Sklo", points);

  EXPECT_EQ(text.substr(0, 8), "[Sklo]\r\n");
  // The header line takes 8 bytes and each row here 24, so the first row starts at 8.
  EXPECT_EQ(text.substr(8, 24), "       100 2.000 0.500\r\n");
  EXPECT_EQ(text.substr(text.size() - 24), "      2000 2.000 0.500\r\n");
  int lines = 0;
  // Comparing i + 1 with the size keeps the two-byte comparison inside the text.
  for (std::size_t i = 0; i + 1 < text.size(); ++i) lines += text.compare(i, 2, "\r\n") == 0;
  EXPECT_EQ(lines, 21);
  // The first LF must belong to the first CR LF, so no bare LF stands before it.
  EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);
}

}  // namespace
}  // namespace kvt
