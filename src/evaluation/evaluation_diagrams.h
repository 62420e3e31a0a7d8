// The two diagrams of an evaluation in the graphics mode: the reading-off
// diagram of the measured points and the comparison with the model points.
// Each enters the graphics mode and leaves it again: it returns on a cleared
// text screen with the whole screen as text window and the cursor at (1, 1).
#pragma once

#include "diagram/plot_buffer.h"
#include "diagram/plot_series.h"
#include "diagram/value_window.h"
#include "platform/platform.h"
#include "relaxation/hn_types.h"
#include "state/program_state.h"

namespace kvt {

// Discards the keys typed ahead, then reads keys until one is A or N in either
// case (the second half of an extended key counts by its code, so F7 is A).
// True for A.
bool AwaitFitAnswer(TextConsole& console);

// The measured points of material k with "Stiskni klávesu", until a key is
// pressed (the key stays unread). Without a VGA: GraphicsAvailable := false
// and an error box in the text mode instead.
void ShowReadingDiagram(ProgramState& state, Platform& platform, int k);

// Measured and model points of material k with alpha, beta and the question
// "O.K. ? [A/N]"; the answer is in FitAccepted.
void ShowComparisonDiagram(ProgramState& state, Platform& platform, int k);

}  // namespace kvt
