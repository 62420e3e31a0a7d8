// kvt fit: one evaluation without the screen, from the readings a student
// would type.
#pragma once

#include <CLI/CLI.hpp>

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

namespace kvt {

struct FitOptions {
  std::string material;
  std::optional<std::string> epsReal, epsImag, tau;
  std::filesystem::path dataFile = "KVT.DAT";
  bool json = false;
  bool automatic = false;    // --auto: the least-squares fit
  std::string fixed;         // --fix: comma-separated parameter names
};

// Returns the exit code: 0, 1 for an error (told on err), 2 for a usage error.
int RunFitCommand(const FitOptions& options, std::ostream& out, std::ostream& err);

void AddFitCommand(CLI::App& app, int& exitCode);

}  // namespace kvt
