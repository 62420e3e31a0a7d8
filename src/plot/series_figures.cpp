/*
 * Turns the results of a temperature series into Figure descriptions; nothing is drawn here.
 * LossFigure maps each temperature to a colour and sets the loss range from the measured rows
 * alone. ArrheniusFigure first sorts the points into fitted and left out while finding their
 * 1000/T range, because the law curves are sampled over that range. Series are added in the order
 * in which they should lie, lines before the markers that belong on top.
 */
#include "plot/series_figures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "model/fixed_point.h"
#include "model/number_text.h"
#include "plot/palette.h"

namespace kvt {

namespace {

// The law's τ across the panel's 1000/T range, finely enough for a curve.
FigureSeries LawCurve(std::string name, double inverseLow, double inverseHigh, const auto& law, SeriesStyle style) {
  FigureSeries s{std::move(name), {}, {}, {}, style};
  constexpr int kSteps = 200;
  for (int i = 0; i <= kSteps; ++i) {
    // Steps are even in 1000/T, the axis drawn, not in T. Both ends are included, which makes 201
    // points. The low end must be above zero, since Tau is given 1000 / inverse: 4 stands for 250
    // K.
    const double inverse = inverseLow + (inverseHigh - inverseLow) * i / kSteps;
    s.x.push_back(inverse);
    s.y.push_back(law.Tau(1000.0 / inverse));
  }
  return s;
}

}  // namespace

// T₀ equal to the lowest fitted temperature is refused as well, since the law diverges at T₀. The
// finiteness test also turns away a NaN.
bool VftWorthDrawing(const VftFit& vft) {
  return vft.ran && std::isfinite(vft.t0.value) && vft.t0.value > 0.0 && vft.t0.value < vft.tMin;
}

Figure LossFigure(const std::string& title, const std::vector<LossAtTemperature>& temperatures) {
  Figure figure;
  figure.title = title;
  figure.width = 640.0;
  figure.height = 460.0;
  FigurePanel panel;
  panel.x = LogAxis("f (Hz)");
  panel.y = LogAxis("ε″");
  double tMin = 0.0, tMax = 0.0;
  for (std::size_t i = 0; i < temperatures.size(); ++i) {
    // The first temperature seeds both ends; otherwise the initial 0 would stay as the minimum.
    tMin = i == 0 ? temperatures[i].kelvin : std::min(tMin, temperatures[i].kelvin);
    tMax = i == 0 ? temperatures[i].kelvin : std::max(tMax, temperatures[i].kelvin);
  }
  std::vector<double> measuredLoss;
  for (const LossAtTemperature& t : temperatures) {
    // From 200 K to 300 K, a temperature of 225 K sits at 0.25 of the scale. With one temperature,
    // or all equal, the division would be 0 / 0, so the middle colour is taken.
    const std::uint32_t colour = SequentialColour(tMax > tMin ? (t.kelvin - tMin) / (tMax - tMin) : 0.5);
    if (t.fit)
      panel.series.push_back({"", t.fit->f, t.fit->epsImag, {}, {colour, MarkerShape::None, true, 1.1, false}});
    FigureSeries rows{"", {}, {}, {}, {colour, MarkerShape::Circle, true, 0.0, false}};
    for (const MeasurementPoint& p : t.rows) {
      rows.x.push_back(p.f);
      rows.y.push_back(p.epsImag);
      measuredLoss.push_back(p.epsImag);
    }
    panel.series.push_back(std::move(rows));
  }
  // The range of the measured loss: a fit that runs off beyond it is cut at the edge.
  const auto positive = std::count_if(measuredLoss.begin(), measuredLoss.end(), [](double v) { return v > 0.0; });
  // With no positive loss, the axis keeps the range LogAxis gave it.
  if (positive > 0) {
    double low = 0.0, high = 0.0;
    bool any = false;
    for (double v : measuredLoss) {
      // Zero, negative and NaN losses have no place on a logarithmic axis and must not set its
      // ends.
      if (!(v > 0.0) || !std::isfinite(v)) continue;
      low = any ? std::min(low, v) : v;
      high = any ? std::max(high, v) : v;
      any = true;
    }
    // A factor on each side, since the axis is logarithmic: losses from 0.01 to 1 have the ratio
    // 100, and 100^0.05 ≈ 1.26 gives about 0.0079 to 1.26. Taking the ratio as at least 10 leaves
    // room around a single value.
    const double margin = std::pow(std::max(high / low, 10.0), 0.05);
    panel.y.low = low / margin;
    panel.y.high = high * margin;
  }
  // Entries that say what a marker and a line are; their colour is the temperature's.
  panel.series.push_back({"measured", {}, {}, {}, {kGreyColour, MarkerShape::Circle, true, 0.0, false}});
  panel.series.push_back({"fit", {}, {}, {}, {kGreyColour, MarkerShape::None, true, 1.1, false}});
  figure.panels.push_back(std::move(panel));
  // The same tMin and tMax as for the series colours, so the scale reads true against the curves.
  ColourScale scale{"T (K)", tMin, tMax, SequentialColours(64)};
  figure.colourScale = scale;
  return figure;
}

// Either law may be null and is then left out.
Figure ArrheniusFigure(const std::string& title, const std::vector<TauPoint>& points, const std::vector<bool>& used,
                       const ArrheniusFit* arrhenius, const VftFit* vft) {
  Figure figure;
  figure.title = title;
  figure.width = 600.0;
  figure.height = 460.0;
  FigurePanel panel;
  panel.x = LinearAxis("1000/T (K⁻¹)");
  panel.y = LogAxis("τ (s)");
  FigureSeries fitted{"fitted", {}, {}, {}, {kInkColour, MarkerShape::Circle, true, 0.0, false}};
  FigureSeries left{"left out", {}, {}, {}, {kDistinctColours[1], MarkerShape::Diamond, false, 0.0, false}};
  double inverseLow = 0.0, inverseHigh = 0.0;
  bool any = false;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const TauPoint& p = points[i];
    // Written as negations so that NaN is skipped too. A zero temperature would divide by zero,
    // and τ needs a positive value for its logarithmic axis.
    if (!(p.temperature > 0.0) || !(p.tau > 0.0)) continue;
    const double inverse = 1000.0 / p.temperature;
    inverseLow = any ? std::min(inverseLow, inverse) : inverse;
    inverseHigh = any ? std::max(inverseHigh, inverse) : inverse;
    any = true;
    // A point beyond the end of `used` counts as left out.
    FigureSeries& into = i < used.size() && used[i] ? fitted : left;
    into.x.push_back(inverse);
    into.y.push_back(p.tau);
    into.yError.push_back(p.tauError);
  }
  if (any) {
    // The laws over the measured range and a little beyond it.
    const double margin = 0.04 * std::max(inverseHigh - inverseLow, 0.1 * inverseHigh);
    // Points from 200 K to 400 K span 2.5 to 5, so the margin is 0.1 and the laws run from 2.4 to
    // 5.1. A single point at 5 still gets 0.02. The floor of 1e-6 keeps LawCurve's division away
    // from zero.
    const double from = std::max(inverseLow - margin, 1e-6), to = inverseHigh + margin;
    if (arrhenius && arrhenius->ran) {
      panel.series.push_back(
          LawCurve("Arrhenius, Eₐ = " + SignificantNumber(arrhenius->energyKjPerMol.value, 3) + " kJ/mol", from, to,
                   *arrhenius, {kDistinctColours[0], MarkerShape::None, true, 1.4, false}));
    }
    if (vft && VftWorthDrawing(*vft)) {
      panel.series.push_back(LawCurve("VFT, T₀ = " + FormatFixed(vft->t0.value, 1) + " K", from, to, *vft,
                                      {kDistinctColours[2], MarkerShape::None, true, 1.4, true}));
    }
  }
  if (!fitted.x.empty()) panel.series.push_back(std::move(fitted));
  // Over the lines, so that no line hides them.
  if (!left.x.empty()) panel.series.push_back(std::move(left));
  figure.panels.push_back(std::move(panel));
  return figure;
}

}  // namespace kvt
