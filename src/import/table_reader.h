// One pass over a measurement table's lines: the separator found from a
// sample of the first lines, then every line read once into blocks of rows.
// A table holds one block, or one per temperature: a temperature stated
// before each block ("Temp. [K]= 253.15"), or a temperature column whose
// value moves by more than half a kelvin where the frequency sweep starts again.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/table_columns.h"
#include "import/table_fields.h"
#include "import/table_options.h"
#include "import/table_row.h"
#include "import/table_source.h"

namespace kvt {

struct TableTemperature {
  double kelvin = 0.0;
  std::string origin;     // "line 3", "column 2 \"Temp [K]\"", "--temperature"
  bool unitGiven = true;  // false: a bare number, taken as kelvin
};

struct TableBlock {
  ColumnChoice choice;
  std::vector<TableRow> rows;  // those in the --f-min/--f-max window: f in Hz, the loss column as read
  std::optional<TableTemperature> temperature;
  int skippedBefore = 0;     // non-blank lines between the previous block (or the start) and the first row
  std::size_t rowsRead = 0;  // rows of the block, also those outside the window
};

struct TableReading {
  Separator separator = Separator::Comma;
  bool decimalPoint = false, decimalComma = false;
  bool wide = false;               // one quantity per line, read as columns
  std::vector<TableBlock> blocks;  // at least one
  int skippedAfter = 0;            // non-blank lines after the last row
};

// Throws CommandError (starting with `source`, naming the line to blame) for
// text that is no table (see TableLineReader), no line of three numbers, a
// line that is no row amid the rows (unless a temperature is stated after
// it), a --columns or header that does not fit, an empty cell of f, eps' or
// eps'' in a row inside the window, a frequency that is not a number, two rows
// of one block with the same frequency, and a --temperature for a table of
// several temperatures. A row whose frequency lies outside the window is left
// out whatever its other cells hold.
TableReading ReadTable(TableLineReader& lines, std::string_view source, const TableImportOptions& options);

// "separator tab, decimal point".
std::string DescribeReading(const TableReading& reading);
// "columns 1 \"Freq [kHz]\" (f, kHz from the header), 2 \"Eps'\" (eps'), 3 (eps'')",
// and the temperature column when there is one.
std::string DescribeColumns(const ColumnChoice& choice);

// When eps'' is negative throughout (the eps' + j eps'' convention) its sign
// is turned and true returned; both signs are refused, the lines named.
bool TurnNegativeLoss(std::vector<TableRow>& rows, const std::string& source);

}  // namespace kvt
