/*
 * Recolours a run of cells directly in the console's cell memory, leaving characters and cursor
 * alone.
 */
#include "toolkit/toolkit.h"

namespace kvt {

namespace {
void SetBarAttributes(TextConsole& console, int column, int row, int width, std::uint8_t attribute) {
  auto cells = console.CellMemory();
  for (int i = 1; i <= width; ++i) {
    // 160 bytes per row, attribute after character: column 24, row 9, i 1 gives 1489, screen
    // column 25 of row 10.
    const int offset = row * 160 + column * 2 + i * 2 - 1;
    if (offset >= 0 && offset < static_cast<int>(cells.size())) cells[static_cast<std::size_t>(offset)] = attribute;
  }
}
}  // namespace

void HighlightBar(TextConsole& console, int column, int row, int width) {
  SetBarAttributes(console, column, row, width, kBarAttribute);
}

void UnhighlightBar(TextConsole& console, int column, int row, int width) {
  SetBarAttributes(console, column, row, width, kNoBarAttribute);
}

}  // namespace kvt
