#pragma once

#include "platform/platform.h"
#include "program_state.h"

namespace kvt {

// The first menu item: four graphics pages of theory.
void ShowTheoryPages(ProgramState& state, Platform& platform);

}  // namespace kvt
