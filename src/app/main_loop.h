#pragma once

#include "platform/platform.h"
#include "state/program_state.h"

namespace kvt {

// Registers the graphics drivers and stroked fonts the program carries.
void RegisterDriversAndFonts(GraphicsDevice& graphics);

// Start-up, the main loop of title screen, main menu and action, and the
// shutdown. Returns the process exit code.
int RunProgram(ProgramState& state, Platform& platform);

}  // namespace kvt
