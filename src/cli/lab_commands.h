// kvt lab import|list|export|remove|teach: whole measurements in the lab file.
#pragma once

#include <CLI/CLI.hpp>

namespace kvt {

void AddLabCommand(CLI::App& app, int& exitCode);

}  // namespace kvt
