/*
 * Checks bitmap fonts stored as one byte per glyph row, and runs the same tests on an 8-row and a
 * 16-row font. GlyphOf copies a character's rows into a vector, and the other helpers measure that
 * copy: whether it is blank, how much ink it holds, which pixels lie in a column. The
 * instantiation at the end passes in a getter and the expected height, which the fixture hands to
 * the tests. The box drawing test measures joints against the font's own straight lines, so it
 * holds for either cell height.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/fonts/czech_letters.h"
#include "platform/fonts/fonts.h"

namespace kvt {
namespace {

using Glyph = std::vector<std::uint8_t>;

// Rows are pushed from the top down, so an index into the result is the row's y. A vector compares
// by content, which lets the tests use == on glyphs and use them as map keys.
Glyph GlyphOf(const BitmapFont& font, std::uint8_t code) {
  Glyph rows;
  for (int y = 0; y < font.height; ++y) rows.push_back(font.row(code, y));
  return rows;
}

bool Blank(const Glyph& glyph) {
  for (std::uint8_t row : glyph)
    if (row) return false;
  return true;
}

// Adds up the set bits of the rows; a solid 8 by 16 cell gives 16 * 8 = 128.
int Ink(const Glyph& glyph) {
  int count = 0;
  for (std::uint8_t row : glyph) count += std::popcount(row);
  return count;
}

std::string Hex(int code) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "0x%02X", code);
  return buffer;
}

// The height is stated here, apart from the font's own field, so that the size test has something
// independent to compare with.
struct NamedFont {
  const char* name;
  const BitmapFont& (*get)();
  int height;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// NamedFont. Without it a failure would show the parameter as raw bytes.
void PrintTo(const NamedFont& font, std::ostream* out) { *out << font.name; }

class BitmapFontTest : public ::testing::TestWithParam<NamedFont> {
 protected:
  const BitmapFont& font() const { return GetParam().get(); }
};

TEST_P(BitmapFontTest, HoldsAllGlyphsAtItsSize) {
  EXPECT_EQ(font().width, 8);
  EXPECT_EQ(font().height, GetParam().height);
  // One byte per row and no gaps between glyphs: 2048 bytes for 8 rows, 4096 for 16.
  EXPECT_EQ(font().rows.size(), 256u * std::size_t(GetParam().height));
}

// Only NUL, space and the no-break space are blank; every other code, the PC
// symbols at 0x01-0x1F and 0x7F included, shows something.
TEST_P(BitmapFontTest, EveryPrintableCodeHasInk) {
  // The counter is an int because a std::uint8_t would wrap from 255 to 0 and never reach 256.
  for (int code = 0; code < 256; ++code) {
    const bool blank = code == 0x00 || code == 0x20 || code == 0xFF;
    EXPECT_EQ(Blank(GlyphOf(font(), std::uint8_t(code))), blank) << Hex(code);
  }
}

// Two codes with one glyph mean one of them shows the wrong character (the
// source fonts file arrows under the triangles, for one). The only real
// repeats: § at 0x15 and 0xF5, the soft hyphen drawn as a hyphen.
TEST_P(BitmapFontTest, NoTwoCharactersShareAGlyph) {
  // The lower code comes first in a pair, since the loop below climbs and looks pairs up in that
  // order.
  const std::set<std::pair<int, int>> same = {{0x15, 0xF5}, {0x2D, 0xF0}};
  std::map<Glyph, int> seen;
  // Starts at 1 and ends at 254 to leave out 0x00 and 0xFF, which are blank like the space and
  // would be reported as repeats of it.
  for (int code = 1; code < 255; ++code) {
    if (code == 0x20) continue;
    // emplace keeps the existing entry when the glyph is already there, so it->second is the first
    // code that had this shape and code is the later one.
    const auto [it, inserted] = seen.emplace(GlyphOf(font(), std::uint8_t(code)), code);
    if (!inserted) {
      EXPECT_TRUE(same.count({it->second, code})) << Hex(it->second) << " looks like " << Hex(code);
    }
  }
}

TEST_P(BitmapFontTest, CzechLettersAndEpsilonDifferFromTheirBaseLetters) {
  auto letters = std::vector<test::AccentedLetter>(test::kCzechLetters.begin(), test::kCzechLetters.end());
  // Epsilon is not in the Czech table, which is a constant array, so the letters are copied to a
  // vector that can take one more.
  letters.push_back({0xEE, 'e', "ε"});
  for (const test::AccentedLetter& letter : letters) {
    const Glyph glyph = GlyphOf(font(), letter.code);
    EXPECT_FALSE(Blank(glyph)) << letter.name;
    EXPECT_NE(glyph, GlyphOf(font(), std::uint8_t(letter.base))) << letter.name;
  }
}

TEST_P(BitmapFontTest, ShadesDarkenFromLightToFull) {
  const int light = Ink(GlyphOf(font(), 0xB0));
  const int medium = Ink(GlyphOf(font(), 0xB1));
  const int dark = Ink(GlyphOf(font(), 0xB2));
  const int full = Ink(GlyphOf(font(), 0xDB));
  EXPECT_LT(light, medium);
  EXPECT_LT(medium, dark);
  EXPECT_LT(dark, full);
  EXPECT_EQ(full, 8 * font().height);

  // With 8 rows the upper block fills rows 0 to 3 and the lower one rows 4 to 7; with 16 rows the
  // split lies between rows 7 and 8.
  const int half = font().height / 2;
  const Glyph upper = GlyphOf(font(), 0xDF), lower = GlyphOf(font(), 0xDC);
  for (int y = 0; y < font().height; ++y) {
    EXPECT_EQ(upper[static_cast<std::size_t>(y)], y < half ? 0xFF : 0x00) << "upper half block, row " << y;
    EXPECT_EQ(lower[static_cast<std::size_t>(y)], y < half ? 0x00 : 0xFF) << "lower half block, row " << y;
  }
}

// Box drawing: an arm reaches the cell edge exactly where the straight line
// of its kind meets that edge, so neighbouring cells join; an edge without an
// arm stays empty.
enum Arm { kNone, kSingle, kDouble };

struct BoxGlyph {
  std::uint8_t code;
  Arm left, right, up, down;
};

// No entry mixes single and double arms. For example 0xBF, a corner, has single arms to the left
// and down, so its right and top edges must be empty.
constexpr BoxGlyph kBoxGlyphs[] = {
    {0xB3, kNone, kNone, kSingle, kSingle},     {0xB4, kSingle, kNone, kSingle, kSingle},
    {0xB9, kDouble, kNone, kDouble, kDouble},   {0xBA, kNone, kNone, kDouble, kDouble},
    {0xBB, kDouble, kNone, kNone, kDouble},     {0xBC, kDouble, kNone, kDouble, kNone},
    {0xBF, kSingle, kNone, kNone, kSingle},     {0xC0, kNone, kSingle, kSingle, kNone},
    {0xC1, kSingle, kSingle, kSingle, kNone},   {0xC2, kSingle, kSingle, kNone, kSingle},
    {0xC3, kNone, kSingle, kSingle, kSingle},   {0xC4, kSingle, kSingle, kNone, kNone},
    {0xC5, kSingle, kSingle, kSingle, kSingle}, {0xC8, kNone, kDouble, kDouble, kNone},
    {0xC9, kNone, kDouble, kNone, kDouble},     {0xCA, kDouble, kDouble, kDouble, kNone},
    {0xCB, kDouble, kDouble, kNone, kDouble},   {0xCC, kNone, kDouble, kDouble, kDouble},
    {0xCD, kDouble, kDouble, kNone, kNone},     {0xCE, kDouble, kDouble, kDouble, kDouble},
    {0xD9, kSingle, kNone, kSingle, kNone},     {0xDA, kNone, kSingle, kNone, kSingle},
};

// Pixels of a glyph on one edge: rows inked in a column, or columns inked in a row.
std::uint32_t Column(const Glyph& glyph, int x) {
  // Bit y stands for row y, so a line inked only in row 3 gives 8. x counts from the left, 0 to 7,
  // and the 32-bit result has room for glyphs of up to 32 rows.
  std::uint32_t bits = 0;
  for (std::size_t y = 0; y < glyph.size(); ++y)
    if (glyph[y] & (0x80 >> x)) bits |= 1u << y;
  return bits;
}

TEST_P(BitmapFontTest, BoxDrawingArmsReachTheEdgesAndJoin) {
  const int bottom = font().height - 1;
  const Glyph horizontal1 = GlyphOf(font(), 0xC4), horizontal2 = GlyphOf(font(), 0xCD);
  const Glyph vertical1 = GlyphOf(font(), 0xB3), vertical2 = GlyphOf(font(), 0xBA);
  // The straight lines themselves run through: left edge like right edge, top like bottom.
  ASSERT_NE(Column(horizontal1, 0), 0u);
  // These are asserts because the lines serve as the measure for the table below: a blank line
  // would look the same as an edge without an arm.
  ASSERT_NE(Column(horizontal2, 0), 0u);
  ASSERT_NE(vertical1[0], 0);
  ASSERT_NE(vertical2[0], 0);
  EXPECT_EQ(Column(horizontal1, 0), Column(horizontal1, 7));
  EXPECT_EQ(Column(horizontal2, 0), Column(horizontal2, 7));
  EXPECT_EQ(vertical1[0], vertical1[std::size_t(bottom)]);
  EXPECT_EQ(vertical2[0], vertical2[std::size_t(bottom)]);
  EXPECT_NE(Column(horizontal1, 0), Column(horizontal2, 0)) << "double line drawn as a single one";
  EXPECT_NE(vertical1[0], vertical2[0]) << "double line drawn as a single one";

  // Gives the rows an arm must ink in a side column. Column 0 of the straight line serves for the
  // right edge too, since columns 0 and 7 were compared above.
  const auto rowsFor = [&](Arm arm) {
    return arm == kNone ? 0u : Column(arm == kSingle ? horizontal1 : horizontal2, 0);
  };
  // The same for the top and bottom edges, where the whole row byte is the measure: the first row
  // of the vertical line, found equal to its last row above.
  const auto columnsFor = [&](Arm arm) {
    return arm == kNone ? std::uint8_t(0) : (arm == kSingle ? vertical1 : vertical2)[0];
  };
  for (const BoxGlyph& box : kBoxGlyphs) {
    const Glyph glyph = GlyphOf(font(), box.code);
    EXPECT_EQ(Column(glyph, 0), rowsFor(box.left)) << Hex(box.code) << " left edge";
    EXPECT_EQ(Column(glyph, 7), rowsFor(box.right)) << Hex(box.code) << " right edge";
    EXPECT_EQ(glyph[0], columnsFor(box.up)) << Hex(box.code) << " top edge";
    EXPECT_EQ(glyph[std::size_t(bottom)], columnsFor(box.down)) << Hex(box.code) << " bottom edge";
  }
}

// The lambda turns the font name into the last part of the test name, as in
// Fonts/BitmapFontTest.ShadesDarkenFromLightToFull/Font8x8. GoogleTest wants these parts unique
// and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Fonts, BitmapFontTest,
                         ::testing::Values(NamedFont{"Font8x8", &Font8x8, 8},
                                           NamedFont{"TextModeFont", &TextModeFont, 16}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kvt
