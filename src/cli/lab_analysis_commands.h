// kvt lab derivative|kk: analyses of one lab measurement that need no fit —
// the conduction-free loss and a Kramers-Kronig check of eps' against eps''.
#pragma once

#include <CLI/CLI.hpp>

namespace kvt {

// Adds the two commands to `lab` (the kvt lab command).
void AddLabAnalysisCommands(CLI::App& lab, int& exitCode);

}  // namespace kvt
