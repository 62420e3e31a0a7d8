/*
 * Maps a series of points into a frame and draws it. MakePlotContext starts with all points,
 * FindVisibleRange narrows lo..hi to those in the window, and PlotSeries draws from the result.
 * PointX ignores that range, but PointY holds its smoothing within it, so narrowing can change the
 * smoothed values near the ends.
 */
#include "diagram/plot_series.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace kvt {

PlotContext MakePlotContext(const PlotBuffer& buffer, const PlotFrame& frame, int count) {
  PlotContext plot;
  // Only the address is kept, so the buffer must outlive the context.
  plot.buffer = &buffer;
  plot.frame = frame;
  plot.count = std::clamp(count, 1, kPlotBufferCapacity);
  plot.lo = 1;
  plot.hi = plot.count;
  return plot;
}

int PlotMapX(const PlotContext& plot, double v) {
  const ValueWindow& w = plot.frame.values;
  // The scale factor is formed first, whereas AxisMapX divides by the range first; sharing one
  // formula could shift a point that falls on a half pixel.
  return ScreenCoordinate((v - w.xLeft) *
                              (static_cast<double>(plot.frame.right - plot.frame.left) / (w.xRight - w.xLeft)) +
                          plot.frame.left);
}

int PlotMapY(const PlotContext& plot, double v) {
  const ValueWindow& w = plot.frame.values;
  return ScreenCoordinate((v - w.yBottom) *
                              (static_cast<double>(plot.frame.top - plot.frame.bottom) / (w.yTop - w.yBottom)) +
                          plot.frame.bottom);
}

double PointX(const PlotContext& plot, int i) {
  const auto& x = plot.buffer->X;
  if (1 <= i && i <= plot.count) return x[i];
  if (plot.count == 1) return x[1];
  // Beyond the data the points continue at the mean spacing: with X from 2 to 10 in 5 points,
  // index 0 gives 0 and index 6 gives 12.
  return x[1] + static_cast<double>(i - 1) * (static_cast<double>(x[plot.count]) - x[1]) / (plot.count - 1);
}

// Mean of 2h + 1 neighbours, where the end point is repeated past the end. With smoothing 3 and lo
// = 1, point 1 is (Y1 + Y1 + Y2) / 3; smoothing 0 or 1 returns Y itself.
double PointY(const PlotContext& plot, int i) {
  const int h = plot.settings.smoothing / 2;
  double sum = 0.0;
  for (int j = i - h; j <= i + h; ++j) {
    int k = j;
    if (k > plot.hi) k = plot.hi;
    if (k < plot.lo) k = plot.lo;
    if (k <= 1) k = 1;
    if (k >= plot.count) k = plot.count;
    sum += plot.buffer->Y[k];
  }
  return sum / (2 * h + 1);
}

void FindVisibleRange(PlotContext& plot, double xMin, double xMax) {
  const double a = PointX(plot, plot.lo);
  const double b = PointX(plot, plot.hi);
  if (!(b - a != 0.0)) {  // no slope to estimate from
    plot.lo = 1;
    plot.hi = plot.count;
    return;
  }
  const ValueWindow& w = plot.frame.values;
  const bool rising = (b - a) / (w.xRight - w.xLeft) > 0.0;
  const int lo = plot.lo, hi = plot.hi;
  // Guesses an index as if X were evenly spaced; the loops below correct it. For X = 1 to 10 and a
  // window of 3.2 to 6.2 the guesses, widened by one, are 2 and 7, and the result is 4 to 6.
  const auto estimate = [&](double v) { return lo + ScreenCoordinate((v - a) / (b - a) * (hi - lo)); };
  int i1 = rising ? estimate(w.xLeft) - 1 : estimate(w.xRight) - 1;
  int i2 = rising ? estimate(w.xRight) + 1 : estimate(w.xLeft) + 1;

  bool lowFixed = false, highFixed = false;
  if (i1 < 1) {
    plot.lo = 1;
    lowFixed = true;
  }
  if (i1 > plot.count) {
    plot.lo = plot.count;
    lowFixed = true;
  }
  if (i2 > plot.count) {
    plot.hi = plot.count;
    highFixed = true;
  }
  if (i2 < 1) {
    plot.hi = 1;
    highFixed = true;
  }

  const auto inside = [&](int i) {
    const double x = PointX(plot, i);
    return xMin < x && x < xMax;
  };
  // A point exactly on a limit is neither inside nor outside, so widening stops at it and
  // narrowing keeps it.
  const auto outside = [&](int i) {
    const double x = PointX(plot, i);
    return x > xMax || x < xMin;
  };
  if (!lowFixed) {
    while (inside(i1) && i1 < i2 && i1 >= 2) --i1;
  }
  if (!highFixed) {
    while (inside(i2) && i1 < i2 && i2 <= plot.count - 1) ++i2;
  }
  if (!lowFixed) {
    while (outside(i1) && i1 < i2) ++i1;
    plot.lo = i1;
  }
  if (!highFixed) {
    while (outside(i2) && i1 < i2) --i2;
    plot.hi = i2;
  }
}

void PlotSeries(GraphicsDevice& graphics, const PlotContext& plot, bool drawMarkers, int step) {
  graphics.SetLineMode(LineMode::Copy);
  ForEachSeriesPoint(plot, drawMarkers, step, [&](const SeriesPoint& p) {
    // A hidden point still moves the pen, so that a line to the next point starts from it.
    if (p.startsRun || !p.visible) graphics.MovePen(p.x, p.y);
    if (p.lineTo) graphics.DrawLineTo(p.x, p.y);
    if (p.marker) graphics.DrawCircle(p.x, p.y, 1);
  });
  // Set even when nothing was drawn, since the overlay's legend lines rely on this mode.
  graphics.SetLineMode(LineMode::Xor);
}

}  // namespace kvt
