#include "relaxation/hn_limits.h"

namespace kvt {

RelaxationLimits FindRelaxationLimits(const MaterialPoints& rows) {
  double highestF = rows[1].f;
  double lowestF = rows[1].f;
  RelaxationLimits limits{rows[1].epsReal, rows[1].epsReal};
  for (int i = 1; i <= RowsPerMaterial; ++i) {
    if (rows[i].f > highestF) {
      highestF = rows[i].f;
      limits.epsInfinity = rows[i].epsReal;
    }
    if (rows[i].f < lowestF) {
      lowestF = rows[i].f;
      limits.epsStatic = rows[i].epsReal;
    }
  }
  return limits;
}

ReadingBounds FindReadingBounds(const MaterialPoints& rows) {
  ReadingBounds bounds{rows[1].epsReal, rows[1].epsReal, rows[1].epsImag, rows[1].epsImag};
  for (int i = 1; i <= RowsPerMaterial; ++i) {
    if (rows[i].epsReal < bounds.realMin) bounds.realMin = rows[i].epsReal;
    if (rows[i].epsReal > bounds.realMax) bounds.realMax = rows[i].epsReal;
    if (rows[i].epsImag < bounds.imagMin) bounds.imagMin = rows[i].epsImag;
    if (rows[i].epsImag > bounds.imagMax) bounds.imagMax = rows[i].epsImag;
  }
  return bounds;
}

}  // namespace kvt
