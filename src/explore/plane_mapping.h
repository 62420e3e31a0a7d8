// The complex plane at equal scales: one unit of eps' as long on screen as
// one unit of eps'', for a frame rectangle and the values that must be in view.
#pragma once

#include "diagram/axis_plan.h"
#include "diagram/plot_series.h"

namespace kvt {

// The smallest and largest values that must lie inside the frame.
struct PlaneExtent {
  double xMin = 0.0, xMax = 1.0, yMin = 0.0, yMax = 1.0;
};

// The frame's values so that both axes have the same pixels per unit: the
// extent, widened by `margin` of its larger span on each side, is centred in
// the direction that has room to spare. A span of zero counts as 1.
PlotFrame FitEqualScale(const PlaneExtent& extent, int left, int top, int right, int bottom, double margin);

// Pixels per unit along x and along y (positive; y grows up the screen).
double PixelsPerUnitX(const PlotFrame& frame);
double PixelsPerUnitY(const PlotFrame& frame);

// The unrounded screen position of a value (for values far off screen too).
double ScreenXOf(const PlotFrame& frame, double v);
double ScreenYOf(const PlotFrame& frame, double v);

}  // namespace kvt
