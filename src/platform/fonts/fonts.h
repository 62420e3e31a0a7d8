// The fonts the program carries, generated from free fonts by tools/.
#pragma once

#include "platform/fonts/font_types.h"

namespace kvt {

// Font 0 of the graphics device: 8x8 pixels a glyph.
const BitmapFont& Font8x8();

// The text screen's font in the window: 8x16 pixels a glyph.
const BitmapFont& TextModeFont();

// Stroked fonts: 1 TRIP, 2 LITT, 3 SANS, 4 GOTH; nullptr for a font not carried.
const StrokeFont* StrokedFont(int id);

}  // namespace kvt
