#include "explore/measured_curve.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kvt {

namespace {
constexpr int kSegments = RowsPerMaterial - 1;

CurvePlace PlaceOn(const MeasuredCurve& c, int segment, double t) {
  const CurveRow& a = c[static_cast<std::size_t>(segment)];
  const CurveRow& b = c[static_cast<std::size_t>(segment + 1)];
  return {segment, t, a.epsReal + t * (b.epsReal - a.epsReal), a.epsImag + t * (b.epsImag - a.epsImag)};
}
}  // namespace

MeasuredCurve SortedByFrequency(const MaterialPoints& rows) {
  MeasuredCurve curve{};
  for (int i = 1; i <= RowsPerMaterial; ++i) {
    curve[static_cast<std::size_t>(i - 1)] = {rows[i].f, rows[i].epsReal, rows[i].epsImag};
  }
  std::stable_sort(curve.begin(), curve.end(), [](const CurveRow& a, const CurveRow& b) { return a.f < b.f; });
  return curve;
}

double FrequencyAt(const MeasuredCurve& c, int segment, double t) {
  const double fa = c[static_cast<std::size_t>(segment)].f;
  const double fb = c[static_cast<std::size_t>(segment + 1)].f;
  if (t <= 0.0) return fa;
  if (t >= 1.0) return fb;
  if (fa > 0.0 && fb > 0.0) return std::exp(std::log(fa) + t * (std::log(fb) - std::log(fa)));
  return fa + t * (fb - fa);
}

CurvePlace NearestPlace(const MeasuredCurve& c, double x, double y) {
  CurvePlace best;
  double bestDistance = std::numeric_limits<double>::infinity();
  for (int s = 0; s < kSegments; ++s) {
    const CurveRow& a = c[static_cast<std::size_t>(s)];
    const CurveRow& b = c[static_cast<std::size_t>(s + 1)];
    const double dx = b.epsReal - a.epsReal, dy = b.epsImag - a.epsImag;
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0.0 ? ((x - a.epsReal) * dx + (y - a.epsImag) * dy) / length2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const CurvePlace place = PlaceOn(c, s, t);
    const double distance = std::hypot(place.epsReal - x, place.epsImag - y);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = place;
    }
  }
  return best;
}

std::optional<OmegaTauConstruction> ConstructOmegaTau(const MeasuredCurve& c, double epsInfinity) {
  // On a straight segment the angle seen from the origin changes monotonically,
  // so the steepest line to the curve goes through one of its rows.
  OmegaTauConstruction k;
  k.originReal = epsInfinity;
  bool any = false;
  for (std::size_t i = 0; i < c.size(); ++i) {
    if (!(c[i].epsImag > 0.0)) continue;
    const double angle = std::atan2(c[i].epsImag, c[i].epsReal - epsInfinity);
    if (!any || angle > k.tangentAngle) {
      k.tangentAngle = angle;
      k.tangentRow = static_cast<int>(i);
      any = true;
    }
  }
  if (!any || !std::isfinite(k.tangentAngle)) return std::nullopt;
  k.bisectorAngle = k.tangentAngle / 2.0;
  const double ux = std::cos(k.bisectorAngle), uy = std::sin(k.bisectorAngle);
  // Crossings of the ray origin + r (ux, uy), r > 0, with each segment.
  double bestR = -1.0;
  for (int s = 0; s < kSegments; ++s) {
    const CurveRow& a = c[static_cast<std::size_t>(s)];
    const CurveRow& b = c[static_cast<std::size_t>(s + 1)];
    const double ax = a.epsReal - epsInfinity, ay = a.epsImag;
    const double dx = b.epsReal - a.epsReal, dy = b.epsImag - a.epsImag;
    // Signed distances of the ends from the line through the origin.
    const double da = ax * uy - ay * ux;
    const double db = (ax + dx) * uy - (ay + dy) * ux;
    if (da == db) continue;  // parallel
    if ((da > 0.0 && db > 0.0) || (da < 0.0 && db < 0.0)) continue;
    const double t = da / (da - db);
    const double px = ax + t * dx, py = ay + t * dy;
    const double r = px * ux + py * uy;
    if (r > 0.0 && r > bestR) {
      bestR = r;
      k.point = PlaceOn(c, s, t);
      k.f = FrequencyAt(c, s, t);
    }
  }
  if (bestR < 0.0) return std::nullopt;
  return k;
}

std::optional<double> LossPeakFrequency(const MeasuredCurve& c) {
  std::size_t peak = c.size();
  for (std::size_t i = 0; i < c.size(); ++i) {
    if (c[i].f > 0.0 && (peak == c.size() || c[i].epsImag > c[peak].epsImag)) peak = i;
  }
  if (peak == c.size()) return std::nullopt;
  if (peak == 0 || peak + 1 == c.size() || !(c[peak - 1].f > 0.0)) return c[peak].f;
  const double x0 = std::log10(c[peak - 1].f), x1 = std::log10(c[peak].f), x2 = std::log10(c[peak + 1].f);
  const double y0 = c[peak - 1].epsImag, y1 = c[peak].epsImag, y2 = c[peak + 1].epsImag;
  // Vertex of the parabola through the three points (divided differences).
  if (!(x0 < x1 && x1 < x2)) return c[peak].f;
  const double d01 = (y1 - y0) / (x1 - x0), d12 = (y2 - y1) / (x2 - x1);
  const double curvature = (d12 - d01) / (x2 - x0);
  if (!(curvature < 0.0)) return c[peak].f;
  // y = y0 + d01 (x - x0) + curvature (x - x0)(x - x1): its slope is 0 here.
  const double vertex = (x0 + x1) / 2.0 - d01 / (2.0 * curvature);
  const double clamped = std::clamp(vertex, x0, x2);
  return std::pow(10.0, clamped);
}

}  // namespace kvt
