// kvt lab import|list|export|remove|teach: whole measurements in the lab file
// (and derivative|kk, lab_analysis_commands.h).
#pragma once

#include <CLI/CLI.hpp>

namespace kvt {

void AddLabCommand(CLI::App& app, int& exitCode);

}  // namespace kvt
