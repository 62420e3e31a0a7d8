// kvt fit: one evaluation without the screen, from the readings a student
// would type.
#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

#include "cli/lab_source.h"
#include "relaxation/hn_least_squares.h"

namespace kvt {

struct FitOptions {
  std::string material;
  std::optional<std::string> epsReal, epsImag, tau;
  std::filesystem::path dataFile = "KVT.DAT";
  bool json = false;
  bool automatic = false;            // --auto: the least-squares fit
  std::optional<std::string> fixed;  // --fix: "alpha=0.2,beta=0.6", or names held at the reading's values
  std::string model = "hn";          // --model hn|cole-cole|cole-davidson|debye, or terms joined by +
  bool conductivity = false;         // --conductivity
  std::optional<std::string> conductivityExponent;  // --conductivity-exponent 1|free
  std::optional<std::string> fMin, fMax;            // --f-min, --f-max
  std::optional<std::int64_t> measurement;          // --measurement: of the lab file, instead of --material
  std::filesystem::path labFile = kDefaultLabFile;  // --lab
  // The sum-of-terms fit (spectrum_fit_command.h).
  bool electrode = false;                        // --electrode
  std::optional<std::string> weight;             // --weight none|relative|modulus
  std::optional<std::string> starts;             // --starts N
  std::optional<std::string> intervals;          // --intervals covariance|profile
  std::optional<std::filesystem::path> curves;   // --curves FILE.csv
  std::optional<std::filesystem::path> picture;  // --picture FILE.png
};

// Returns the exit code: 0 (for --auto: a trustworthy fit), 1 for an error or
// a fit that could not run (told on err), 2 for a usage error, 4 for a fit
// that ran but is not trustworthy.
int RunFitCommand(const FitOptions& options, std::ostream& out, std::ostream& err);

void AddFitCommand(CLI::App& app, int& exitCode);

// The settings of kvt fit --auto from its options (model, --fix with values,
// conduction, window); throws CommandError for options that do not go together.
FitSettings FitSettingsFromOptions(const FitOptions& options);

}  // namespace kvt
