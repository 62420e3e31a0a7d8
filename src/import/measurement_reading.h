// Reading a measurement table whole, as the lab keeps it: every row inside
// the --f-min/--f-max window at full precision, one measurement per
// temperature the table holds.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "import/table_options.h"
#include "import/table_source.h"
#include "model/measurement.h"

namespace kvt {

struct TableMeasurement {
  Measurement measurement;   // rows (eps'' >= 0) and temperature; the sample and source are the caller's
  std::string understood;    // "columns 1 \"Freq\" (f, Hz), 2 (eps'), 3 (eps''); T 253.15 K from line 2"
  std::size_t rowsRead = 0;  // also those outside the window
};

struct TableMeasurements {
  std::vector<TableMeasurement> measurements;  // in the table's order, at least one
  std::string reading;                         // "separator tab, decimal point"
};

// Throws CommandError (starting with `source`, naming the line to blame) for
// what ReadTable refuses, a measurement with no row in the window, a frequency
// not above 0 or not finite, eps' or eps'' that is NaN or infinite, and eps''
// of both signs.
TableMeasurements ReadTableMeasurements(TableLineReader& lines, std::string_view source,
                                        const TableImportOptions& options);

}  // namespace kvt
