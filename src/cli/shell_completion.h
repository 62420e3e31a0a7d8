// Completion scripts for bash, zsh and fish, written from the command tree
// itself, so that they know every command and option the program has: the
// build makes them with `kvt --completions SHELL` and installs them.
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace kvt {

// The script for `shell` ("bash", "zsh", "fish"); none for another shell.
std::optional<std::string> ShellCompletion(const CLI::App& app, std::string_view shell);

}  // namespace kvt
