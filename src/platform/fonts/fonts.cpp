/*
 * Hands out the generated font tables by reference, the stroked ones by number.
 */
#include "platform/fonts/fonts.h"

#include "platform/fonts/font_tables.h"

namespace kvt {

const BitmapFont& Font8x8() { return kFont8x8; }

const BitmapFont& TextModeFont() { return kTextModeFont; }

const StrokeFont* StrokedFont(int id) {
  switch (id) {
    case 1: return &kTripStrokeFont;
    case 2: return &kLittStrokeFont;
    case 3: return &kSansStrokeFont;
    case 4: return &kGothStrokeFont;
    // The bitmap font's number 0 ends here too.
    default: return nullptr;
  }
}

}  // namespace kvt
