#include "diagram/diagram_screen.h"

#include <algorithm>

#include "diagram/axis_drawing.h"
#include "diagram/diagram_layout.h"
#include "model/charset.h"
#include "model/fixed_point.h"

namespace kvt {

namespace {

using namespace diagram_layout;

// The frame of the diagram showing `window`.
PlotFrame FrameOf(const ValueWindow& window) { return {window, kFrameLeft, kFrameTop, kFrameRight, kFrameBottom}; }

// Both layers set up the series alike and narrow it to the window.
PlotContext SeriesOf(const PlotBuffer& buffer, const ValueWindow& window, int count) {
  PlotContext plot = MakePlotContext(buffer, FrameOf(window), count);
  FindVisibleRange(plot, std::min(window.xLeft, window.xRight), std::max(window.xLeft, window.xRight));
  return plot;
}

}  // namespace

int DiagramTitleX(std::string_view name) { return kTitleCentreX - kTitleHalfCharWidth * static_cast<int>(name.size()); }

// Rounded as the closing box and the data file round, so one value reads alike everywhere.
std::string ParameterText(std::string_view caption, double value) {
  return std::string(caption) + FormatFixed(value, kParameterDecimals);
}

void DrawBaseLayer(GraphicsDevice& graphics, const PlotBuffer& buffer, const ValueWindow& window, int count,
                   std::string_view name) {
  const PlotContext plot = SeriesOf(buffer, window, count);

  graphics.SetDrawColor(kTitleColour);
  graphics.SelectFont(GraphicsDevice::kTrip, TextDirection::Horizontal, kTitleFontSize);
  graphics.DrawText(DiagramTitleX(name), kTitleY, name);

  graphics.SetDrawColor(kFrameColour);
  graphics.DrawRectangle(kFrameLeft, kFrameTop, kFrameRight, kFrameBottom);
  DrawAxes(graphics, FrameOf(window), "ε'"_cp, "ε\""_cp);

  graphics.SetDrawColor(kMeasuredColour);
  PlotSeries(graphics, plot, plot.settings.markers, plot.settings.step);
}

void DrawOverlayLayer(GraphicsDevice& graphics, const PlotBuffer& buffer, const ValueWindow& window, int count,
                      const HnParameters& parameters) {
  const PlotContext plot = SeriesOf(buffer, window, count);

  graphics.SetDrawColor(kParameterColour);
  graphics.DrawText(kParameterX, kAlphaY, ParameterText("Alfa = ", parameters.alpha));
  graphics.DrawText(kParameterX, kBetaY, ParameterText("Beta = ", parameters.beta));

  graphics.SetDrawColor(kComputedColour);
  PlotSeries(graphics, plot, plot.settings.markers, plot.settings.step);

  graphics.SetDrawColor(kFrameColour);
  graphics.DrawText(kComputedLegendX, kLegendTextY, "vypoctene hodnoty");
  graphics.DrawText(kMeasuredLegendX, kLegendTextY, "namerene hodnoty");

  // In the exclusive-or mode PlotSeries leaves; on the black below the frame
  // the segments show in their own colours.
  graphics.SetDrawColor(kMeasuredColour);
  graphics.DrawLine(kMeasuredSegmentX1, kLegendSegmentY, kMeasuredSegmentX2, kLegendSegmentY);
  graphics.SetDrawColor(kComputedColour);
  graphics.DrawLine(kComputedSegmentX1, kLegendSegmentY, kComputedSegmentX2, kLegendSegmentY);
}

void DrawFitQuestion(GraphicsDevice& graphics) { graphics.DrawText(kPromptX, kPromptY, "O.K. ? [A/N]"); }

}  // namespace kvt
