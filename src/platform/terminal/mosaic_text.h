// The texts of a graphics screen written as terminal characters over a
// picture of symbols (braille dots or half blocks), where the cells are too
// coarse for the glyphs to be read: every word and number stays legible.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/screen.h"
#include "platform/terminal/cell_frame.h"

namespace kvt {

// Where the 640x480 picture lies in the terminal. Pixel column x shows in
// cell column left + x * width / 640; pixel row y in cell row
// (top + y * height / 480) / rowDivisor: top and height count cell rows
// (rowDivisor 1) or half cell rows (rowDivisor 2).
struct PicturePlace {
  int left = 0;
  int width = 1;
  int top = 0;
  int height = 1;
  int rowDivisor = 1;

  int Column(int x) const { return left + x * width / Screen::Width; }
  int Row(int y) const { return (top + y * height / Screen::Height) / rowDivisor; }
  int FirstRow() const { return top / rowDivisor; }
  int LastRow() const { return (top + height - 1) / rowDivisor; }
};

// Glyphs shorter than this many cell rows (or, drawn upward, twice as many
// columns) cannot be read as symbols; their text is written as characters.
inline constexpr int kReadableGlyphRows = 4;

bool ShownAsText(const TextRun& run, const PicturePlace& place);

// The framebuffer with the glyphs of the texts shown as text taken out: in
// each such run's box, its colour (and in the box of the text it hid, a
// shadow, that one's colour) becomes the colour most of the rest of the box
// has, so no smudge of the glyphs shows around the characters.
std::vector<std::uint8_t> PixelsWithoutTextGlyphs(const Screen& screen, const PicturePlace& place);

// Writes the texts shown as text into the frame: one character a cell in the
// run's colour, on the cell's own background, at the run's place and
// alignment, a later run over an earlier one; spaces leave the picture
// visible. Upward texts are written down a column, in reading order.
void WriteTextRuns(const Screen& screen, const PicturePlace& place, CellFrame& frame);

}  // namespace kvt
