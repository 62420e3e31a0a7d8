// Command-line tools beside the interactive program. Each adds its
// subcommand; its callback stores the process exit code in exitCode.
#pragma once

#include <CLI/CLI.hpp>

namespace kvt {

void AddCommands(CLI::App& app, int& exitCode);

}  // namespace kvt
