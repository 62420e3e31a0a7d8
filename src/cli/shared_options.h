// The options several commands share, each declared here once with its one
// help text.
#pragma once

#include <CLI/CLI.hpp>
#include <filesystem>

namespace kvt {

// --lab FILE into `lab` (which starts as kDefaultLabFile).
CLI::Option* AddLabOption(CLI::App& command, std::filesystem::path& lab);

// --data FILE into `dataFile` (which starts as KVT.DAT).
CLI::Option* AddDataFileOption(CLI::App& command, std::filesystem::path& dataFile);

}  // namespace kvt
