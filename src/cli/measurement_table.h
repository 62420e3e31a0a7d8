// Reading a measurement table (CSV): f, eps', eps'' a row, separated by
// commas, semicolons or tabs, with an optional header line and # comments.
#pragma once

#include <string_view>
#include <vector>

#include "store/material.h"

namespace kvt {

// Every data row in file order. Throws CommandError naming the line for a row
// that is not three numbers with decimal points.
std::vector<MeasurementPoint> ParseMeasurementTable(std::string_view text, std::string_view source);

// 20 rows: all of them when there are exactly 20, else the rows nearest to 20
// log-spaced frequencies over the table's range, in the table's order.
// Throws CommandError with fewer than 20 rows or frequencies not above 0.
MaterialPoints SelectLogSpacedRows(const std::vector<MeasurementPoint>& rows);

}  // namespace kvt
