// What the evaluation takes from the measured rows before the readings.
#pragma once

#include <span>

#include "model/material.h"
#include "relaxation/hn_types.h"

namespace kvt {

// epsStatic = eps' of the row with the lowest f, epsInfinity = eps' of the row
// with the highest f; rows walked 1..20 with strict comparisons, so among rows
// sharing an extreme frequency the first one wins. Only f decides.
// Any number of rows (a whole measurement) alike; no rows give limits that are not numbers.
RelaxationLimits FindRelaxationLimits(std::span<const MeasurementPoint> rows);
inline RelaxationLimits FindRelaxationLimits(const MaterialPoints& rows) {
  return FindRelaxationLimits(std::span<const MeasurementPoint>(rows.begin(), rows.end()));
}

// Minimum and maximum of the eps' column and of the eps'' column.
ReadingBounds FindReadingBounds(std::span<const MeasurementPoint> rows);
inline ReadingBounds FindReadingBounds(const MaterialPoints& rows) {
  return FindReadingBounds(std::span<const MeasurementPoint>(rows.begin(), rows.end()));
}

}  // namespace kvt
