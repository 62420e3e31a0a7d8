// One row of a measurement table with the line it came from.
#pragma once

#include "model/material.h"

namespace kvt {

struct TableRow {
  int line = 0;  // 1-based line of the table's file
  MeasurementPoint point;
};

}  // namespace kvt
