// The scrolling list of material names from which an evaluation starts.
#pragma once

#include <optional>

#include "platform/text_console.h"
#include "state/program_state.h"

namespace kvt {

// The numbers of the first and last name shown.
struct MaterialListPage {
  int first = 1;
  int last = 0;
};

// Writes MaterialNames first..last from the cursor, each followed by a line
// end; nothing when first > last.
void ShowMaterialNames(const ProgramState& state, TextConsole& console, int first, int last);

// Moves the bar over the names until Enter or Esc and returns the selected
// material's number, nothing for Esc. The bar lies
// as HighlightBar places it, `row` being the first name's row. Up and Down
// move the bar within visibleRows lines (at most MaterialCount) and beyond
// them scroll the page one name at a time; nothing wraps around, and every
// other key does nothing.
std::optional<int> PickFromList(const ProgramState& state, TextConsole& console, MaterialListPage& page, int column,
                                int row, int width, int visibleRows);

}  // namespace kvt
