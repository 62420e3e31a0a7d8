// kvt lab series on the lab file: the sample's measurements read whole and
// handed to RunSeriesCommand.
#pragma once

#include <CLI/CLI.hpp>

namespace kvt {

// Adds "series" to the lab command `lab`.
void AddLabSeriesCommand(CLI::App& lab, int& exitCode);

}  // namespace kvt
