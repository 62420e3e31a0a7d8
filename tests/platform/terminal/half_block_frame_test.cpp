/*
 * Checks how the graphics picture is reduced to terminal cells that show two picture rows each,
 * one above the other. Two tests take the steps apart: the choice of colour, on tiny hand-written
 * pictures, and the picture's size for a given terminal. The last one runs a whole screen through
 * ComposeHalfBlockFrame and looks at chosen cells for lines, background and border.
 */
#include "platform/terminal/half_block_frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvt {
namespace {

// A picture written as rows of hex digits, one palette index each.
std::vector<std::uint8_t> Picture(const std::vector<std::string>& rows) {
  std::vector<std::uint8_t> pixels;
  for (const std::string& row : rows) {
    // stoi sees one character at a time, so "1f" becomes the two indices 1 and 15; a character
    // that is no hex digit makes it throw.
    for (char c : row) pixels.push_back(static_cast<std::uint8_t>(std::stoi(std::string(1, c), nullptr, 16)));
  }
  return pixels;
}

TEST(HalfBlockScaler, AnyDrawnPixelShowsAndTheRarestColourWins) {
  struct Case {
    const char* name;
    std::vector<std::string> source;
    PixelSize target;
    std::vector<std::string> expected;
  };
  // The least frequent colour under a target pixel wins: one f against fifteen 1s gives f. In "3c"
  // over "00" the 0 occurs twice, 3 and c once each, and the tie goes to c.
  const std::vector<Case> cases = {
      {"a lone pixel survives a 2x2 reduction",
       {"00000000", "00000000", "00000000", "00000000", "00000f00", "00000000"},
       {4, 3},
       {"0000", "0000", "00f0"}},
      {"a one-pixel line stays a line",
       {"00000000", "00000000", "00000000", "eeeeeeee", "00000000", "00000000"},
       {4, 3},
       {"0000", "eeee", "0000"}},
      {"a one-pixel column stays a column at 4:1", {"01000000", "01000000", "01000000", "01000000"}, {2, 1}, {"10"}},
      {"a line over a filled area stays visible", {"1111", "1111", "1f11", "1111"}, {1, 1}, {"f"}},
      {"a filled area alone keeps its colour", {"2222", "2222"}, {2, 1}, {"22"}},
      {"equal counts: the higher index", {"3c", "00"}, {1, 1}, {"c"}},
      {"enlarging repeats pixels", {"12", "34"}, {4, 4}, {"1122", "1122", "3344", "3344"}},
      {"uneven steps cover every source pixel", {"000", "000", "009"}, {2, 2}, {"00", "09"}},
  };
  for (const Case& c : cases) {
    // The width comes from the first row, so all rows of a case must have the same length.
    const PixelSize source{static_cast<int>(c.source.front().size()), static_cast<int>(c.source.size())};
    EXPECT_EQ(ScalePicture(Picture(c.source), source, c.target), Picture(c.expected)) << c.name;
  }
}

TEST(HalfBlockScaler, ThePictureKeepsItsFourToThreeShape) {
  // A cell counts as two picture rows: 80x25 cells give 50 rows, and 50 * 4 / 3 cut to a whole
  // number is 66 columns. At 100x100 the 200 rows would need 266 columns, so the width decides:
  // 100 * 3 / 4 = 75 rows.
  const std::pair<std::pair<int, int>, PixelSize> cases[] = {
      {{80, 25}, {66, 50}},  // height-bound: 50 half rows
      {{200, 60}, {160, 120}},
      {{100, 100}, {100, 75}},  // width-bound
      {{1, 1}, {1, 1}},
  };
  for (const auto& [cells, size] : cases) {
    EXPECT_EQ(HalfBlockPictureSize(cells.first, cells.second), size) << cells.first << 'x' << cells.second;
  }
}

TEST(HalfBlockFrame, OnePixelLinesShowInTheirColoursOverTheBackgroundColour) {
  Screen screen;
  screen.mode = DisplayMode::Graphics;
  screen.backgroundColor = 1;  // index 0 shows blue
  screen.borderColor = 4;
  for (int x = 0; x < Screen::Width; ++x) screen.pixels[static_cast<std::size_t>(241 * Screen::Width + x)] = 15;
  for (int y = 0; y < Screen::Height; ++y) screen.pixels[static_cast<std::size_t>(y * Screen::Width + 5)] = 14;

  // 80x25: a 66x50 picture from column 7; source row 241 is picture row 25,
  // the lower half of cell row 12; source column 5 is picture column 0.
  const CellFrame frame = ComposeHalfBlockFrame(screen, 80, 25);
  const Rgb8 blue{0, 0, 170}, white{255, 255, 255}, yellow{255, 255, 85}, red{170, 0, 0};
  // Column 7 is left out because the yellow line runs there; 72 is the picture's last column, 7 +
  // 66 - 1.
  for (int column = 8; column < 73; ++column) {
    EXPECT_EQ(frame.at(column, 12), (TerminalCell{U'\u2580', blue, white})) << column;
    EXPECT_EQ(frame.at(column, 11), BlankCell(blue)) << column;
  }
  // Row 12 is not in this list: there the white line and the yellow one meet in one cell.
  for (int row : {0, 11, 24}) EXPECT_EQ(frame.at(7, row), BlankCell(yellow)) << row;
  for (int row : {0, 24}) {
    EXPECT_EQ(frame.at(6, row), BlankCell(red)) << "border";
    EXPECT_EQ(frame.at(73, row), BlankCell(red)) << "border";
  }
  EXPECT_FALSE(frame.cursorVisible);
}

}  // namespace
}  // namespace kvt
