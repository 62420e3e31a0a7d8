// Inputs and results of a Havriliak-Negami evaluation.
#pragma once

#include "model/material.h"

namespace kvt {

// Permittivities at the ends of the measured range: epsStatic is eps' of the
// row of lowest frequency, epsInfinity eps' of the row of highest frequency.
struct RelaxationLimits {
  double epsStatic = 0.0;
  double epsInfinity = 0.0;
  friend constexpr bool operator==(const RelaxationLimits&, const RelaxationLimits&) = default;
};

// Extremes of the measured eps' and eps'' columns; they bound the readings.
struct ReadingBounds {
  double realMin = 0.0;
  double realMax = 0.0;
  double imagMin = 0.0;
  double imagMax = 0.0;
  friend constexpr bool operator==(const ReadingBounds&, const ReadingBounds&) = default;
};

struct HnParameters {
  double alpha = 0.0;
  double beta = 0.0;
};

struct ModelPoint {
  double epsReal = 0.0;
  double epsImag = 0.0;
};

// Model values at the 20 measured frequencies, in the rows' order.
using ModelCurve = OneBasedArray<ModelPoint, RowsPerMaterial>;

}  // namespace kvt
