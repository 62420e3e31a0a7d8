// kvt check: the words of the command that checks a class's readings, and
// the three forms its table is printed in.
#pragma once

#include <CLI/CLI.hpp>
#include <iosfwd>
#include <vector>

#include "classroom/class_check.h"

namespace kvt {

void PrintCheckMarkdown(std::ostream& out, const std::vector<StudentResult>& results);
// Plain: commas, decimal points, every digit, verdict codes. Spreadsheet (what
// a Czech spreadsheet pastes): semicolons, decimal commas, three decimals,
// the verdicts in the user's language, a byte-order mark.
enum class CsvForm { Plain, Spreadsheet };
void PrintCheckCsv(std::ostream& out, const std::vector<StudentResult>& results, CsvForm form);
// {"schema_version": 1, "students": [...], "summary": {"pass": N, ...}}.
void PrintCheckJson(std::ostream& out, const std::vector<StudentResult>& results);

void AddCheckCommand(CLI::App& app, int& exitCode);

}  // namespace kvt
