// The values a diagram shows: the extremes of its points, the window around
// them, and the plot buffer filled from rows or model points.
#pragma once

#include "diagram/plot_buffer.h"
#include "diagram/plot_series.h"
#include "model/material.h"
#include "relaxation/hn_types.h"

namespace kvt {

// The smallest and largest eps' (x) and eps'' (y) of the points shown.
struct ValueExtremes {
  double xMin = 0.0, xMax = 0.0, yMin = 0.0, yMax = 0.0;
};

// Extremes of the buffer's entries 1..count, each starting from the first
// point and replaced only by a strictly smaller or larger value.
ValueExtremes ExtremesOf(const PlotBuffer& buffer, int count);

// The extremes widened by those of the model points (strictly beyond only).
ValueExtremes WidenedByModel(ValueExtremes extremes, const ModelCurve& curve);

// The window: 1/20 of the eps'' range added above and below, 1/40 of the eps'
// range on each side; a range of zero is widened by 1 on each side instead,
// or by 2^-20 of the value where 1 would vanish in its last digits.
ValueWindow FormValueWindow(const ValueExtremes& extremes);

// X := eps', Y := eps'' of the 20 rows, as 32-bit floats.
void FillPlotBuffer(PlotBuffer& buffer, const MaterialPoints& rows);
void FillPlotBuffer(PlotBuffer& buffer, const ModelCurve& curve);

}  // namespace kvt
