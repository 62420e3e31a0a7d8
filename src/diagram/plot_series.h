// A series of (eps', eps'') points inside the diagram frame: the mapping of
// values to pixels, the narrowing to the points whose x lies in the window,
// and the polyline with a small circle at each point strictly inside the frame.
#pragma once

#include "diagram/plot_buffer.h"
#include "diagram/plot_frame.h"
#include "platform/graphics_device.h"

namespace kvt {

// Fixed in this system: connected points with markers, every point, no smoothing.
struct PlotSettings {
  bool connect = true;
  bool markers = true;
  int step = 1;
  int smoothing = 1;
};

// What the series procedures read of the running diagram call.
struct PlotContext {
  const PlotBuffer* buffer = nullptr;
  PlotFrame frame;
  int count = 1;  // points 1..count of the buffer are read
  int lo = 1, hi = 1;
  PlotSettings settings;
};

// The context of one series: lo = 1, hi = count; count is held within the
// buffer's 1..kPlotBufferCapacity.
PlotContext MakePlotContext(const PlotBuffer& buffer, const PlotFrame& frame, int count);

// round((v - xLeft) * ((right - left) / (xRight - xLeft)) + left) as a
// ScreenCoordinate.
int PlotMapX(const PlotContext& plot, double v);
// round((v - yBottom) * ((top - bottom) / (yTop - yBottom)) + bottom).
int PlotMapY(const PlotContext& plot, double v);

// X[i] for 1 <= i <= count; beyond, the line through the first and the last
// point continued: X[1] + (i - 1) (X[count] - X[1]) / (count - 1); X[1] when
// count = 1.
double PointX(const PlotContext& plot, int i);

// The mean of Y over i - h .. i + h (h = smoothing div 2), each index brought
// into lo..hi and then into 1..count. With smoothing 1 simply Y[i].
double PointY(const PlotContext& plot, int i);

// Narrows lo..hi to the points with xMin <= x <= xMax, starting from estimates
// one beyond each end and growing or shrinking them point by point. When all
// points lie strictly inside, lo = 1 and hi = count. When the x values at the
// two ends of the range are equal the estimate has no slope: lo = 1, hi = count.
void FindVisibleRange(PlotContext& plot, double xMin, double xMax);

// One point of the series as PlotSeries treats it.
struct SeriesPoint {
  int index = 0;
  int x = 0, y = 0;
  bool visible = false;    // strictly inside the frame
  bool startsRun = false;  // the first point of a run: the pen moves there
  bool lineTo = false;     // a line from the previous point of its run
  bool marker = false;     // a circle of radius 1
};

// Visits the points lo, lo + step, ... while not past hi (lo always): a point
// on or outside the frame line is not visible and ends its run; the first
// point of a run gets no line into it.
template <typename Visit>
void ForEachSeriesPoint(const PlotContext& plot, bool drawMarkers, int step, Visit visit) {
  if (step < 1) step = 1;
  int runStart = plot.lo;
  int i = plot.lo;
  do {
    SeriesPoint p;
    p.index = i;
    p.x = PlotMapX(plot, PointX(plot, i));
    p.y = PlotMapY(plot, PointY(plot, i));
    p.visible = plot.frame.left < p.x && p.x < plot.frame.right && plot.frame.top < p.y && p.y < plot.frame.bottom;
    if (!p.visible) runStart = i + 1;
    p.startsRun = i == runStart;
    p.lineTo = p.visible && !p.startsRun && plot.settings.connect;
    p.marker = p.visible && drawMarkers;
    visit(p);
    i += step;
  } while (i <= plot.hi);
}

// Draws the series in the current colour, in copy mode, and leaves the line
// mode at exclusive-or and the pen at the last point visited.
void PlotSeries(GraphicsDevice& graphics, const PlotContext& plot, bool drawMarkers, int step);

}  // namespace kvt
