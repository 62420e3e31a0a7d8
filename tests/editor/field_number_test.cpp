/*
 * Checks how typed text becomes a number and which numbers a field takes. ParseNumberEntry turns
 * the text into a double or refuses it, while IsInFieldRange tests a value against the bounds of
 * one field. The two are tested apart, so -1 is good text although the fields refuse negative
 * values.
 */
#include "editor/field_number.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string_view>

#include "editor/editor_layout.h"
#include "toolkit/number_entry.h"

namespace kvt {
namespace {

struct ParseCase {
  std::string_view text;
  std::optional<double> value;
};

void PrintTo(const ParseCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class EditorNumberEntryTest : public testing::TestWithParam<ParseCase> {};

TEST_P(EditorNumberEntryTest, ParsesOrRefuses) {
  const ParseCase& c = GetParam();
  const std::optional<double> got = ParseNumberEntry(c.text);
  // Presence is compared first and a mismatch ends the test, so *got below is read only when it
  // holds a value. The values must then match exactly, with no rounding margin.
  ASSERT_EQ(got.has_value(), c.value.has_value()) << '"' << c.text << '"';
  if (c.value) {
    EXPECT_EQ(*got, *c.value) << '"' << c.text << '"';
  }
}

// Too small a number becomes zero, too large a one is refused: 1e-39 gives 0 while 3e-39 is kept,
// and 1.7e38 is taken while 1.71e38 is not. Leading blanks are skipped, but a trailing one spoils
// the text. -0 compares equal to 0.0, so the sign of a zero is not tested.
INSTANTIATE_TEST_SUITE_P(Texts, EditorNumberEntryTest,
                         testing::Values(ParseCase{"0", 0.0}, ParseCase{"9999", 9999.0}, ParseCase{"1e3", 1000.0},
                                         ParseCase{"  2.5", 2.5}, ParseCase{"+1.25E-2", 0.0125}, ParseCase{"-1", -1.0},
                                         ParseCase{"123.6", 123.6}, ParseCase{"-0", 0.0},
                                         // the edge of the real type, and what lies beyond it
                                         ParseCase{"1.7e38", 1.7e38}, ParseCase{"1.71e38", std::nullopt},
                                         ParseCase{"1e39", std::nullopt}, ParseCase{"1e400", std::nullopt},
                                         ParseCase{"1e-39", 0.0}, ParseCase{"1e-400", 0.0}, ParseCase{"3e-39", 3e-39},
                                         // not one decimal number
                                         ParseCase{"", std::nullopt}, ParseCase{"   ", std::nullopt},
                                         ParseCase{"1 ", std::nullopt}, ParseCase{"1,5", std::nullopt},
                                         ParseCase{"1.", 1.0}, ParseCase{".5", 0.5}, ParseCase{"1e", std::nullopt},
                                         ParseCase{"1e+", std::nullopt}, ParseCase{"+", std::nullopt},
                                         ParseCase{"--1", std::nullopt}, ParseCase{"1 2", std::nullopt},
                                         ParseCase{"inf", std::nullopt}, ParseCase{"nan", std::nullopt},
                                         ParseCase{"0x10", std::nullopt}, ParseCase{"1.5.2", std::nullopt}));

TEST(FieldRangeTest, FrequencyHasNoUpperBoundEpsStopsAt9999) {
  EXPECT_TRUE(IsInFieldRange(kFrequencyField, 0.0));
  EXPECT_TRUE(IsInFieldRange(kFrequencyField, 1.7e38));
  // The lower bound has no margin: even a tiny negative value is refused.
  EXPECT_FALSE(IsInFieldRange(kFrequencyField, -1e-30));
  for (int field : {kEpsRealField, kEpsImagField}) {
    EXPECT_TRUE(IsInFieldRange(field, 0.0));
    EXPECT_TRUE(IsInFieldRange(field, 9999.0));
    EXPECT_FALSE(IsInFieldRange(field, 9999.00001));
    EXPECT_FALSE(IsInFieldRange(field, 10000.0));
    EXPECT_FALSE(IsInFieldRange(field, -0.5));
  }
}

}  // namespace
}  // namespace kvt
