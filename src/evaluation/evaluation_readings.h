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

// A short Czech explanation of a problem, in the program's character set.
std::string_view ReadingsProblemText(ReadingsProblem problem);

// True for the problems no reading within the bounds can mend: they lie in
// the material's rows. Besides eps_s <= eps_inf and a negative frequency these
// are eps'' = 0 when every measured eps'' is 0, and eps' = eps_inf when every
// measured eps' is the same: the prompts take no other value, so asking again
// would never end.
bool ProblemLiesInMaterial(ReadingsProblem problem, const ReadingBounds& bounds);

// The " Chyba ! " box below the readings with the explanation (and, for a
// problem in the material, that it cannot be evaluated) and, after 500 ms,
// " Stiskni klávesu "; waits for a key and takes it, so the next prompt
// starts empty.
void ShowReadingsProblem(TextConsole& console, ReadingsProblem problem, bool liesInMaterial);

}  // namespace kvt
