// Turns one frame of terminal cells into the next with as little output as
// it can: only the cells that differ.
#pragma once

#include <functional>
#include <string>

#include "platform/terminal/cell_frame.h"
#include "platform/terminal/terminal_colours.h"

namespace kvt {

// The escape strings of one terminal (from terminfo, or written out in tests).
struct TerminalControls {
  ColourDepth depth = ColourDepth::Direct;
  std::function<std::string(int column, int row)> moveCursor;  // 0-based cell
  std::function<std::string(int number)> foreground;           // palette colour of the text
  std::function<std::string(int number)> background;           // palette colour of the cell
  std::string resetAttributes;
  std::string bold;
  std::string reverse;  // reverse video, for ColourDepth::Monochrome
  std::string showCursor;
  std::string hideCursor;
  // Writing the bottom-right cell would scroll the screen (auto margins
  // without the pending wrap): that cell is left alone.
  bool avoidLastCell = false;
};

// The output that turns the terminal from showing `shown` into showing `next`:
// the cells that differ, in runs along a row, each run started by a cursor
// move; a colour is sent only when it changes. Then the cursor: moved to its
// cell when visible, shown or hidden when that changes. Without `shown` (the
// terminal's content is unknown, or its size changed) every cell is written.
// Nothing changed: empty output. A glyph that is a control character (C0, DEL,
// C1), a surrogate or no character is written as U+FFFD, so no cell can send
// the terminal a control.
std::string FrameUpdate(const CellFrame* shown, const CellFrame& next, const TerminalControls& controls);

// The 24-bit colour sequences (SGR 38;2 and 48;2).
std::string DirectForeground(Rgb8 c);
std::string DirectBackground(Rgb8 c);

}  // namespace kvt
