// The C library's conversions stand in for the C++ library's where that has
// none (the browser build); both must give the same answers, bit for bit.
#include "numbers/decimal_conversion.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <string>

namespace kvt {
namespace {

TEST(DecimalConversion, StrtodReadsAsFromChars) {
  for (const std::string text :
       {"0", "-0", "1.5", ".5", "5.", "-.25", "7.876", "0.1", "1e3", "1E-3", "2.5e+2", "1e", "1e+", "1.5x", "0x10",
        "123456789012345678901234567890", "0.000000000000000000000000000001", "2.2250738585072014e-308",
        "4.9e-324", "1e-330", "1e-400", "-1e-400", "1e400", "-1e400", "1.7976931348623157e308",
        "1.7976931348623159e308", "", "-", ".", "+1", " 1", "abc", "e5", "-e5"}) {
    // The start value 42 must survive in both variables when a text can't be read or is out of
    // range, since from_chars doesn't touch its target then.
    double expected = 42.0;
    double got = 42.0;
    const auto want = std::from_chars(text.data(), text.data() + text.size(), expected, std::chars_format::general);
    const auto have = DecimalToDoubleByStrtod(text, got);
    EXPECT_EQ(have.ec, want.ec) << text;
    EXPECT_EQ(have.ptr - text.data(), want.ptr - text.data()) << text;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(expected)) << text;
  }
}

TEST(DecimalConversion, PrintfWritesAsToChars) {
  struct Case {
    double value;
    int decimals;
  };
  // The ties are exact in binary and go to the even digit: 0.5 gives 0, 1.5 and 2.5 both give 2,
  // 0.125 gives 0.12 and 0.375 gives 0.38. 0.1 with 20 decimals shows digits of the stored double
  // beyond the 0.1 that was typed.
  for (const Case c : {Case{0.0, 3}, Case{0.5, 0}, Case{1.5, 0}, Case{2.5, 0}, Case{0.125, 2}, Case{0.375, 2},
                       Case{123.456, 1}, Case{7.876, 3}, Case{0.1, 20}, Case{1e22, 3}, Case{5e-324, 3},
                       Case{1.7976931348623157e308, 0}, Case{192448541.0, 0}, Case{78.393, 4}}) {
    // The largest double has 309 digits before the point, so 400 characters hold every case here.
    std::array<char, 400> buffer{};
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), c.value, std::chars_format::fixed,
                                   c.decimals);
    EXPECT_EQ(FixedDecimalDigitsByPrintf(c.value, c.decimals), std::string(buffer.data(), end.ptr))
        << c.value << " with " << c.decimals << " decimals";
  }
}

}  // namespace
}  // namespace kvt
