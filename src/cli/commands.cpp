/*
 * Registers the fit subcommand on the app, handing its exit-code reference through.
 */
#include "cli/commands.h"

#include "cli/fit_command.h"

namespace kvt {

void AddCommands(CLI::App& app, int& exitCode) { AddFitCommand(app, exitCode); }

}  // namespace kvt
