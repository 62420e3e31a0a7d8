// What the user tells `kvt import` about a table.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "import/table_fields.h"
#include "import/table_quantity.h"
#include "import/table_units.h"
#include "model/cell_geometry.h"

namespace kvt {

enum class LossColumn { EpsImag, TanDelta };

struct TableImportOptions {
  std::vector<std::string> columns;       // --columns: three 1-based numbers or header names; empty: chosen
  std::optional<FrequencyUnit> fUnit;     // --f-unit; else the header's, else Hz
  std::optional<LossColumn> loss;         // --loss; else the header's, else eps''
  std::optional<double> fMin, fMax;       // --f-min, --f-max in Hz
  bool acceptRounding = false;            // --accept-rounding
  std::optional<double> temperatureK;     // --temperature, in kelvin; else what the table states
  std::optional<TableQuantity> quantity;  // --quantity; else what the header names, else eps', eps''
  CellGeometry geometry;                  // --area and --thickness, or --c0
  std::optional<Separator> separator;     // --separator; else found from the lines of numbers
  bool decimalComma = false;              // --decimal-comma: a comma is the decimal mark, never a separator
  char thousands = 0;                     // --thousands: ',' or '.' between groups of three digits
  bool wide = false;                      // --wide: one quantity per line (f, then the two values)
};

}  // namespace kvt
