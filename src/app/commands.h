// Command-line tools beside the interactive program. Each adds its
// subcommand; its callback stores the process exit code in exitCode.
#pragma once

#include <CLI/CLI.hpp>
#include <span>
#include <string_view>

namespace kvt {

// The commands that `arguments` (the program's, without its name) name,
// or all of them when they ask for help or for the completion scripts: a command's options cost more to
// build than the rest of a short run, and a word that names no command is
// refused alike either way.
void AddNamedCommands(CLI::App& app, int& exitCode, std::span<const char* const> arguments);

// Whether a command of that name is to be built by the rule above.
bool CommandWanted(std::span<const char* const> arguments, std::string_view name);

}  // namespace kvt
