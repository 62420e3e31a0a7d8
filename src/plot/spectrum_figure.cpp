/*
 * Builds Figure descriptions of one spectrum: against frequency, in the complex plane, with the
 * derivative loss, and for the Kramers–Kronig test. Each function chooses its axes from the
 * values, turns rows and curves into series with the shared helpers, and adds the series to
 * panels. Their order matters: lines go in before the markers meant to lie over them. Names are
 * given once where a series or pair recurs, so that the legend need not repeat them.
 */
#include "plot/spectrum_figure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "model/number_text.h"
#include "plot/palette.h"

namespace kvt {

namespace {

constexpr std::uint32_t kModelColour = kDistinctColours[0], kLeftOutColour = kGreyColour;
constexpr std::uint32_t kRealColour = kDistinctColours[0], kImagColour = kDistinctColours[1];

std::string Short(double v) { return SignificantNumber(v, 3); }

FigureAxis FrequencyAxis() { return LogAxis("f (Hz)"); }

// A panel of differences against f about a zero line, under the panels it
// compares; `height` is its share of theirs.
FigurePanel DifferencePanel(const std::string& title, double height) {
  FigurePanel panel;
  panel.x = FrequencyAxis();
  panel.y = LinearAxis(title);
  panel.y.includeZero = true;
  panel.referenceY = 0.0;
  panel.height = height;
  return panel;
}

// Frequency goes to x whichever part is asked for; ComplexPlaneFigure replaces both coordinates
// afterwards.
FigureSeries Markers(std::string name, const std::vector<MeasurementPoint>& rows, bool real, SeriesStyle style) {
  FigureSeries s{std::move(name), {}, {}, {}, style};
  for (const MeasurementPoint& p : rows) {
    s.x.push_back(p.f);
    s.y.push_back(real ? p.epsReal : p.epsImag);
  }
  return s;
}

FigureSeries Curve(const SpectrumCurve& c, bool real, SeriesStyle style) {
  return {c.name, c.f, real ? c.epsReal : c.epsImag, {}, style};
}

SeriesStyle Measured() { return {kInkColour, MarkerShape::Circle, true, 0.0, false}; }
SeriesStyle LeftOut() { return {kLeftOutColour, MarkerShape::Circle, false, 0.0, false}; }
// The first model has entry 0 of the distinct colours and the later ones start at entry 2: model 1
// takes entry 2, model 2 entry 3. Entry 1 is passed over until the list wraps.
SeriesStyle ModelLine(std::size_t i) {
  return {i == 0 ? kModelColour : DistinctColour(i + 1), MarkerShape::None, true, 1.6, i > 0};
}
// Starting at entry 2 keeps the first model's colour away from the parts until the sixth, where
// index 7 wraps to entry 0.
SeriesStyle PartLine(std::size_t i) { return {DistinctColour(i + 2), MarkerShape::None, true, 1.0, true}; }

// True for no rows at all, so a caller that needs data must test for it separately. A NaN makes it
// false.
bool AllPositive(const std::vector<MeasurementPoint>& rows, bool real) {
  return std::all_of(rows.begin(), rows.end(),
                     [&](const MeasurementPoint& p) { return (real ? p.epsReal : p.epsImag) > 0.0; });
}

}  // namespace

Figure SpectrumFigure(const SpectrumFigureData& data) {
  Figure figure;
  figure.title = data.title;
  figure.width = 600.0;
  figure.height = data.residuals.empty() ? 560.0 : 660.0;
  figure.sharedX = true;
  // Axis choice and ranges look at fitted and left-out rows together, so that leaving a point out
  // does not push it off the panel.
  std::vector<MeasurementPoint> all = data.fitted;
  all.insert(all.end(), data.leftOut.begin(), data.leftOut.end());
  double realLow = 0.0, realHigh = 0.0;
  for (std::size_t i = 0; i < all.size(); ++i) {
    realLow = i == 0 ? all[i].epsReal : std::min(realLow, all[i].epsReal);
    realHigh = i == 0 ? all[i].epsReal : std::max(realHigh, all[i].epsReal);
  }
  // ε′ goes logarithmic when it spans more than a factor of 100: 2 to 80 stays linear, 2 to 500
  // does not. Testing realLow first keeps zero out of the division, and with no rows both ends are
  // 0 and the axis is linear.
  const bool realLog = realLow > 0.0 && realHigh / realLow > 100.0;
  // ε″ needs no such spread, just rows that are all above zero; AllPositive alone would accept an
  // empty set.
  const bool imagLog = !all.empty() && AllPositive(all, false);

  // ε′ first, then ε″: the same steps run twice, with `real` choosing the values, the axis and
  // whether names are kept.
  for (bool real : {true, false}) {
    FigurePanel panel;
    panel.x = FrequencyAxis();
    panel.y = AxisOf(real ? "ε′" : "ε″", real ? realLog : imagLog);
    // The panel's range follows the measured rows and the whole fit; a part beyond them is cut at the edge.
    std::vector<double> span;
    for (const MeasurementPoint& p : all) span.push_back(real ? p.epsReal : p.epsImag);
    double low = 0.0, high = 0.0;
    if (!span.empty()) {
      low = *std::min_element(span.begin(), span.end());
      high = *std::max_element(span.begin(), span.end());
    }
    if (!data.models.empty()) {
      // Of the models, the first alone widens the range. Non-finite values are passed over, and so
      // are those at or below zero on a logarithmic axis, where one of them would pull `low` out
      // of the positive range that the next step needs.
      for (double v : real ? data.models.front().epsReal : data.models.front().epsImag) {
        if (std::isfinite(v) && (!(panel.y.scale == PlotScale::Logarithmic) || v > 0.0)) {
          low = std::min(low, v);
          high = std::max(high, v);
        }
      }
    }
    // The margin is 4 % of the axis length at each end, measured as the axis is. Logarithmic, 1 to
    // 100 gets the factor 100^0.04 ≈ 1.2 and becomes about 0.83 to 120; linear, 0 to 50 becomes −2
    // to 52. Linear values that are all equal set no range here.
    if (panel.y.scale == PlotScale::Logarithmic && low > 0.0) {
      panel.y.low = low / std::pow(high / low, 0.04);
      panel.y.high = high * std::pow(high / low, 0.04);
    } else if (high > low) {
      panel.y.low = low - 0.04 * (high - low);
      panel.y.high = high + 0.04 * (high - low);
    }
    // Parts, then models, then measured rows, so that the points end up over the lines.
    for (std::size_t i = 0; i < data.parts.size(); ++i) {
      panel.series.push_back(Curve(data.parts[i], real, PartLine(i)));
      // The ε′ panel already carries this name; a second one would repeat the entry.
      if (!real) panel.series.back().name.clear();
    }
    for (std::size_t i = 0; i < data.models.size(); ++i) {
      panel.series.push_back(Curve(data.models[i], real, ModelLine(i)));
      if (!real) panel.series.back().name.clear();
    }
    panel.series.push_back(Markers(real ? "measured" : "", data.fitted, real, Measured()));
    if (!data.leftOut.empty())
      panel.series.push_back(Markers(real ? "left out of the fit" : "", data.leftOut, real, LeftOut()));
    figure.panels.push_back(std::move(panel));
  }
  if (!data.residuals.empty()) {
    FigurePanel panel = DifferencePanel("measured − fit", 0.5);
    // The residual rows hold differences in epsReal and epsImag, so Markers plots them like
    // measured values. Both parts share this panel and are told apart by colour and shape.
    panel.series.push_back(Markers("Δε′", data.residuals, true, {kRealColour, MarkerShape::Circle, true, 0.0, false}));
    panel.series.push_back(
        Markers("Δε″", data.residuals, false, {kImagColour, MarkerShape::Square, false, 0.0, false}));
    figure.panels.push_back(std::move(panel));
  }
  return figure;
}

Figure ComplexPlaneFigure(const SpectrumFigureData& data) {
  Figure figure;
  figure.title = data.title;
  figure.width = 600.0;
  figure.height = 420.0;
  FigurePanel panel;
  panel.x = LinearAxis("ε′");
  panel.y = LinearAxis("ε″");
  panel.y.includeZero = true;
  // A unit must be equally long on both axes, or the semicircle of a Debye relaxation would be
  // drawn as an ellipse.
  panel.equalAspect = true;
  panel.referenceY = 0.0;
  for (std::size_t i = 0; i < data.models.size(); ++i) {
    FigureSeries s{data.models[i].name, data.models[i].epsReal, data.models[i].epsImag, {}, ModelLine(i)};
    panel.series.push_back(std::move(s));
  }
  FigureSeries measured = Markers("measured", data.fitted, true, Measured());
  // Markers has put the frequency in x. Both coordinates are overwritten, so a row with ε′ = 12
  // and ε″ = 3 lands at (12, 3) and the frequency no longer shows.
  for (std::size_t i = 0; i < data.fitted.size(); ++i)
    measured.x[i] = data.fitted[i].epsReal, measured.y[i] = data.fitted[i].epsImag;
  panel.series.push_back(std::move(measured));
  if (!data.leftOut.empty()) {
    FigureSeries left = Markers("left out of the fit", data.leftOut, true, LeftOut());
    // The same replacement as for the fitted rows; without it these points would stand at their
    // frequencies on the ε′ axis.
    for (std::size_t i = 0; i < data.leftOut.size(); ++i)
      left.x[i] = data.leftOut[i].epsReal, left.y[i] = data.leftOut[i].epsImag;
    panel.series.push_back(std::move(left));
  }
  figure.panels.push_back(std::move(panel));
  return figure;
}

// derivedLoss is matched to `rows` by index, its frequencies being taken from them.
Figure DerivativeFigure(const std::string& title, const std::vector<MeasurementPoint>& rows,
                        const std::vector<double>& derivedLoss) {
  Figure figure;
  figure.title = title;
  figure.width = 600.0;
  figure.height = 420.0;
  FigurePanel panel;
  panel.x = FrequencyAxis();
  // Both series share the axis, so one value at or below zero, or a NaN, in either makes it
  // linear. This is decided before the padding further down, whose NaNs would otherwise rule out
  // the logarithmic axis.
  const bool positive =
      AllPositive(rows, false) && std::all_of(derivedLoss.begin(), derivedLoss.end(), [](double v) { return v > 0.0; });
  panel.y = AxisOf("ε″", positive);
  panel.series.push_back(Markers("ε″ measured", rows, false, Measured()));
  FigureSeries derived{"ε″ without conduction, −(π/2) dε′/d ln f",
                       {},
                       derivedLoss,
                       {},
                       {kDistinctColours[1], MarkerShape::Square, false, 1.2, false}};
  for (const MeasurementPoint& p : rows) derived.x.push_back(p.f);
  // Makes x and y equally long: with 5 rows and 3 derived values the last two become NaN, and
  // surplus values are dropped.
  derived.y.resize(derived.x.size(), NAN);
  panel.series.push_back(std::move(derived));
  figure.panels.push_back(std::move(panel));
  return figure;
}

// One pass over the rows fills both panels: ε′ measured and predicted above, the scaled difference
// z below.
Figure KramersKronigFigure(const std::string& title, const std::vector<KramersKronigPoint>& rows, double limit) {
  Figure figure;
  figure.title = title;
  figure.width = 600.0;
  figure.height = 560.0;
  figure.sharedX = true;
  FigurePanel values;
  values.x = FrequencyAxis();
  values.y = LinearAxis("ε′");
  FigureSeries measured{"ε′ measured", {}, {}, {}, Measured()};
  FigureSeries predicted{"ε′ from ε″", {}, {}, {}, {kModelColour, MarkerShape::None, true, 1.4, false}};
  FigureSeries broken{"breaks the relations", {}, {}, {}, {kDistinctColours[1], MarkerShape::Cross, true, 0.0, false}};
  FigurePanel difference = DifferencePanel("z = (ε′ − ε′ from ε″) / noise", 0.55);
  FigureSeries gap{"", {}, {}, {}, {kInkColour, MarkerShape::Circle, true, 0.0, false}};
  for (const KramersKronigPoint& r : rows) {
    measured.x.push_back(r.f);
    measured.y.push_back(r.epsReal);
    predicted.x.push_back(r.f);
    predicted.y.push_back(r.predicted);
    gap.x.push_back(r.f);
    gap.y.push_back(r.z);
    // A breaking row also stays among the measured ones; the cross is an extra mark at the same
    // place.
    if (r.breaks) {
      broken.x.push_back(r.f);
      broken.y.push_back(r.epsReal);
    }
  }
  // The prediction goes first and the crosses last, so that neither the line nor the circles cover
  // what matters more.
  values.series = {predicted, measured};
  if (!broken.x.empty()) values.series.push_back(broken);
  difference.series.push_back(gap);
  // A limit of zero, below zero or NaN draws no lines, and the test for rows guards front() and
  // back(). Each line joins the first and last row's frequency, so it spans the data when the rows
  // are in frequency order.
  if (limit > 0.0 && !rows.empty()) {
    const std::vector<double> ends = {rows.front().f, rows.back().f};
    difference.series.push_back(
        {"|z| = " + Short(limit), ends, {limit, limit}, {}, {kGreyColour, MarkerShape::None, true, 0.8, true}});
    // The lower line has no name, since the entry for |z| covers both.
    difference.series.push_back({"", ends, {-limit, -limit}, {}, {kGreyColour, MarkerShape::None, true, 0.8, true}});
  }
  figure.panels = {values, difference};
  return figure;
}

}  // namespace kvt
