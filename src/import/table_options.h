// What the user tells `kvt import` about a table.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "import/table_units.h"

namespace kvt {

enum class LossColumn { EpsImag, TanDelta };

struct TableImportOptions {
  std::vector<std::string> columns;    // --columns: three 1-based numbers or header names; empty: chosen
  std::optional<FrequencyUnit> fUnit;  // --f-unit; else the header's, else Hz
  std::optional<LossColumn> loss;      // --loss; else the header's, else eps''
  std::optional<double> fMin, fMax;    // --f-min, --f-max in Hz
  bool acceptRounding = false;         // --accept-rounding
  std::optional<double> temperatureK;  // --temperature, in kelvin; else what the table states
};

}  // namespace kvt
