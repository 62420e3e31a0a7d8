/*
 * Turns measured rows into one continuous curve and answers geometric questions about it. The
 * constructor sorts the rows and gives each one polar coordinates and slopes, which PointAt blends
 * between neighbours. NearestPlace and ConstructOmegaTau both walk the curve in samples from
 * PointAt, then narrow down the one interval that matters. FrequencyAt takes the same segment and
 * t as PointAt, so a place found by a search converts directly to its frequency. LossPeakFrequency
 * uses the sorted rows alone and never touches the polar data.
 */
#include "explore/measured_curve.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace kvt {

namespace {

constexpr double kPi = std::numbers::pi;

// Samples per segment where the curve is searched: fine on a few rows, fewer
// (down to the chords) on many, so that a search stays near 4096 samples.
int SamplesPerSegment(const MeasuredCurve& c) { return std::clamp(4096 / std::max(c.segments(), 1), 1, 16); }

// The slopes m0 and m1 are per unit of log f while t runs from 0 to 1, so h, the segment's width
// in log f, scales them. At t = 0.5 the result is (y0 + y1) / 2 + h (m0 - m1) / 8.
double Hermite(double h, double y0, double y1, double m0, double m1, double t) {
  const double t2 = t * t, t3 = t2 * t;
  return (2 * t3 - 3 * t2 + 1) * y0 + (t3 - 2 * t2 + t) * h * m0 + (-2 * t3 + 3 * t2) * y1 + (t3 - t2) * h * m1;
}

// Takes the coordinates from PointAt, so that segment, t and position of a place agree.
CurvePlace PlaceOn(const MeasuredCurve& c, int segment, double t) {
  CurvePlace place{segment, t, 0.0, 0.0};
  c.PointAt(segment, t, place.epsReal, place.epsImag);
  return place;
}

}  // namespace

MeasuredCurve::MeasuredCurve(std::span<const MeasurementPoint> rows) {
  rows_.reserve(rows.size());
  for (const MeasurementPoint& p : rows) rows_.push_back({p.f, p.epsReal, p.epsImag});
  std::stable_sort(rows_.begin(), rows_.end(), [](const CurveRow& a, const CurveRow& b) { return a.f < b.f; });
  // Without rows polar_ stays empty and centre_ stays 0; the range scan below needs a first row.
  if (rows_.empty()) return;
  double lo = rows_.front().epsReal, hi = lo;
  for (const CurveRow& r : rows_) {
    lo = std::min(lo, r.epsReal);
    hi = std::max(hi, r.epsReal);
  }
  // Halving before adding keeps the sum of two very large values from overflowing.
  centre_ = lo / 2.0 + hi / 2.0;
  polar_.resize(rows_.size());
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    Polar& p = polar_[i];
    // The 0 for a row with f <= 0 is only a filler: Smooth tests f itself, so this logF enters no
    // slope and no interpolation.
    p.logF = rows_[i].f > 0.0 ? std::log10(rows_[i].f) : 0.0;
    p.radius = std::hypot(rows_[i].epsReal - centre_, rows_[i].epsImag);
    // atan2 answers within -pi to pi, so a row at 3.1 followed by one at -3.1 would seem to swing
    // back almost a full turn. The correction adds round(6.2 / 6.28) = 1 turn and gives 3.18.
    p.angle = std::atan2(rows_[i].epsImag, rows_[i].epsReal - centre_);
    // One continuous angle along the curve: no jump of a full turn between rows.
    if (i > 0) p.angle += 2.0 * kPi * std::round((polar_[i - 1].angle - p.angle) / (2.0 * kPi));
  }
  // Slopes in log f: the weighted mean of the neighbouring secants (exact for a parabola).
  const auto secant = [&](std::size_t a, std::size_t b, double Polar::*value) {
    // Divides by the step in log f, so it may only be asked about the two rows of a smooth
    // segment.
    return (polar_[b].*value - polar_[a].*value) / (polar_[b].logF - polar_[a].logF);
  };
  const int n = static_cast<int>(rows_.size());
  for (int i = 0; i < n; ++i) {
    // The index tests come first because Smooth(i) reads row i + 1 as well. A straight segment
    // contributes no slope to its end rows.
    const bool before = i > 0 && Smooth(i - 1), after = i + 1 < n && Smooth(i);
    const auto u = static_cast<std::size_t>(i);
    for (double Polar::*value : {&Polar::angle, &Polar::radius}) {
      // A row with no smooth segment on either side keeps slope 0, which PointAt does not read.
      double slope = 0.0;
      if (before && after) {
        const double h0 = polar_[u].logF - polar_[u - 1].logF, h1 = polar_[u + 1].logF - polar_[u].logF;
        // The weights are crossed so that the shorter step counts more: with h0 = 1, h1 = 3 and
        // secants 2 and 6 the slope is (3 * 2 + 1 * 6) / 4 = 3.
        slope = (h1 * secant(u - 1, u, value) + h0 * secant(u, u + 1, value)) / (h0 + h1);
      } else if (before) {
        slope = secant(u - 1, u, value);
      } else if (after) {
        slope = secant(u, u + 1, value);
      }
      (value == &Polar::angle ? polar_[u].angleSlope : polar_[u].radiusSlope) = slope;
    }
  }
}

// Comparing logF rather than f also rules out rows whose logarithms coincide, which would make the
// step zero and the secant a division by zero. The segment must have a row after it.
bool MeasuredCurve::Smooth(int segment) const {
  const auto a = static_cast<std::size_t>(segment);
  return rows_[a].f > 0.0 && rows_[a + 1].f > 0.0 && polar_[a + 1].logF > polar_[a].logF;
}

void MeasuredCurve::PointAt(int segment, double t, double& epsReal, double& epsImag) const {
  const auto s = static_cast<std::size_t>(segment);
  const CurveRow& a = rows_[s];
  // A single row has no segment, so t is ignored and row s + 1 must not be read.
  if (rows_.size() == 1) {
    epsReal = a.epsReal;
    epsImag = a.epsImag;
    return;
  }
  const CurveRow& b = rows_[s + 1];
  // Both ends take this branch too, so they come from the rows' own coordinates and not from a
  // round trip through cos and sin. A t outside 0 to 1 is held at the nearer row.
  if (!Smooth(segment) || t <= 0.0 || t >= 1.0) {
    const double u = std::clamp(t, 0.0, 1.0);
    epsReal = a.epsReal + u * (b.epsReal - a.epsReal);
    epsImag = a.epsImag + u * (b.epsImag - a.epsImag);
    return;
  }
  const Polar& p = polar_[s];
  const Polar& q = polar_[s + 1];
  const double h = q.logF - p.logF;
  const double angle = Hermite(h, p.angle, q.angle, p.angleSlope, q.angleSlope, t);
  const double radius = Hermite(h, p.radius, q.radius, p.radiusSlope, q.radiusSlope, t);
  epsReal = centre_ + radius * std::cos(angle);
  epsImag = radius * std::sin(angle);
}

// Views the rows as one block starting at begin(), so it relies on MaterialPoints keeping them
// contiguous. The curve copies the values and does not refer to rows afterwards.
MeasuredCurve SortedByFrequency(const MaterialPoints& rows) {
  return MeasuredCurve(std::span<const MeasurementPoint>(&*rows.begin(), static_cast<std::size_t>(rows.size())));
}

// Between 100 Hz and 10000 Hz, t = 0.5 gives 1000 Hz; between 0 and 100 Hz it gives 50 Hz. The
// ends return early so that a row's f is not altered by exp and log.
double FrequencyAt(const MeasuredCurve& c, int segment, double t) {
  if (c.size() < 2) return c.empty() ? 0.0 : c.front().f;
  const double fa = c[static_cast<std::size_t>(segment)].f;
  const double fb = c[static_cast<std::size_t>(segment + 1)].f;
  if (t <= 0.0) return fa;
  if (t >= 1.0) return fb;
  if (fa > 0.0 && fb > 0.0) return std::exp(std::log(fa) + t * (std::log(fb) - std::log(fa)));
  return fa + t * (fb - fa);
}

CurvePlace NearestPlace(const MeasuredCurve& c, double x, double y) {
  if (c.size() < 2) return c.empty() ? CurvePlace{} : CurvePlace{0, 0.0, c.front().epsReal, c.front().epsImag};
  const int samples = SamplesPerSegment(c);
  CurvePlace best;
  double bestDistance = std::numeric_limits<double>::infinity();
  for (int s = 0; s < c.segments(); ++s) {
    double ax = 0.0, ay = 0.0;
    c.PointAt(s, 0.0, ax, ay);
    for (int k = 1; k <= samples; ++k) {
      double bx = 0.0, by = 0.0;
      c.PointAt(s, static_cast<double>(k) / samples, bx, by);
      const double dx = bx - ax, dy = by - ay;
      const double length2 = dx * dx + dy * dy;
      // The foot of the perpendicular from the cursor, held within the chord. Two samples at the
      // same spot have no direction, so their chord counts as its start point.
      const double u = length2 > 0.0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / length2, 0.0, 1.0) : 0.0;
      const double distance = std::hypot(ax + u * dx - x, ay + u * dy - y);
      // The strict comparison keeps the place met first, at the lower frequency, when two are
      // equally near.
      if (distance < bestDistance) {
        bestDistance = distance;
        best.segment = s;
        // Turns chord and share back into the segment's t: with 16 samples, k = 5 and u = 0.5 give
        // 4.5 / 16 = 0.28125.
        best.t = (k - 1 + u) / samples;
      }
      ax = bx;
      ay = by;
    }
  }
  // The samples' chords cut corners: the nearest place of the curve itself near the best chord.
  double lo = std::max(0.0, best.t - 1.0 / samples), hi = std::min(1.0, best.t + 1.0 / samples);
  const auto distanceAt = [&](double t) {
    double px = 0.0, py = 0.0;
    c.PointAt(best.segment, t, px, py);
    return std::hypot(px - x, py - y);
  };
  // Each round drops the third next to the farther probe, so 60 rounds shrink the window to about
  // 3e-11 of its width.
  for (int i = 0; i < 60; ++i) {
    const double a = lo + (hi - lo) / 3.0, b = hi - (hi - lo) / 3.0;
    if (distanceAt(a) <= distanceAt(b)) {
      hi = b;
    } else {
      lo = a;
    }
  }
  const double t = lo / 2.0 + hi / 2.0;
  // The chord's own t wins if the narrowing ended farther away, so refining cannot worsen the
  // answer.
  return PlaceOn(c, best.segment, distanceAt(t) <= distanceAt(best.t) ? t : best.t);
}

// The angle is in radians: alpha = 0.2 and beta = 0.5 give 0.8 * 0.5 * pi / 2 = 0.628, or 36
// degrees.
ConstructionStart StartOfConstruction(double epsInfinity, double alpha, double beta, ConstructionSource source) {
  return {epsInfinity, (1.0 - alpha) * beta * kPi / 2.0, source};
}

std::optional<OmegaTauConstruction> ConstructOmegaTau(const MeasuredCurve& c, const ConstructionStart& start) {
  // Writing the range as a negated test also refuses an angle that is NaN.
  if (c.size() < 2 || !std::isfinite(start.epsInfinity) || !(start.tangentAngle > 0.0 && start.tangentAngle < kPi)) {
    return std::nullopt;
  }
  OmegaTauConstruction k;
  k.start = start;
  k.originReal = start.epsInfinity;
  k.tangentAngle = start.tangentAngle;
  k.bisectorAngle = start.tangentAngle / 2.0;
  const double ux = std::cos(k.bisectorAngle), uy = std::sin(k.bisectorAngle);
  // Signed distance of a place from the line at the halved angle, and how far along it the place lies.
  const auto side = [&](int s, double t, double& along) {
    double x = 0.0, y = 0.0;
    c.PointAt(s, t, x, y);
    along = (x - start.epsInfinity) * ux + y * uy;
    // Positive below the line, towards larger eps', and negative above it.
    return (x - start.epsInfinity) * uy - y * ux;
  };
  const int samples = SamplesPerSegment(c);
  double bestAlong = 0.0;
  bool found = false;
  for (int s = 0; s < c.segments(); ++s) {
    double along = 0.0;
    double before = side(s, 0.0, along);
    for (int j = 1; j <= samples; ++j) {
      double lo = static_cast<double>(j - 1) / samples, hi = static_cast<double>(j) / samples;
      const double after = side(s, hi, along);
      // Zero counts with the negative side, so a curve that passes through the line exactly at a
      // sample yields one change of sign, not two or none.
      if ((before > 0.0) != (after > 0.0)) {
        const bool loPositive = before > 0.0;
        // Bisection: lo keeps the sign it started with, so the crossing stays between lo and hi
        // while 52 halvings use up the precision of a double.
        for (int i = 0; i < 52; ++i) {
          const double mid = lo / 2.0 + hi / 2.0;
          if ((side(s, mid, along) > 0.0) == loPositive) {
            lo = mid;
          } else {
            hi = mid;
          }
        }
        const double t = lo / 2.0 + hi / 2.0;
        // Each call overwrites along, which still belongs to the last midpoint, so it is computed
        // afresh for the final t.
        side(s, t, along);
        // A negative along is a crossing on the line's extension behind (eps_inf, 0) and does not
        // count.
        if (along > 0.0 && (!found || along > bestAlong)) {
          found = true;
          bestAlong = along;
          k.point = PlaceOn(c, s, t);
          k.f = FrequencyAt(c, s, t);
        }
      }
      before = after;
    }
  }
  if (!found) return std::nullopt;
  return k;
}

std::optional<double> LossPeakFrequency(const MeasuredCurve& c) {
  // An index equal to the size means that no row with f > 0 has been met yet. Among equal maxima
  // the lowest frequency stays.
  std::size_t peak = c.size();
  for (std::size_t i = 0; i < c.size(); ++i) {
    if (c[i].f > 0.0 && (peak == c.size() || c[i].epsImag > c[peak].epsImag)) peak = i;
  }
  if (peak == c.size()) return std::nullopt;
  // A neighbour with f <= 0 has no logarithm. Only the row before needs the test, since the rows
  // are sorted and the next f is no smaller.
  if (peak == 0 || peak + 1 == c.size() || !(c[peak - 1].f > 0.0)) return c[peak].f;
  const double x0 = std::log10(c[peak - 1].f), x1 = std::log10(c[peak].f), x2 = std::log10(c[peak + 1].f);
  const double y0 = c[peak - 1].epsImag, y1 = c[peak].epsImag, y2 = c[peak + 1].epsImag;
  // Vertex of the parabola through the three points (divided differences).
  if (!(x0 < x1 && x1 < x2)) return c[peak].f;
  // With log f of 2, 3, 4 and eps'' of 1, 3, 2 the secants are 2 and -1 and the curvature is -1.5,
  // so the vertex lies at 2.5 + 2 / 3 = 3.17, about 1468 Hz.
  const double d01 = (y1 - y0) / (x1 - x0), d12 = (y2 - y1) / (x2 - x1);
  const double curvature = (d12 - d01) / (x2 - x0);
  if (!(curvature < 0.0)) return c[peak].f;
  // y = y0 + d01 (x - x0) + curvature (x - x0)(x - x1): its slope is 0 here.
  const double vertex = (x0 + x1) / 2.0 - d01 / (2.0 * curvature);
  const double clamped = std::clamp(vertex, x0, x2);
  return std::pow(10.0, clamped);
}

}  // namespace kvt
