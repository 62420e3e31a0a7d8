// The measured points as one smooth curve in the complex plane, joined in the
// order of their frequencies: the frequency at any place along it, the point
// nearest to a cursor, the graphical construction of the point omega*tau = 1,
// and the loss peak.
//
// Between two rows of positive frequency the curve runs in polar coordinates
// about the middle of the measured eps' span on the eps' axis: angle and
// distance are cubic (Hermite, slopes from the neighbouring rows) in log f.
// An arc of relaxation turns about such a centre evenly, so the curve keeps
// to the arc between the rows instead of cutting its chords. Next to a row
// with f <= 0 the curve is straight and f linear along it.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "model/material.h"

namespace kvt {

struct CurveRow {
  double f = 0.0, epsReal = 0.0, epsImag = 0.0;
};

class MeasuredCurve {
 public:
  MeasuredCurve() = default;
  // The rows in increasing frequency (rows of equal frequency keep their order).
  explicit MeasuredCurve(std::span<const MeasurementPoint> rows);

  std::size_t size() const { return rows_.size(); }
  bool empty() const { return rows_.empty(); }
  const CurveRow& operator[](std::size_t i) const { return rows_[i]; }
  const CurveRow& front() const { return rows_.front(); }
  const CurveRow& back() const { return rows_.back(); }
  auto begin() const { return rows_.begin(); }
  auto end() const { return rows_.end(); }
  int segments() const { return rows_.size() < 2 ? 0 : static_cast<int>(rows_.size()) - 1; }

  // The place at parameter t in [0, 1] of segment s (joining rows s and s + 1):
  // t is the share of log f between the rows (of f next to a row with f <= 0).
  void PointAt(int segment, double t, double& epsReal, double& epsImag) const;

 private:
  struct Polar {
    double logF = 0.0, angle = 0.0, radius = 0.0, angleSlope = 0.0, radiusSlope = 0.0;
  };
  bool Smooth(int segment) const;
  std::vector<CurveRow> rows_;
  std::vector<Polar> polar_;
  double centre_ = 0.0;  // on the eps' axis
};

MeasuredCurve SortedByFrequency(const MaterialPoints& rows);

// A place on the curve: segment i joins rows i and i + 1 (0-based), t in [0, 1].
struct CurvePlace {
  int segment = 0;
  double t = 0.0;
  double epsReal = 0.0, epsImag = 0.0;
};

// The frequency at a place: log f interpolated between the segment's rows, the
// row's own f at either end; linear in f where a row has f <= 0. A curve of
// one row has its f everywhere.
double FrequencyAt(const MeasuredCurve& curve, int segment, double t);

// The place of the curve nearest to (x, y), in equal units of eps' and eps''.
CurvePlace NearestPlace(const MeasuredCurve& curve, double x, double y);

// Where the construction starts: the point (eps_inf, 0) and the angle of the
// tangent to the arc there, (1 - alpha) beta 90 degrees of a model; and which
// model gave them.
enum class ConstructionSource {
  LeastSquares,  // the least-squares model of the measured rows
  ScreenModel,   // the model on the screen (no least-squares model to start from)
};
struct ConstructionStart {
  double epsInfinity = 0.0;
  double tangentAngle = 0.0;  // radians, from the eps' axis
  ConstructionSource source = ConstructionSource::LeastSquares;
};
ConstructionStart StartOfConstruction(double epsInfinity, double alpha, double beta, ConstructionSource source);

// The construction: the tangent from (eps_inf, 0), its angle halved, and where
// the line at the halved angle meets the measured curve (the crossing farthest
// from the origin when there are several). Nothing when the angle is not
// between 0 and 180 degrees or the line misses the curve.
struct OmegaTauConstruction {
  ConstructionStart start;
  double originReal = 0.0;    // eps_inf
  double tangentAngle = 0.0;  // radians, from the eps' axis
  double bisectorAngle = 0.0;
  CurvePlace point;
  double f = 0.0;
};
std::optional<OmegaTauConstruction> ConstructOmegaTau(const MeasuredCurve& curve, const ConstructionStart& start);

// The frequency of largest eps'': the vertex of the parabola in log f through
// the largest row and its neighbours; that row's f at either end of the curve
// or where the parabola opens upward. Nothing when no row has f > 0.
std::optional<double> LossPeakFrequency(const MeasuredCurve& curve);

}  // namespace kvt
