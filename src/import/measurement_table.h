// Reading a measurement table, as instruments and spreadsheets export it,
// into the 20 rows of a material: the separator and decimal mark found from
// the lines of numbers, header and trailer lines passed over, the columns and
// the frequency unit taken from the header or the options, and every value
// that the data file could not keep refused with its line named.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "import/table_options.h"
#include "import/table_selection.h"
#include "import/table_source.h"
#include "model/material.h"

namespace kvt {

struct ImportedTable {
  MaterialPoints points;  // f in Hz, eps' and eps'' >= 0, ready for the data file
  std::string summary;    // one line: what was understood, starting with `source`
};

// Throws CommandError, its message starting with `source` (and the line where
// one is to blame), with control bytes of the table's text escaped, for:
// text that is no table (empty, UTF-16, binary, no line of three numbers),
// rows after a line that ends the data, a --columns or header that does not
// fit, fewer than 20 rows, f not above 0, NaN, infinities and magnitudes
// beyond 1.7e38, eps'' of both signs, and (unless options.acceptRounding)
// values that the data file's format would change. Even with
// options.acceptRounding it refuses a frequency below 1 Hz that would be
// written otherwise and two rows written with the same frequency. A table of
// several temperatures is refused (a material is one measurement).
ImportedTable ImportMeasurementTable(std::string_view bytes, std::string_view source,
                                     const TableImportOptions& options);
// The same, read from the lines of a file as they come.
ImportedTable ImportMeasurementTable(TableLineReader& lines, std::string_view source,
                                     const TableImportOptions& options);

// The 20 rows of a material taken from a whole measurement's rows (eps'' >= 0)
// with the same choice and refusals as a table's import; messages name the
// rows "row N" of `source`.
MaterialPoints TeachingMaterialRows(const std::vector<MeasurementPoint>& rows, std::string_view source,
                                    bool acceptRounding, std::size_t* roundingAccepted = nullptr);

}  // namespace kvt
