// Choosing the 20 rows of a material from a longer measurement table.
#pragma once

#include <vector>

#include "model/material.h"

namespace kvt {

// The indices of 20 rows: all of them when there are exactly 20, else the
// rows nearest to 20 log-spaced frequencies over the table's range, in the
// table's order. Throws CommandError with fewer than 20 rows, and with more
// than 20 when a frequency is not above 0.
std::vector<std::size_t> SelectLogSpacedIndices(const std::vector<MeasurementPoint>& rows);

// The rows at those indices.
MaterialPoints SelectLogSpacedRows(const std::vector<MeasurementPoint>& rows);

}  // namespace kvt
