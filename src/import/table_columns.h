// Which fields of a table's rows hold f and the two values (eps', eps'' or
// tan delta, or another quantity: Z', Z'', C_p, D ...), in which units: from
// --columns and --quantity, the header's names, or the first three numeric
// columns.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/table_fields.h"
#include "import/table_options.h"
#include "import/table_quantity.h"
#include "import/table_temperature.h"
#include "import/table_text.h"
#include "import/table_units.h"

namespace kvt {

struct TableHeader {
  std::vector<std::string> names;  // the names line's fields; empty without one
  std::vector<std::string> units;  // the fields of a line between it and the data (a units line)
  int namesLine = 0;
};

// From the lines before the first line of numbers: the last line that names
// a known quantity, else the last line of three or more fields with no
// number among them. With blanks as separator, "Frequency (Hz)" and "tan d"
// stay one name.
TableHeader ReadTableHeader(const std::vector<TableLine>& before, Separator separator);

enum class Origin { Default, Header, Option };

struct ColumnChoice {
  std::array<std::size_t, 3> index{};  // 0-based fields: f and the quantity's two values
  std::array<std::string, 3> name;     // their header names, "" without
  TableQuantity quantity = TableQuantity::Permittivity;
  Origin quantityOrigin = Origin::Default;
  std::array<QuantityUnit, 2> units;  // of the two values, for quantities with units
  bool tanDelta = false;              // quantity is eps', tan delta
  Origin lossOrigin = Origin::Default;
  FrequencyUnit unit = FrequencyUnit::Hz;
  Origin unitOrigin = Origin::Default;
  std::optional<FrequencyUnit> headerUnit;  // what the header says, also when --f-unit overrides it
  std::optional<std::size_t> temperature;   // a column of the temperature, when the header names one
  std::string temperatureName;
  TemperatureUnit temperatureUnit = TemperatureUnit::Kelvin;
  bool temperatureUnitGiven = false;  // false: the column names no unit, kelvin taken
};

// `firstRow`: the fields of the first line of numbers. Throws CommandError
// (starting with `source`) for a --columns that the table does not have, for
// a header that names some of the columns but not all three (saying so when
// they hold a quantity of one column only, "impedance"), for a unit that is
// none of the quantity's, and for a header of more than three names none of
// which it knows. A --columns it suggests names only columns that fit.
ColumnChoice ChooseColumns(const TableHeader& header, const std::vector<std::string>& firstRow,
                           const TableImportOptions& options, std::string_view source);

}  // namespace kvt
