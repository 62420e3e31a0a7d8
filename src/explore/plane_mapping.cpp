/*
 * Chooses the range of values a frame shows so that both axes share one scale, and converts values
 * to unrounded pixel positions. The conversions divide by the frame's value spans, so these must
 * not be zero.
 */
#include "explore/plane_mapping.h"

#include <algorithm>

namespace kvt {

PlotFrame FitEqualScale(const PlaneExtent& extent, int left, int top, int right, int bottom, double margin) {
  double xSpan = extent.xMax - extent.xMin;
  double ySpan = extent.yMax - extent.yMin;
  // The negated test also replaces a reversed or NaN span.
  if (!(xSpan > 0.0)) xSpan = 1.0;
  if (!(ySpan > 0.0)) ySpan = 1.0;
  const double pad = margin * std::max(xSpan, ySpan);
  xSpan += 2.0 * pad;
  ySpan += 2.0 * pad;
  const double width = right - left;
  const double height = bottom - top;
  // The tighter direction sets the scale: 10 by 10 units in 200 by 100 pixels without margin get
  // 10 pixels per unit, and x then shows 20 units.
  const double pixelsPerUnit = std::min(width / xSpan, height / ySpan);
  const double xCentre = (extent.xMin + extent.xMax) / 2.0;
  const double yCentre = (extent.yMin + extent.yMax) / 2.0;
  const double halfWidth = width / pixelsPerUnit / 2.0;
  const double halfHeight = height / pixelsPerUnit / 2.0;
  PlotFrame frame;
  frame.values.xLeft = xCentre - halfWidth;
  frame.values.xRight = xCentre + halfWidth;
  frame.values.yBottom = yCentre - halfHeight;
  frame.values.yTop = yCentre + halfHeight;
  frame.left = left;
  frame.right = right;
  frame.bottom = bottom;
  frame.top = top;
  return frame;
}

double PixelsPerUnitX(const PlotFrame& f) { return (f.right - f.left) / (f.values.xRight - f.values.xLeft); }
double PixelsPerUnitY(const PlotFrame& f) { return (f.bottom - f.top) / (f.values.yTop - f.values.yBottom); }

double ScreenXOf(const PlotFrame& f, double v) {
  return (v - f.values.xLeft) / (f.values.xRight - f.values.xLeft) * (f.right - f.left) + f.left;
}
double ScreenYOf(const PlotFrame& f, double v) {
  // Pixels grow downwards, so top - bottom is negative and larger values land higher.
  return (v - f.values.yBottom) / (f.values.yTop - f.values.yBottom) * (f.top - f.bottom) + f.bottom;
}

}  // namespace kvt
