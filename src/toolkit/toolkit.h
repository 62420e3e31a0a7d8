// The text-screen toolkit every dialogue uses: framed boxes, the highlight
// bar, the bar menu, the title screen as backdrop, cursor and key waits.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/colours.h"
#include "platform/text_console.h"

namespace kvt {

inline constexpr std::uint8_t kBarAttribute = 0x5E;    // yellow on magenta
inline constexpr std::uint8_t kNoBarAttribute = 0x0F;  // white on black

// Keys the program tests.
inline constexpr std::uint8_t kKeyEnter = 13, kKeyEscape = 27, kKeySpace = 32, kKeyBackspace = 8;

// A double-line box; corners relative to the text window. Leaves the text
// colour at `colour`.
void DrawFrame(TextConsole& console, int left, int top, int right, int bottom, int colour);

// The bar covers 1-based screen columns column+1 .. column+width of screen row
// row+1: only attribute bytes change.
void HighlightBar(TextConsole& console, int column, int row, int width);
void UnhighlightBar(TextConsole& console, int column, int row, int width);

// Moves the bar over itemCount lines until Enter or Esc; returns the item
// chosen with Enter, nothing for Esc (the bar stays where it was).
std::optional<int> BarMenu(TextConsole& console, int column, int row, int width, int itemCount);

// The title screen from the cursor at (1, 1) of the whole screen.
void DrawTitleScreen(TextConsole& console);

// Discards keys typed ahead, then waits for a key and leaves it unread.
void WaitForKey(TextConsole& console);

void HideCursor(TextConsole& console);
void ShowCursor(TextConsole& console);

}  // namespace kvt
