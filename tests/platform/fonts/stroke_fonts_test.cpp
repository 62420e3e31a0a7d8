/*
 * Checks stroke fonts, whose glyphs are ranges in one table of points per font, each point saying
 * whether the pen is down on the way to it. PointsOf cuts out a glyph's range, and the helpers
 * after it measure its extent or compare it with another glyph. The parameterised tests run on
 * font numbers 1 to 4 and check the tables, the declared metrics and the Czech letters; the plain
 * tests pin down numbers and Greek shapes of particular fonts. Coordinates have y growing upward
 * from the baseline at 0.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/fonts/czech_letters.h"
#include "platform/fonts/fonts.h"

namespace kvt {
namespace {

// Returns a view into the font's table, not a copy. The range must lie inside the table, as
// subspan does not check it; GlyphTableIsSoundForDrawing tests that for each code before it calls
// this.
std::span<const StrokePoint> PointsOf(const StrokeFont& font, std::uint8_t code) {
  const StrokeGlyph& glyph = font.glyphs[code];
  return font.points.subspan(glyph.first, glyph.count);
}

// The limits start inverted and far out, so the first point replaces all four. An empty glyph
// keeps them that way, with left greater than right.
struct Extent {
  float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
};

Extent ExtentOf(std::span<const StrokePoint> points) {
  Extent e;
  for (const StrokePoint& p : points) {
    e.left = std::min(e.left, p.x);
    e.right = std::max(e.right, p.x);
    e.bottom = std::min(e.bottom, p.y);
    e.top = std::max(e.top, p.y);
  }
  return e;
}

// The advance counts as part of the glyph, so equal strokes with different advances are not the
// same. Coordinates are compared exactly, and glyphs with different numbers of points come out
// unequal because std::equal gets both end iterators.
bool SameGlyph(const StrokeFont& font, std::uint8_t a, std::uint8_t b) {
  const auto pa = PointsOf(font, a), pb = PointsOf(font, b);
  return font.glyphs[a].advance == font.glyphs[b].advance &&
         std::equal(pa.begin(), pa.end(), pb.begin(), pb.end(), [](const StrokePoint& p, const StrokePoint& q) {
           return p.x == q.x && p.y == q.y && p.penDown == q.penDown;
         });
}

// Top of a letter without strokes lying wholly above the x-height: for i the
// top of its stem, for every other letter its own top.
float TopWithoutDot(const StrokeFont& font, std::uint8_t code) {
  // The x-height is two thirds of the capital height: 16 for a capital height of 24.
  // LettersFillTheDeclaredMetrics checks this same ratio on the letter x.
  const float xHeight = static_cast<float>(font.capitalHeight) * 14.0f / 21.0f;
  const auto points = PointsOf(font, code);
  float top = -1e9f;
  for (std::size_t start = 0; start < points.size();) {
    // A stroke is one starting point and the pen-down points after it. Beginning at start + 1
    // takes that first point whatever its flag, so the outer loop moves on in every round.
    std::size_t end = start + 1;
    while (end < points.size() && points[end].penDown) ++end;
    const auto stroke = points.subspan(start, end - start);
    // A stroke counts when its lowest point is under the x-height plus half a unit. The stem of i
    // starts low and counts in full, while its dot lies wholly above and is left out.
    if (ExtentOf(stroke).bottom < xHeight + 0.5f) top = std::max(top, ExtentOf(stroke).top);
    start = end;
  }
  return top;
}

// Rightmost x of the points above `level`.
float RightAbove(std::span<const StrokePoint> points, float level) {
  // Stays at -1e9 when no point is above the level; a point exactly on it does not count.
  float right = -1e9f;
  for (const StrokePoint& p : points)
    if (p.y > level) right = std::max(right, p.x);
  return right;
}

std::string Hex(int code) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "0x%02X", code);
  return buffer;
}

TEST(StrokedFont, CarriesTheFourFontsByNumberAndNothingElse) {
  const std::map<int, std::string> names = {{1, "TRIP"}, {2, "LITT"}, {3, "SANS"}, {4, "GOTH"}};
  for (const auto& [id, name] : names) {
    // An assert, since the next line dereferences the pointer.
    ASSERT_NE(StrokedFont(id), nullptr) << id;
    EXPECT_EQ(StrokedFont(id)->name, name);
  }
  EXPECT_EQ(StrokedFont(0), nullptr);
  EXPECT_EQ(StrokedFont(5), nullptr);
  EXPECT_EQ(StrokedFont(-1), nullptr);
}

class StrokeFontTest : public ::testing::TestWithParam<int> {
 protected:
  // Dereferences without a null check, so the suite may only be instantiated with numbers that
  // StrokedFont knows.
  const StrokeFont& font() const { return *StrokedFont(GetParam()); }
};

// What a drawing loop relies on: 256 glyphs whose points lie inside the point
// table, each glyph starting with a pen-up point, finite coordinates, and
// nothing reaching above the text height (capital height + descender) that
// top-aligned text is placed by, nor below the descender.
TEST_P(StrokeFontTest, GlyphTableIsSoundForDrawing) {
  ASSERT_EQ(font().glyphs.size(), 256u);
  // For a capital height of 8 and a descender of 2, points may lie between -2 and 10.
  const float top = float(font().capitalHeight + font().descender), bottom = -float(font().descender);
  for (int code = 0; code < 256; ++code) {
    const StrokeGlyph& glyph = font().glyphs[std::size_t(code)];
    // Widening first to std::size_t makes the sum in that type, so a narrower index type cannot
    // wrap. It is an assert because the points are read through this range right below.
    ASSERT_LE(std::size_t(glyph.first) + glyph.count, font().points.size()) << Hex(code);
    if (glyph.count == 0) continue;
    // A pen-down first point would draw a line from wherever the previous glyph left the pen.
    // Empty glyphs are skipped above, as they have no first point of their own.
    EXPECT_FALSE(font().points[glyph.first].penDown) << Hex(code);
    for (const StrokePoint& p : PointsOf(font(), std::uint8_t(code))) {
      ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << Hex(code);
      EXPECT_LE(p.y, top + 1e-3f) << Hex(code);
      EXPECT_GE(p.y, bottom - 1e-3f) << Hex(code);
    }
  }
}

TEST_P(StrokeFontTest, SpacesAdvanceWithoutDrawing) {
  const StrokeGlyph& space = font().glyphs[0x20];
  EXPECT_GT(space.advance, 0);
  EXPECT_EQ(space.count, 0);
  EXPECT_EQ(font().glyphs[0xFF].advance, space.advance) << "no-break space";
  EXPECT_EQ(font().glyphs[0xFF].count, 0);
  // NUL only has to draw nothing; its advance is left open.
  EXPECT_EQ(font().glyphs[0x00].count, 0);
}

// Capitals end at the capital height, descenders at the descender depth, as
// the font declares them for text height and alignment.
TEST_P(StrokeFontTest, LettersFillTheDeclaredMetrics) {
  const float cap = float(font().capitalHeight), desc = float(font().descender);
  // H, E and T end flat at the top and on the baseline, so they can be held to a thousandth of a
  // unit; p and q below get 0.2.
  for (char c : {'H', 'E', 'T'}) {
    const Extent e = ExtentOf(PointsOf(font(), std::uint8_t(c)));
    EXPECT_NEAR(e.top, cap, 1e-3) << c;
    EXPECT_NEAR(e.bottom, 0.0, 1e-3) << c;
  }
  for (char c : {'p', 'q'}) EXPECT_NEAR(ExtentOf(PointsOf(font(), std::uint8_t(c))).bottom, -desc, 0.2) << c;
  // cap is a float, so 14 / 21 is not lost to integer division: a capital height of 8 gives 5.33.
  EXPECT_NEAR(ExtentOf(PointsOf(font(), 'x')).top, cap * 14 / 21, 0.01);
  for (char c : {'H', 'n', 'o', 'W'}) {
    const Extent e = ExtentOf(PointsOf(font(), std::uint8_t(c)));
    EXPECT_GE(e.left, 0.0f) << c << " starts right of the origin";
    EXPECT_LE(e.right, float(font().glyphs[std::uint8_t(c)].advance)) << c << " ends inside its advance";
  }
}

// Every Czech letter is its base letter plus a mark: above the letter, or for
// ď and ť an apostrophe beside the ascender.
TEST_P(StrokeFontTest, CzechLettersCarryTheirMarks) {
  for (const test::AccentedLetter& letter : test::kCzechLetters) {
    const std::uint8_t base = std::uint8_t(letter.base);
    ASSERT_GT(font().glyphs[letter.code].count, 0) << letter.name;
    EXPECT_FALSE(SameGlyph(font(), letter.code, base)) << letter.name;
    const Extent accented = ExtentOf(PointsOf(font(), letter.code));
    // Only the lower-case d and t take this branch; Ď and Ť have their mark above and go through
    // the other one.
    if (letter.base == 'd' || letter.base == 't') {
      // Only points well above the x-height are compared, so the width of the letter lower down
      // cannot stand in for the apostrophe.
      const float ascender = static_cast<float>(font().capitalHeight) * 14.0f / 21.0f + 0.5f;
      EXPECT_GT(RightAbove(PointsOf(font(), letter.code), ascender),
                RightAbove(PointsOf(font(), base), ascender) + 0.3f)
          << letter.name << ": apostrophe beside the stem";
      // The apostrophe may widen the letter, whereas a mark above must leave the advance as it
      // was.
      EXPECT_GE(font().glyphs[letter.code].advance, font().glyphs[base].advance) << letter.name;
    } else {
      // For í the accent is measured from the stem of i, since it replaces the dot and need not
      // rise above where the dot was.
      EXPECT_GT(accented.top, TopWithoutDot(font(), base) + 0.3f) << letter.name << ": mark above the letter";
      EXPECT_EQ(font().glyphs[letter.code].advance, font().glyphs[base].advance) << letter.name;
    }
  }
}

// The numbers become font names in the test names, so a failure reads as
// Fonts/StrokeFontTest.SpacesAdvanceWithoutDrawing/TRIP.
INSTANTIATE_TEST_SUITE_P(Fonts, StrokeFontTest, ::testing::Values(1, 2, 3, 4),
                         [](const auto& info) { return std::string(StrokedFont(info.param)->name); });

TEST(StrokeFontMetrics, LittIsSmallWithAdvancesMostlySix) {
  const StrokeFont& litt = *StrokedFont(2);
  EXPECT_EQ(litt.capitalHeight, 8);
  EXPECT_EQ(litt.descender, 2);
  // Counts letters by advance: the key is the advance, the value how many of the 52 letters have
  // it. max_element then compares the values, so most->first is the commonest advance.
  std::map<int, int> advances;
  for (char c = 'a'; c <= 'z'; ++c) ++advances[litt.glyphs[std::uint8_t(c)].advance];
  for (char c = 'A'; c <= 'Z'; ++c) ++advances[litt.glyphs[std::uint8_t(c)].advance];
  const auto most = std::max_element(advances.begin(), advances.end(),
                                     [](const auto& a, const auto& b) { return a.second < b.second; });
  EXPECT_EQ(most->first, 6);
  for (char c : {'a', 'n', 'o', 'u'}) EXPECT_EQ(litt.glyphs[std::uint8_t(c)].advance, 6) << c;
  EXPECT_LT(litt.glyphs['i'].advance, 6);
  EXPECT_GT(litt.glyphs['m'].advance, 6);
}

TEST(StrokeFontMetrics, TripIsTheLargeTitleFont) {
  const StrokeFont& trip = *StrokedFont(1);
  EXPECT_EQ(trip.capitalHeight, 24);
  EXPECT_EQ(trip.descender, 7);
  EXPECT_EQ(trip.glyphs['H'].advance, 24);
}

// The Greek letters at the codes where texts store them: drawn, each its own
// shape, none a copy of the Latin letter it resembles, sitting on the
// baseline like the Latin lower case.
struct GreekLetter {
  std::uint8_t code;
  char lookalike;
  const char* name;
};

// The asserts return from this helper only, at the first letter with no strokes. Duplicates among
// the letters are found by comparing every pair, in both orders.
void ExpectGreek(const StrokeFont& font, const std::vector<GreekLetter>& letters) {
  for (const GreekLetter& letter : letters) {
    ASSERT_GT(font.glyphs[letter.code].count, 0) << font.name << " " << letter.name;
    EXPECT_FALSE(SameGlyph(font, letter.code, std::uint8_t(letter.lookalike))) << font.name << " " << letter.name;
    for (const GreekLetter& other : letters)
      if (other.code != letter.code) {
        EXPECT_FALSE(SameGlyph(font, letter.code, other.code)) << letter.name;
      }
    const Extent e = ExtentOf(PointsOf(font, letter.code));
    // With a capital height of 8 the letter must start below 2.4 and reach above 3.2. There is no
    // lower bound, so a letter with a descender passes.
    EXPECT_LT(e.bottom, static_cast<float>(font.capitalHeight) * 0.3f)
        << font.name << " " << letter.name << " sits on the baseline";
    EXPECT_GT(e.top, static_cast<float>(font.capitalHeight) * 0.4f) << font.name << " " << letter.name;
  }
}

TEST(StrokeFontGreek, LittDrawsAllSixGreekLetters) {
  ExpectGreek(
      *StrokedFont(2),
      {{0xEE, 'e', "ε"}, {0xEF, '8', "∞"}, {0xF0, 'w', "ω"}, {0xFE, 't', "τ"}, {0xEA, 'a', "α"}, {0xE1, 'b', "β"}});
}

TEST(StrokeFontGreek, TripDrawsEpsilonAndBeta) { ExpectGreek(*StrokedFont(1), {{0xEE, 'e', "ε"}, {0xE1, 'b', "β"}}); }

}  // namespace
}  // namespace kvt
