/*
 * Runs a vertical menu by polling keys and shifting the highlight attributes between lines. The
 * bar on the first item isn't drawn here, so the caller highlights it beforehand.
 */
#include "platform/backend.h"
#include "toolkit/toolkit.h"

namespace kvt {

std::optional<int> BarMenu(TextConsole& console, int column, int row, int width, int itemCount) {
  int selected = 1;
  int barRow = row;
  HideCursor(console);
  const auto moveBarTo = [&](int item) {
    UnhighlightBar(console, column, barRow, width);
    selected = item;
    // Item 1 sits on `row` itself: with row 9, item 3 gives 11.
    barRow = row + item - 1;
    HighlightBar(console, column, barRow, width);
  };
  for (;;) {
    const std::uint8_t key = console.GetKey();
    if (key == kKeyEnter) return selected;
    if (key == kKeyEscape) return std::nullopt;
    // Zero announces an extended key; its scan code is the next byte read.
    if (key != 0) continue;
    switch (console.GetKey()) {
      case scan::Up: moveBarTo(selected > 1 ? selected - 1 : itemCount); break;
      case scan::Down: moveBarTo(selected < itemCount ? selected + 1 : 1); break;
      case scan::PgUp: moveBarTo(1); break;
      case scan::PgDn: moveBarTo(itemCount); break;
      default: break;
    }
  }
}

}  // namespace kvt
