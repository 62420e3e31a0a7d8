// Draws a Figure with cairo onto any surface: the same strokes for PNG, SVG
// and PDF. The font is DejaVu Sans through fontconfig (another sans-serif
// where it is missing), its metrics unhinted so that every surface lays the
// text out alike.
#pragma once

#include <cairo.h>

#include <vector>

#include "plot/axis_ticks.h"
#include "plot/figure.h"

namespace kvt {

// Where a panel lies on the page (points) and the ranges its axes show, an
// equal-aspect panel's already widened so that a unit is as long both ways.
struct PanelPlacement {
  double left = 0, top = 0, right = 0, bottom = 0;
  PlotRange x, y;
  bool xNumbers = true;  // the x axis's numbers and label under this panel
  double yLabelX = 0;    // where the y label stands
};

// The panels' places; `cr` measures the tick numbers for the left margin.
std::vector<PanelPlacement> PlaceFigurePanels(cairo_t* cr, const Figure& figure);

// Draws `figure` into [0, width] x [0, height] of the context's user space,
// the paper white.
void DrawFigure(cairo_t* cr, const Figure& figure);

}  // namespace kvt
