/*
 * Writes material names and lets the user choose one with a bar. PickFromList keeps three values
 * in step: the material number, the bar's line within the page and its screen row. While the bar
 * can move inside the page the names stay as they are; at the page's edge `page` shifts by one and
 * ShowMaterialNames writes the names again. The caller's page has to start at material 1, since
 * the selection does.
 */
#include "evaluation/evaluation_list.h"

#include <algorithm>

#include "platform/backend.h"
#include "toolkit/toolkit.h"

namespace kvt {

void ShowMaterialNames(const ProgramState& state, TextConsole& console, int first, int last) {
  for (int i = std::max(first, 1); i <= std::min(last, MaxMaterials); ++i) {
    console.WriteText(state.store.MaterialNames[i]);
    console.EndLine();
  }
}

std::optional<int> PickFromList(const ProgramState& state, TextConsole& console, MaterialListPage& page, int column,
                                int row, int width, int visibleRows) {
  HideCursor(console);
  visibleRows = std::min(visibleRows, state.store.MaterialCount);
  int selected = 1;
  int position = 1;  // the bar's line within the page
  int barRow = row;
  for (;;) {
    // Arrow keys arrive as two bytes, 0 and then a scan code, so the second read belongs to the
    // same key press.
    const std::uint8_t key = console.GetKey();
    if (key == kKeyEnter) return selected;
    if (key == kKeyEscape) return std::nullopt;
    if (key != 0) continue;
    const std::uint8_t code = console.GetKey();
    if (code == scan::Up) {
      if (position > 1) {
        UnhighlightBar(console, column, barRow, width);
        --selected;
        --position;
        --barRow;
        HighlightBar(console, column, barRow, width);
      } else if (selected > 1) {
        --selected;
        --page.first;
        --page.last;
        ShowMaterialNames(state, console, page.first, page.last);
        HighlightBar(console, column, barRow, width);
      }
    } else if (code == scan::Down) {
      if (position < visibleRows) {
        UnhighlightBar(console, column, barRow, width);
        ++selected;
        ++barRow;
        ++position;
        HighlightBar(console, column, barRow, width);
      } else if (selected < state.store.MaterialCount) {
        // The bar keeps its line while the names move under it: with 20 materials on 10 rows, Down
        // at material 10 selects 11 and shows 2..11.
        ++selected;
        ++page.first;
        if (page.last < state.store.MaterialCount) ++page.last;
        ShowMaterialNames(state, console, page.first, page.last);
        HighlightBar(console, column, barRow, width);
      }
    }
  }
}

}  // namespace kvt
