// How a terminal is told a colour: 24-bit, or an index into its palette.
#pragma once

#include "platform/screen.h"

namespace kvt {

enum class ColourDepth {
  Direct,      // 24-bit colour: every shade exact
  Palette256,  // the xterm 256-colour palette
  Palette16,   // the 16 ANSI colours
  Palette8,    // 8 ANSI colours; bold for the bright text colours
  // No colour at all (NO_COLOR): the terminal's own colours, reverse video
  // where a cell's background is lighter than its text (bars and menus stay
  // visible), bold for the bright text colours.
  Monochrome,
};

// Whether a cell is drawn in reverse video without colours.
bool LighterBehind(Rgb8 foreground, Rgb8 background);

// The index of the xterm 256-colour palette nearest to c (squared RGB
// distance) among the 6x6x6 cube (16..231, levels 0 95 135 175 215 255) and
// the grey ramp (232..255, 8 + 10k), whose shades are the same in every
// terminal; the first 16 follow the terminal's theme and are not used.
int NearestPalette256(Rgb8 c);

// The text colour (0..15, the attribute byte's order) nearest to c.
int NearestTextColour(Rgb8 c);

// The ANSI colour number of a text colour: the attribute byte has blue in bit
// 0 and red in bit 2, ANSI the other way round; bit 3 (bright) stays.
constexpr int AnsiColourNumber(int textColour) {
  return (textColour & 0x0A) | ((textColour & 1) << 2) | ((textColour >> 2) & 1);
}

}  // namespace kvt
