/*
 * Builds the cell frames a terminal shows: the text screen centred in it, a wrapped message when
 * it is too small, and a note laid over the last row. Each composer starts from a frame of blanks
 * and overwrites cells, turning character codes into code points as it goes. Texts hold one byte
 * per character, so a length in bytes is also a width in cells.
 */
#include "platform/terminal/text_frame.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "model/charset.h"

namespace kvt {

namespace {
// The mask lets a caller pass a whole attribute byte: 0x1E gives entry 14, and 0x1E >> 4 gives
// entry 1.
constexpr Rgb8 TextColour(int index) { return Expand(kStandardPalette[static_cast<std::size_t>(index & 0x0F)]); }

// Splits text into lines of at most `width` codes, breaking at blanks; a word
// longer than the width is cut.
std::vector<std::string_view> WrapWords(std::string_view text, int width) {
  std::vector<std::string_view> lines;
  // At least one code a line, so that each pass removes something and the loop ends even for a
  // width of 0.
  const auto limit = static_cast<std::size_t>(std::max(width, 1));
  while (!text.empty()) {
    if (text.size() <= limit) {
      lines.push_back(text);
      break;
    }
    // The search includes the position just past the limit, so a word that ends exactly at the
    // width stays whole: "abc de" at width 3 breaks at index 3.
    std::size_t cut = text.rfind(' ', limit);
    if (cut == std::string_view::npos || cut == 0) cut = limit;
    lines.push_back(text.substr(0, cut));
    text.remove_prefix(cut);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  }
  return lines;
}
}  // namespace

CellFrame ComposeTextFrame(const Screen& screen, int columns, int rows) {
  CellFrame frame(columns, rows, BlankCell(TextColour(screen.borderColor)));
  // Needs a terminal for which FitsTextScreen holds, or cells would fall outside the frame. 100 x
  // 30 gives left 10 and top 2.
  const int left = CentredOffset(columns, Screen::Columns);
  const int top = CentredOffset(rows, Screen::Rows);
  for (int row = 0; row < Screen::Rows; ++row) {
    for (int column = 0; column < Screen::Columns; ++column) {
      const std::uint8_t attribute = screen.attribute(column, row);
      frame.at(left + column, top + row) = {DisplayCodePoint(screen.character(column, row)), TextColour(attribute),
                                            TextColour(attribute >> 4)};
    }
  }
  // A cursor outside the 80x25 cells counts as hidden. Its position is set below all the same, so
  // it means something only while cursorVisible is true.
  frame.cursorVisible = screen.cursorVisible() && screen.cursorColumn >= 0 && screen.cursorColumn < Screen::Columns &&
                        screen.cursorRow >= 0 && screen.cursorRow < Screen::Rows;
  frame.cursorColumn = left + screen.cursorColumn;
  frame.cursorRow = top + screen.cursorRow;
  return frame;
}

CellFrame ComposeTooSmallFrame(int columns, int rows) {
  const Rgb8 black = TextColour(0);
  const Rgb8 grey = TextColour(7);
  CellFrame frame(columns, rows, BlankCell(black));
  const auto lines = WrapWords("Okno terminálu je příliš malé. Zvětšete je alespoň na 80 × 25 znaků."_cp, columns);
  // With more lines than rows the offset would be negative; held at 0, it keeps the start of the
  // message and the loop drops the rest.
  const int top = std::max(0, CentredOffset(rows, static_cast<int>(lines.size())));
  for (int i = 0; i < static_cast<int>(lines.size()) && top + i < rows; ++i) {
    const std::string_view line = lines[static_cast<std::size_t>(i)];
    const int left = std::max(0, CentredOffset(columns, static_cast<int>(line.size())));
    for (int k = 0; k < static_cast<int>(line.size()) && left + k < columns; ++k) {
      frame.at(left + k, top + i) = {DisplayCodePoint(static_cast<std::uint8_t>(line[static_cast<std::size_t>(k)])),
                                     grey, black};
    }
  }
  return frame;
}

// Overwrites cells, so it must come after the frame is composed. The frame needs at least one row;
// one narrower than the note shows only its beginning.
void AddOversizeNote(CellFrame& frame) {
  // Through views: clang 14 crashes on a local string made from literals of the character set.
  constexpr std::string_view kBefore = "Terminál je větší než "_cp;
  constexpr std::string_view kTimes = " × "_cp;
  constexpr std::string_view kAfter = " znaků; program kreslí jen do této plochy."_cp;
  std::string note(kBefore);
  note += std::to_string(kMaxTerminalColumns);
  note += kTimes;
  note += std::to_string(kMaxTerminalRows);
  note += kAfter;
  const int row = frame.rows - 1;
  for (int k = 0; k < static_cast<int>(note.size()) && k < frame.columns; ++k) {
    frame.at(k, row) = {DisplayCodePoint(static_cast<std::uint8_t>(note[static_cast<std::size_t>(k)])), TextColour(7),
                        TextColour(0)};
  }
}

}  // namespace kvt
