/*
 * Checks, without a terminal, how the sixteen text colours map to smaller palettes and which
 * locale settings permit UTF-8 output.
 */
#include "platform/terminal/terminal_colours.h"

#include <gtest/gtest.h>

#include "platform/terminal/terminal_backend.h"

namespace kvt {
namespace {

TEST(TerminalColours, TheSixteenTextColoursInThe256ColourPaletteAndAsAnsiNumbers) {
  // Text colour -> nearest fixed 256-colour entry, ANSI number.
  const std::pair<int, int> expected[16] = {
      {16, 0},  {19, 4},  {34, 2},  {37, 6},  {124, 1}, {127, 5},  {130, 3},  {248, 7},
      {240, 8}, {63, 12}, {83, 10}, {87, 14}, {203, 9}, {207, 13}, {227, 11}, {231, 15},
  };
  // ANSI numbers swap the red and blue bits of a text colour: 1 becomes 4, 3 becomes 6, and 14
  // (1110) becomes 11 (1011).
  for (int i = 0; i < 16; ++i) {
    const Rgb8 colour = Expand(kStandardPalette[static_cast<std::size_t>(i)]);
    EXPECT_EQ(NearestPalette256(colour), expected[i].first) << i;
    EXPECT_EQ(AnsiColourNumber(i), expected[i].second) << i;
    EXPECT_EQ(NearestTextColour(colour), i);
  }
  // The grey ramp starts at entry 232 with level 8 and rises by 10, so level 128 is 232 + 12.
  EXPECT_EQ(NearestPalette256({128, 128, 128}), 244) << "a mid grey from the ramp";
  EXPECT_EQ(NearestTextColour({250, 240, 90}), 14);
}

TEST(TerminalLocale, UnsetOrUtf8LocalesAllowUtf8Output) {
  struct Case {
    const char *lcAll, *lcCtype, *lang;
    bool allowed;
  };
  // The first setting that is not empty decides, and a language without a character set, such as
  // cs_CZ, is refused.
  const Case cases[] = {
      {"", "", "", true},
      {"C", "", "", true},
      {"", "", "POSIX", true},
      {"", "", "cs_CZ.UTF-8", true},
      {"", "", "cs_CZ.utf8", true},
      {"", "", "cs_CZ.ISO-8859-2", false},
      {"cs_CZ", "", "C.UTF-8", false},     // LC_ALL decides
      {"", "en_US.UTF-8", "cs_CZ", true},  // LC_CTYPE over LANG
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LocaleAllowsUtf8(c.lcAll, c.lcCtype, c.lang), c.allowed) << c.lcAll << '|' << c.lcCtype << '|' << c.lang;
  }
}

}  // namespace
}  // namespace kvt
