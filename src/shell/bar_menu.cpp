/*
 * Runs a vertical menu: arrow and page keys move a highlight bar, Enter or Escape ends the loop.
 * Both ways return the 1-based item under the bar, so a caller must read EscapePressed to tell a
 * cancelled choice from a made one.
 */
#include "platform/backend.h"
#include "shell/toolkit.h"

namespace kvt {

int BarMenu(ProgramState& state, TextConsole& console, int column, int row, int width, int itemCount) {
  int selected = 1;
  int barRow = row;
  state.EscapePressed = false;
  HideCursor(console);
  const auto moveBarTo = [&](int item) {
    UnhighlightBar(console, column, barRow, width);
    selected = item;
    barRow = row + item - 1;
    HighlightBar(console, column, barRow, width);
  };
  for (;;) {
    const std::uint8_t key = console.GetKey();
    if (key == kKeyEnter) break;
    if (key == kKeyEscape) {
      state.EscapePressed = true;
      break;
    }
    // An extended key arrives as 0 followed by its scan code; other plain keys are ignored.
    if (key != 0) continue;
    switch (console.GetKey()) {
      // Up and Down wrap round: with 5 items, Up from 1 gives 5.
      case scan::Up: moveBarTo(selected > 1 ? selected - 1 : itemCount); break;
      case scan::Down: moveBarTo(selected < itemCount ? selected + 1 : 1); break;
      case scan::PgUp: moveBarTo(1); break;
      case scan::PgDn: moveBarTo(itemCount); break;
      default: break;
    }
  }
  return selected;
}

}  // namespace kvt
