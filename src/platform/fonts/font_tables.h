// The generated glyph tables (the *_table.cpp files beside this header).
#pragma once

#include "platform/fonts/font_types.h"

namespace kvt {

extern const BitmapFont kFont8x8;
extern const BitmapFont kTextModeFont;
extern const StrokeFont kTripStrokeFont;
extern const StrokeFont kLittStrokeFont;
extern const StrokeFont kSansStrokeFont;
extern const StrokeFont kGothStrokeFont;

}  // namespace kvt
