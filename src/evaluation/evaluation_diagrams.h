// The two diagrams of an evaluation in the graphics mode: the reading-off
// diagram of the measured points and the comparison with the model points.
// Each enters the graphics mode and leaves it again: it returns on a cleared
// text screen with the whole screen as text window and the cursor at (1, 1).
#pragma once

#include "diagram/plot_buffer.h"
#include "diagram/plot_series.h"
#include "evaluation/hn_types.h"
#include "platform/platform.h"
#include "program_state.h"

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
// range on each side; a range of zero is widened by 1 on each side instead.
ValueWindow FormValueWindow(const ValueExtremes& extremes);

// X := eps', Y := eps'' of the 20 rows, as 32-bit floats.
void FillPlotBuffer(PlotBuffer& buffer, const MaterialPoints& rows);
void FillPlotBuffer(PlotBuffer& buffer, const ModelCurve& curve);

// The measured points of material k with "Stiskni klávesu", until a key is
// pressed (the key stays unread). Without a VGA: GraphicsAvailable := false
// and an error box in the text mode instead.
void ShowReadingDiagram(ProgramState& state, Platform& platform, int k);

// Measured and model points of material k with alpha, beta and the question
// "O.K. ? [A/N]"; the answer is in FitAccepted.
void ShowComparisonDiagram(ProgramState& state, Platform& platform, int k);

}  // namespace kvt
