// What the terminfo database says about the terminal: the strings to drive
// it and the sequences its keys send.
#pragma once

#include <string>
#include <vector>

#include "platform/terminal/frame_update.h"
#include "platform/terminal/key_decoder.h"

namespace kvt {

struct TerminalDescription {
  TerminalControls controls;
  // Alternate screen, keys in application mode, no auto margins, colours
  // reset, screen cleared, cursor hidden.
  std::string enter;
  // The reverse: colours reset, cursor shown, keys and margins as they were,
  // normal screen.
  std::string leave;
  std::string clearScreen;
  // The terminal's own key sequences first, then CommonKeySequences().
  std::vector<KeySequence> keys;
  int terminfoColumns = 80;  // the size terminfo gives, for when the terminal reports none
  int terminfoRows = 24;
};

// Reads the description of `term` for the terminal on `fd`. Colour depth:
// Direct when `directColourAnnounced` (COLORTERM) or terminfo has RGB or Tc,
// else by its number of colours. Throws std::runtime_error when TERM is empty,
// unknown, or names a terminal that cannot move its cursor.
TerminalDescription DescribeTerminal(const std::string& term, int fd, bool directColourAnnounced);

}  // namespace kvt
