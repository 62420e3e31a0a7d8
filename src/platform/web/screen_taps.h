// Taps on the page's screen as keystrokes: a menu or a list marks its chosen
// line with the highlight bar, so a tap on another line of it is the arrows
// that move the bar there and Enter, as a typist would choose it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/screen.h"

namespace kvt {

// The keys a tap on the text cell (column, row), 0-based, stands for, where
// the bar is a run of cells in `barAttribute` on one row: on the bar, Enter;
// on a line under the bar's columns with text, when every line between has
// text too (a frame's edge or a blank line ends the list), the arrows to it
// and Enter. Anywhere else, and on a graphics screen, none.
std::vector<KeyStroke> TapKeys(const Screen& screen, int column, int row, std::uint8_t barAttribute);

// The text under the bar, without outer blanks: the line a menu or list has
// chosen. Empty where there is no bar.
std::string ChosenLineText(const Screen& screen, std::uint8_t barAttribute);

}  // namespace kvt
