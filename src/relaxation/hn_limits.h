// What the evaluation takes from the measured rows before the readings.
#pragma once

#include "model/material.h"
#include "relaxation/hn_types.h"

namespace kvt {

// epsStatic = eps' of the row with the lowest f, epsInfinity = eps' of the row
// with the highest f; rows walked 1..20 with strict comparisons, so among rows
// sharing an extreme frequency the first one wins. Only f decides.
RelaxationLimits FindRelaxationLimits(const MaterialPoints& rows);

// Minimum and maximum of the eps' column and of the eps'' column.
ReadingBounds FindReadingBounds(const MaterialPoints& rows);

}  // namespace kvt
