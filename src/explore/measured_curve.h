// The measured points as one curve in the complex plane, joined in the order
// of their frequencies: the frequency at any place along it (log f between
// neighbouring rows), the point nearest to a cursor, the graphical
// construction of the point omega*tau = 1, and the loss peak.
#pragma once

#include <array>
#include <optional>

#include "model/material.h"

namespace kvt {

struct CurveRow {
  double f = 0.0, epsReal = 0.0, epsImag = 0.0;
};

// The 20 rows in increasing frequency (rows of equal frequency keep their order).
using MeasuredCurve = std::array<CurveRow, RowsPerMaterial>;
MeasuredCurve SortedByFrequency(const MaterialPoints& rows);

// A place on the curve: segment i joins rows i and i + 1 (0-based), t in [0, 1].
struct CurvePlace {
  int segment = 0;
  double t = 0.0;
  double epsReal = 0.0, epsImag = 0.0;
};

// The frequency at a place: log f interpolated between the segment's rows, the
// row's own f at either end; linear in f where a row has f <= 0.
double FrequencyAt(const MeasuredCurve& curve, int segment, double t);

// The place of the curve nearest to (x, y), in equal units of eps' and eps''.
CurvePlace NearestPlace(const MeasuredCurve& curve, double x, double y);

// The construction from (epsInfinity, 0): the tangent to the curve (the line
// from that point that all the curve lies on or below), its angle halved, and
// where the line at the halved angle meets the curve (the crossing farthest
// from the origin when there are several). Nothing when no measured point
// lies above the axis, or the line misses the curve.
struct OmegaTauConstruction {
  double originReal = 0.0;    // eps_inf
  double tangentAngle = 0.0;  // radians, from the eps' axis
  double bisectorAngle = 0.0;
  int tangentRow = 0;  // 0-based row of the curve the tangent touches
  CurvePlace point;
  double f = 0.0;
};
std::optional<OmegaTauConstruction> ConstructOmegaTau(const MeasuredCurve& curve, double epsInfinity);

// The frequency of largest eps'': the vertex of the parabola in log f through
// the largest row and its neighbours; that row's f at either end of the curve
// or where the parabola opens upward. Nothing when no row has f > 0.
std::optional<double> LossPeakFrequency(const MeasuredCurve& curve);

}  // namespace kvt
