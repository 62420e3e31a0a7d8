// The text screen as terminal cells.
#pragma once

#include "platform/screen.h"
#include "platform/terminal/cell_frame.h"

namespace kvt {

// The largest terminal the program draws into. A larger one is drawn at this
// size (from its top left corner) with AddOversizeNote, so that no window
// size makes the cells or the pictures drawn for them unbounded.
inline constexpr int kMaxTerminalColumns = 1000;
inline constexpr int kMaxTerminalRows = 500;

// Whether a terminal of columns x rows cells can show the 80x25 screen.
constexpr bool FitsTextScreen(int columns, int rows) { return columns >= Screen::Columns && rows >= Screen::Rows; }

// Offset of a block of `inner` cells centred in `outer`: (outer - inner) / 2.
constexpr int CentredOffset(int outer, int inner) { return (outer - inner) / 2; }

// The 80x25 cells centred in a terminal of at least that size, the rest blank
// in the border colour. Each code shows as DisplayCodePoint(code), so control
// bytes show as their glyphs; colours are the fixed text palette, the low four
// bits of the attribute the text, the high four the background. The cursor is
// where the screen has it, when it is visible.
CellFrame ComposeTextFrame(const Screen& screen, int columns, int rows);

// What a terminal too small for the screen shows: a message, word-wrapped and
// centred, light grey on black, that asks for at least 80x25 cells.
CellFrame ComposeTooSmallFrame(int columns, int rows);

// Writes in the frame's last row, light grey on black from its first column,
// that the terminal is larger than the program draws.
void AddOversizeNote(CellFrame& frame);

}  // namespace kvt
