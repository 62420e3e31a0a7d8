// The readings of an evaluation: eps' and eps'' at omega*tau = 1 and tau,
// typed into three prompts, and the box that refuses readings the
// computation has no result for.
#pragma once

#include <string_view>

#include "platform/text_console.h"
#include "relaxation/hn_readings_check.h"
#include "relaxation/hn_types.h"

namespace kvt {

struct Readings {
  double epsReal1 = 0.0;
  double epsImag1 = 0.0;
  double tau = 0.0;
};

// The longest line a prompt reads.
inline constexpr int kMaxEntryLength = 255;

// Over a fresh title screen, a frame (10, 5)-(70, 10) with the prompts on
// rows 6, 7 and 8: eps' within [realMin, realMax], eps'' within [imagMin,
// imagMax], tau not 0. An entry that is no number or fails its bound clears
// the prompt and asks again, without comment. The bounds are shown with three
// decimals; the test uses them exactly. Needs the whole screen as text window
// with the cursor at (1, 1); leaves the cursor shown.
Readings AskReadings(TextConsole& console, const ReadingBounds& bounds);

// The " Chyba ! " box below the readings with the explanation (and, for a
// problem in the material, that it cannot be evaluated) and, after 500 ms,
// " Stiskni klávesu "; waits for a key and takes it, so the next prompt
// starts empty.
void ShowReadingsProblem(TextConsole& console, ReadingsProblem problem, bool liesInMaterial);

}  // namespace kvt
