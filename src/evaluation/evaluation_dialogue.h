#pragma once

#include "platform/platform.h"
#include "program_state.h"

namespace kvt {

// The second menu item: the guided evaluation of one material.
void RunEvaluation(ProgramState& state, Platform& platform);

}  // namespace kvt
