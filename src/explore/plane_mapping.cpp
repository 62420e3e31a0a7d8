#include "explore/plane_mapping.h"

#include <algorithm>

namespace kvt {

AxisFrame FitEqualScale(const PlaneExtent& extent, int left, int top, int right, int bottom, double margin) {
  double xSpan = extent.xMax - extent.xMin;
  double ySpan = extent.yMax - extent.yMin;
  if (!(xSpan > 0.0)) xSpan = 1.0;
  if (!(ySpan > 0.0)) ySpan = 1.0;
  const double pad = margin * std::max(xSpan, ySpan);
  xSpan += 2.0 * pad;
  ySpan += 2.0 * pad;
  const double width = right - left;
  const double height = bottom - top;
  const double pixelsPerUnit = std::min(width / xSpan, height / ySpan);
  const double xCentre = (extent.xMin + extent.xMax) / 2.0;
  const double yCentre = (extent.yMin + extent.yMax) / 2.0;
  const double halfWidth = width / pixelsPerUnit / 2.0;
  const double halfHeight = height / pixelsPerUnit / 2.0;
  AxisFrame frame;
  frame.x1 = xCentre - halfWidth;
  frame.x2 = xCentre + halfWidth;
  frame.y1 = yCentre - halfHeight;
  frame.y2 = yCentre + halfHeight;
  frame.left = left;
  frame.right = right;
  frame.bottom = bottom;
  frame.top = top;
  return frame;
}

double PixelsPerUnitX(const AxisFrame& f) { return (f.right - f.left) / (f.x2 - f.x1); }
double PixelsPerUnitY(const AxisFrame& f) { return (f.bottom - f.top) / (f.y2 - f.y1); }

double ScreenXOf(const AxisFrame& f, double v) { return (v - f.x1) / (f.x2 - f.x1) * (f.right - f.left) + f.left; }
double ScreenYOf(const AxisFrame& f, double v) { return (v - f.y1) / (f.y2 - f.y1) * (f.top - f.bottom) + f.bottom; }

ValueWindow WindowOf(const AxisFrame& f) { return {f.x1, f.x2, f.y1, f.y2}; }
PlotFrame PlotFrameOf(const AxisFrame& f) { return {f.left, f.top, f.right, f.bottom}; }

}  // namespace kvt
