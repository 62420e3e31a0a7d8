// The option every command that reads or writes the lab file shares.
#pragma once

#include <CLI/CLI.hpp>
#include <filesystem>

namespace kvt {

// --lab FILE into `lab` (which starts as kDefaultLabFile), with its one help text.
CLI::Option* AddLabOption(CLI::App& command, std::filesystem::path& lab);

}  // namespace kvt
