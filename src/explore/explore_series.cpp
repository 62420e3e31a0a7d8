/*
 * Converts values to pixels and draws series of points cut at the frame. DrawPointSeries walks the
 * points in order, remembers the last one drawn, and has ClipToFrame cut each joining segment
 * before it is drawn.
 */
#include "explore/explore_series.h"

#include <algorithm>
#include <cmath>

#include "explore/plane_mapping.h"

namespace kvt {

int PixelX(const PlotFrame& f, double v) { return ScreenCoordinate(ScreenXOf(f, v)); }
int PixelY(const PlotFrame& f, double v) { return ScreenCoordinate(ScreenYOf(f, v)); }

std::optional<PixelLine> ClipToFrame(double x0, double y0, double x1, double y1, const PlotFrame& f) {
  // Liang-Barsky against the inside of the frame line.
  const double xMin = f.left + 1, xMax = f.right - 1, yMin = f.top + 1, yMax = f.bottom - 1;
  double t0 = 0.0, t1 = 1.0;
  const double dx = x1 - x0, dy = y1 - y0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - xMin, xMax - x0, y0 - yMin, yMax - y0};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return std::nullopt;
      continue;
    }
    // The parameter at which the segment crosses this edge. Negative p means entering, which
    // raises t0; positive p means leaving, which lowers t1. From x = -9 to 11 with xMin = 1, r =
    // -10 / -20 = 0.5, and the visible part starts at x = 1.
    const double r = q[i] / p[i];
    if (p[i] < 0.0) {
      t0 = std::max(t0, r);
    } else {
      t1 = std::min(t1, r);
    }
    if (t0 > t1) return std::nullopt;
  }
  return PixelLine{ScreenCoordinate(x0 + t0 * dx), ScreenCoordinate(y0 + t0 * dy), ScreenCoordinate(x0 + t1 * dx),
                   ScreenCoordinate(y0 + t1 * dy)};
}

void DrawPointSeries(GraphicsDevice& g, const PlotFrame& f, std::span<const std::pair<double, double>> points,
                     bool markers, bool joined) {
  g.SetLineMode(LineMode::Copy);
  bool inRun = false;
  double lastX = 0.0, lastY = 0.0;
  int lastPixelX = 0, lastPixelY = 0;
  for (const auto& [vx, vy] : points) {
    if (!std::isfinite(vx) || !std::isfinite(vy)) {
      inRun = false;
      continue;
    }
    // Far off screen the positions are held where clipping still works.
    const double x = std::clamp(ScreenXOf(f, vx), -1e7, 1e7), y = std::clamp(ScreenYOf(f, vy), -1e7, 1e7);
    const int px = ScreenCoordinate(x), py = ScreenCoordinate(y);
    // The remembered position is not moved on a skip, so the next segment starts from the first
    // point on this pixel.
    if (inRun && px == lastPixelX && py == lastPixelY) continue;
    if (inRun && joined) {
      if (const auto line = ClipToFrame(lastX, lastY, x, y, f)) g.DrawLine(line->x1, line->y1, line->x2, line->y2);
    }
    if (markers && f.left < px && px < f.right && f.top < py && py < f.bottom) g.DrawCircle(px, py, 1);
    inRun = true;
    lastX = x;
    lastY = y;
    lastPixelX = px;
    lastPixelY = py;
  }
}

}  // namespace kvt
