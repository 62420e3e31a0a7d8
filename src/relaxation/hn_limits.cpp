/*
 * Reduces measured rows to the numbers that readings are judged against: eps' at the two extreme
 * frequencies, and the smallest and largest value of each column. Both functions make one pass,
 * start from the first row and keep no state.
 */
#include "relaxation/hn_limits.h"

#include <limits>

namespace kvt {

RelaxationLimits FindRelaxationLimits(std::span<const MeasurementPoint> rows) {
  // NaN fails every ordering comparison, so FindMaterialProblem answers LimitsNotOrdered for an
  // empty measurement.
  if (rows.empty()) return {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};
  double highestF = rows[0].f;
  double lowestF = rows[0].f;
  RelaxationLimits limits{rows[0].epsReal, rows[0].epsReal};
  for (const MeasurementPoint& row : rows) {
    if (row.f > highestF) {
      highestF = row.f;
      limits.epsInfinity = row.epsReal;
    }
    if (row.f < lowestF) {
      lowestF = row.f;
      limits.epsStatic = row.epsReal;
    }
  }
  return limits;
}

ReadingBounds FindReadingBounds(std::span<const MeasurementPoint> rows) {
  // With NaN bounds RealReadingAllowed and ImagReadingAllowed refuse whatever reading they get.
  if (rows.empty()) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    return {nan, nan, nan, nan};
  }
  ReadingBounds bounds{rows[0].epsReal, rows[0].epsReal, rows[0].epsImag, rows[0].epsImag};
  for (const MeasurementPoint& row : rows) {
    if (row.epsReal < bounds.realMin) bounds.realMin = row.epsReal;
    if (row.epsReal > bounds.realMax) bounds.realMax = row.epsReal;
    if (row.epsImag < bounds.imagMin) bounds.imagMin = row.epsImag;
    if (row.epsImag > bounds.imagMax) bounds.imagMax = row.epsImag;
  }
  return bounds;
}

}  // namespace kvt
