// The second menu item: the guided evaluation of one material, from the
// list of materials through the readings, alpha and beta and the comparison
// of the model with the measured points to the closing box.
#pragma once

#include "platform/platform.h"
#include "state/program_state.h"

namespace kvt {

// Returns to the main loop in every case, with the whole screen as text
// window and the cursor at (1, 1).
void RunEvaluation(ProgramState& state, Platform& platform);

}  // namespace kvt
