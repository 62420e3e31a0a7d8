// The options of a table's import as the user writes them, shared by
// `kvt import` and `kvt lab import`: added to a command, turned into the
// reader's options, and written back as text for the lab file's record.
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>

#include "cli/geometry_options.h"
#include "import/table_options.h"

namespace kvt {

struct TableOptionWords {
  std::string columns, fUnit, loss, quantity, separator, thousands;
  std::optional<std::string> fMin, fMax, temperature;
  GeometryWords geometry;
  bool acceptRounding = false, decimalComma = false, wide = false;
};

// --columns, --quantity, --f-unit, --loss, --f-min, --f-max, the cell's
// geometry, --separator, --decimal-comma, --thousands, --wide;
// --accept-rounding when `rounding`, --temperature when `temperature`.
void AddTableOptions(CLI::App& command, TableOptionWords& words, bool rounding, bool temperature);

// Throws CommandError for a number or temperature that is none.
TableImportOptions ToTableImportOptions(const TableOptionWords& words);

// The options given, as a command line would repeat them ("--f-unit kHz --temperature 300K"); "" for none.
std::string DescribeTableOptions(const TableOptionWords& words);

}  // namespace kvt
