// The C library's conversions stand in for the C++ library's where that has
// none (the browser build); both must give the same answers, bit for bit.
#include "model/decimal_conversion.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace kvt {
namespace {

// The texts include ones where strtod by itself differs from from_chars: it skips leading blanks,
// takes a plus sign and reads 0x10 as hexadecimal. The replacement must stop where from_chars
// does.
TEST(DecimalConversion, StrtodReadsAsFromChars) {
  for (const std::string text : {"0",
                                 "-0",
                                 "1.5",
                                 ".5",
                                 "5.",
                                 "-.25",
                                 "7.876",
                                 "0.1",
                                 "1e3",
                                 "1E-3",
                                 "2.5e+2",
                                 "1e",
                                 "1e+",
                                 "1.5x",
                                 "0x10",
                                 "123456789012345678901234567890",
                                 "0.000000000000000000000000000001",
                                 "2.2250738585072014e-308",
                                 "4.9e-324",
                                 "1e-330",
                                 "1e-400",
                                 "-1e-400",
                                 "1e400",
                                 "-1e400",
                                 "1.7976931348623157e308",
                                 "1.7976931348623159e308",
                                 "",
                                 "-",
                                 ".",
                                 "+1",
                                 " 1",
                                 "abc",
                                 "e5",
                                 "-e5"}) {
    // from_chars leaves its target alone when it fails, whereas strtod returns 0 or infinity. Both
    // start at 42, so a replacement that writes its result in spite of an error is caught.
    double expected = 42.0;
    double got = 42.0;
    const auto want = std::from_chars(text.data(), text.data() + text.size(), expected, std::chars_format::general);
    const auto have = DecimalToDoubleByStrtod(text, got);
    EXPECT_EQ(have.ec, want.ec) << text;
    // The count of characters read is compared, not only the value: "1.5x" ends after 3, "1e"
    // after 1, and "+1" reads nothing.
    EXPECT_EQ(have.ptr - text.data(), want.ptr - text.data()) << text;
    // Comparing the bits tells -0 from 0, which == takes as equal.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(expected)) << text;
  }
}

// Without a precision, to_chars writes the fewest digits that read back as the same double. The
// longest such text, as for the negative of the largest double, has 24 characters, so 48 are
// ample.
std::string ToCharsShortest(double value) {
  std::array<char, 48> buffer{};
  const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific);
  return std::string(buffer.data(), end.ptr);
}

TEST(DecimalConversion, PrintfFindsTheShortestFormAsToChars) {
  std::vector<double> values = {0.0,
                                -0.0,
                                1.0,
                                0.1,
                                16.0005,
                                7.876,
                                1e22,
                                1e23,
                                5e-324,
                                2.2250738585072014e-308,
                                1.7976931348623157e308,
                                192448541.0,
                                78.393,
                                0.98,
                                0.9800000000000006,
                                9.5,
                                99.99};
  // Powers of two and their neighbours, where the values that read back
  // reach further up than down.
  for (int k = -1074; k <= 1023; k += 7) {
    const double p = std::ldexp(1.0, k);
    values.insert(values.end(), {p, std::nextafter(p, 0.0), std::nextafter(p, 2 * p)});
  }
  // The fixed seed gives the same values in every run, so a failure can be repeated.
  std::mt19937_64 random(20261221);
  for (int i = 0; i < 20000; ++i) {
    // Random bits spread the values over all exponents, where random numbers from a range would
    // crowd near its top. About 1 in 2048 is an infinity or a NaN and is dropped.
    const double value = std::bit_cast<double>(random());
    if (std::isfinite(value)) values.push_back(value);
  }
  for (const double value : values) {
    // A failure shows the bits of the value, which name it exactly where a rounded decimal would
    // not.
    EXPECT_EQ(ShortestScientificByPrintf(value), ToCharsShortest(value)) << std::bit_cast<std::uint64_t>(value);
  }
}

}  // namespace
}  // namespace kvt
