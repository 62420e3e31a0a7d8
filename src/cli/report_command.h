// kvt report: one evaluation run headless, as a student would run it, and
// the material's least-squares fit, written into a folder for a lab report.
#pragma once

#include <CLI/CLI.hpp>

namespace kvt {

void AddReportCommand(CLI::App& app, int& exitCode);

}  // namespace kvt
