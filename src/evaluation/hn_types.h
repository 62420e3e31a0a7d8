// Results of a Havriliak-Negami evaluation.
#pragma once

#include "store/material.h"

namespace kvt {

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
