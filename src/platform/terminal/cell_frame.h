// What the terminal shows, cell by cell: a glyph and two colours, plus the
// cursor. The back end composes one from the Screen, compares it with the one
// it wrote last and sends only the cells that differ.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/screen.h"

namespace kvt {

struct TerminalCell {
  char32_t glyph = U' ';
  Rgb8 foreground;
  Rgb8 background;
  friend bool operator==(const TerminalCell&, const TerminalCell&) = default;
};

struct CellFrame {
  CellFrame(int columnCount, int rowCount, TerminalCell fill)
      : columns(columnCount),
        rows(rowCount),
        cells(static_cast<std::size_t>(columnCount) * static_cast<std::size_t>(rowCount), fill) {}

  TerminalCell& at(int column, int row) { return cells[Index(column, row)]; }
  const TerminalCell& at(int column, int row) const { return cells[Index(column, row)]; }

  int columns;
  int rows;
  std::vector<TerminalCell> cells;  // row-major, 0-based terminal cells
  bool cursorVisible = false;
  int cursorColumn = 0;
  int cursorRow = 0;

 private:
  std::size_t Index(int column, int row) const {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(column);
  }
};

// A blank cell in the given colour.
constexpr TerminalCell BlankCell(Rgb8 colour) { return {U' ', colour, colour}; }

}  // namespace kvt
