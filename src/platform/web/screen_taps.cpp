/*
 * Finds the highlight bar in the drawn cells by its attribute alone, then turns a tap into keys or
 * reads out the chosen line. Nothing is kept between calls, so an answer holds only for the screen
 * passed in.
 */
#include "platform/web/screen_taps.h"

#include "model/charset.h"

namespace kvt {

namespace {
struct Bar {
  // The defaults mean no bar: row is -1, and last lies before first, so a loop over the cells runs
  // zero times.
  int row = -1, first = 0, last = -1;  // cells first..last of row
};

Bar FindBar(const Screen& screen, std::uint8_t barAttribute) {
  for (int row = 0; row < Screen::Rows; ++row) {
    for (int column = 0; column < Screen::Columns; ++column) {
      if (screen.attribute(column, row) != barAttribute) continue;
      // The first match by row, then column, wins; other runs in the same attribute are not looked
      // at.
      Bar bar{row, column, column};
      while (bar.last + 1 < Screen::Columns && screen.attribute(bar.last + 1, row) == barAttribute) ++bar.last;
      return bar;
    }
  }
  return {};
}

// A line of the list: something under the bar's columns that is neither a
// blank nor a line of a frame.
bool IsListLine(const Screen& screen, const Bar& bar, int row) {
  for (int column = bar.first; column <= bar.last; ++column) {
    const char32_t shown = DisplayCodePoint(screen.character(column, row));
    const bool frame = shown >= 0x2500 && shown <= 0x259F;
    if (shown != U' ' && shown != 0 && !frame) return true;
  }
  return false;
}
}  // namespace

std::string ChosenLineText(const Screen& screen, std::uint8_t barAttribute) {
  if (screen.mode != DisplayMode::Text) return {};
  const Bar bar = FindBar(screen, barAttribute);
  std::string line;
  for (int column = bar.first; column <= bar.last && bar.row >= 0; ++column) {
    AppendUtf8(line, DisplayCodePoint(screen.character(column, bar.row)));
  }
  const auto first = line.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : line.substr(first, line.find_last_not_of(' ') - first + 1);
}

std::vector<KeyStroke> TapKeys(const Screen& screen, int column, int row, std::uint8_t barAttribute) {
  if (screen.mode != DisplayMode::Text || row < 0 || row >= Screen::Rows) return {};
  const Bar bar = FindBar(screen, barAttribute);
  if (bar.row < 0 || column < bar.first || column > bar.last) return {};
  // For a tap on the bar itself the step does not matter: both loops below are skipped and Enter
  // alone remains.
  const int step = row > bar.row ? 1 : -1;
  // Checks the tapped line too: with the bar on row 5 and a tap on row 8, rows 6, 7 and 8 must
  // hold text, and the keys are three Downs and Enter.
  for (int r = bar.row + step; r != row + step && row != bar.row; r += step) {
    if (!IsListLine(screen, bar, r)) return {};
  }
  std::vector<KeyStroke> keys;
  const KeyStroke arrow = ExtendedKey(step > 0 ? scan::Down : scan::Up);
  for (int r = bar.row; r != row; r += step) keys.push_back(arrow);
  keys.push_back(CharacterKey(13));
  return keys;
}

}  // namespace kvt
