#pragma once

#include "platform/text_console.h"
#include "state/program_state.h"

namespace kvt {

// Shows the four items in their box and stores the chosen one in MenuChoice.
void MainMenu(ProgramState& state, TextConsole& console);

}  // namespace kvt
