#pragma once

#include "platform/platform.h"
#include "state/program_state.h"

namespace kvt {

// The third menu item: browse, edit, insert and delete materials.
void MaterialEditor(ProgramState& state, Platform& platform);

}  // namespace kvt
