// A scientific figure as data: panels stacked top to bottom, each with two
// axes and its series (markers, lines, error bars), drawn by DrawFigure and
// written by WriteFigureFile. Sizes are in points (1/72 in).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kvt {

enum class PlotScale { Linear, Logarithmic };

struct FigureAxis {
  std::string label;  // UTF-8, with its unit: "f (Hz)", "ε′", "τ (s)"
  PlotScale scale = PlotScale::Linear;
  // The range; unset ends follow the data with a small margin.
  std::optional<double> low, high;
  bool includeZero = false;  // the range reaches 0 (a residual panel's zero line stays in view)
  friend bool operator==(const FigureAxis&, const FigureAxis&) = default;
};

inline FigureAxis LinearAxis(std::string label) { return {std::move(label), PlotScale::Linear, {}, {}, false}; }
inline FigureAxis LogAxis(std::string label) { return {std::move(label), PlotScale::Logarithmic, {}, {}, false}; }
inline FigureAxis AxisOf(std::string label, bool logarithmic) {
  return logarithmic ? LogAxis(std::move(label)) : LinearAxis(std::move(label));
}

enum class MarkerShape { None, Circle, Square, TriangleUp, Diamond, TriangleDown, Cross };

struct SeriesStyle {
  std::uint32_t colour = 0x000000;  // 0xRRGGBB
  MarkerShape marker = MarkerShape::None;
  bool filled = true;      // a marker filled, or only its outline
  double lineWidth = 0.0;  // 0: no line joining the points
  bool dashed = false;
  friend bool operator==(const SeriesStyle&, const SeriesStyle&) = default;
};

struct FigureSeries {
  std::string name;  // in the legend; empty: not in it
  std::vector<double> x, y;
  std::vector<double> yError;  // empty, or one symmetric standard error per point (0: none)
  SeriesStyle style;
  friend bool operator==(const FigureSeries&, const FigureSeries&) = default;
};

struct FigurePanel {
  FigureAxis x, y;
  std::vector<FigureSeries> series;  // drawn in this order, the later over the earlier
  double height = 1.0;               // share of the figure's height among the panels
  bool equalAspect = false;          // one unit as long across as up (the complex plane)
  std::optional<double> referenceY;  // a thin line across at this value (0 under residuals)
  bool legend = true;                // the named series in a box in the emptiest corner
  friend bool operator==(const FigurePanel&, const FigurePanel&) = default;
};

// A colour scale beside the panels: what the colours of the series mean.
struct ColourScale {
  std::string label;
  double low = 0.0, high = 1.0;
  std::vector<std::uint32_t> colours;  // from low to high, evenly spaced
  friend bool operator==(const ColourScale&, const ColourScale&) = default;
};

struct Figure {
  std::string title;  // UTF-8; empty: none
  double width = 640.0, height = 480.0;
  std::vector<FigurePanel> panels;
  // The panels share the x axis: its numbers and label only under the lowest.
  bool sharedX = false;
  std::optional<ColourScale> colourScale;
  friend bool operator==(const Figure&, const Figure&) = default;
};

}  // namespace kvt
