// kvt check: the words of the command that checks a class's readings, and
// the three forms its table is printed in.
#pragma once

#include <CLI/CLI.hpp>
#include <iosfwd>
#include <vector>

#include "classroom/class_check.h"

namespace kvt {

void PrintCheckMarkdown(std::ostream& out, const std::vector<StudentResult>& results);
void PrintCheckCsv(std::ostream& out, const std::vector<StudentResult>& results);
void PrintCheckJson(std::ostream& out, const std::vector<StudentResult>& results);

void AddCheckCommand(CLI::App& app, int& exitCode);

}  // namespace kvt
