/*
 * Translates three kinds of fit result into the curves and residuals the plot layer draws.
 * HnSpectrum and TemperatureFitCurve first bring their parameters into a SpectrumModel with
 * SpectrumValues, the form a SpectrumFit already has, and ComputeSpectrumCurves evaluates them.
 * Curves are computed on a fine logarithmic grid spanning the rows' decades, residuals at the
 * rows' own frequencies.
 */
#include "cli/figure_data.h"

#include <algorithm>
#include <cmath>

#include "relaxation/spectrum_curves.h"

namespace kvt {

namespace {

constexpr int kCurvePoints = 300;

// Frequencies from the decade below the lowest row to the one above the highest.
std::vector<double> CurveFrequencies(std::span<const MeasurementPoint> rows) {
  // The ends are rounded outwards to whole decades: rows from 20 Hz to 150000 Hz give a grid from
  // 10 Hz to 1000000 Hz. `low` and `high` mean nothing until `any` is set.
  double low = 0.0, high = 0.0;
  bool any = false;
  for (const MeasurementPoint& p : rows) {
    // The logarithms below need positive, finite frequencies, so other rows do not count; if none
    // is left the grid is empty.
    if (!(p.f > 0.0) || !std::isfinite(p.f)) continue;
    low = any ? std::min(low, p.f) : p.f;
    high = any ? std::max(high, p.f) : p.f;
    any = true;
  }
  if (!any) return {};
  // A single frequency is widened by a decade each way. Without this, rows at 100 Hz alone would
  // give a grid from 100 to 100; with it the grid runs from 10 to 1000.
  if (!(high > low)) low /= 10.0, high *= 10.0;
  return LogSpacedFrequencies(std::pow(10.0, std::floor(std::log10(low))), std::pow(10.0, std::ceil(std::log10(high))),
                              kCurvePoints);
}

SpectrumCurve CurveOf(const std::string& name, const SpectrumModel& model, const SpectrumValues& values,
                      const std::vector<double>& f) {
  const SpectrumCurves curves = ComputeSpectrumCurves(model, values, f);
  return {name, f, curves.epsReal, curves.epsImag};
}

std::vector<MeasurementPoint> Residuals(const SpectrumModel& model, const SpectrumValues& values,
                                        const std::vector<MeasurementPoint>& rows) {
  // The model is evaluated at exactly the rows' frequencies, without interpolating a drawn curve,
  // so entry i of `at` belongs to row i. Nothing is filtered here, and the result has the rows'
  // order and length.
  std::vector<double> f;
  for (const MeasurementPoint& p : rows) f.push_back(p.f);
  const SpectrumCurves at = ComputeSpectrumCurves(model, values, f);
  std::vector<MeasurementPoint> out;
  for (std::size_t i = 0; i < rows.size(); ++i)
    out.push_back({rows[i].f, rows[i].epsReal - at.epsReal[i], rows[i].epsImag - at.epsImag[i]});
  return out;
}

// One HN term with the conductivity: the model of a FitResult.
std::pair<SpectrumModel, SpectrumValues> HnSpectrum(const FitValues& v) {
  SpectrumModel model;
  model.terms = {TermShape::HavriliakNegami};
  // Conductivity is switched on only by a positive sigma, so a fit without it gets no such part.
  model.conductivity = v[FitParameter::Sigma] > 0.0;
  model.conductivityExponentFree = true;
  SpectrumValues values;
  values.epsInfinity = v[FitParameter::EpsInfinity];
  // A term carries its strength, not the static value: eps_static 10 with eps_infinity 3 becomes a
  // strength of 7.
  values.terms = {{v[FitParameter::EpsStatic] - v[FitParameter::EpsInfinity], v[FitParameter::Tau],
                   v[FitParameter::Alpha], v[FitParameter::Beta]}};
  values.sigma = v[FitParameter::Sigma];
  // An exponent that is not above zero is replaced by 1, the plain ohmic case.
  values.sigmaExponent = v[FitParameter::SigmaExponent] > 0.0 ? v[FitParameter::SigmaExponent] : 1.0;
  return {model, values};
}

}  // namespace

SpectrumFigureData SpectrumFitFigureData(std::span<const MeasurementPoint> rows, const SpectrumFit& fit,
                                         const std::string& title) {
  SpectrumFigureData data;
  data.title = title;
  for (const MeasurementPoint& p : rows) {
    if (!(p.f > 0.0) || !std::isfinite(p.f)) continue;
    // Both limits belong to the fitted range. Without a fit there is no range, so every usable row
    // counts as fitted.
    const bool inside = !fit.ran || (p.f >= fit.fMin && p.f <= fit.fMax);
    (inside ? data.fitted : data.leftOut).push_back(p);
  }
  const auto byFrequency = [](const MeasurementPoint& a, const MeasurementPoint& b) { return a.f < b.f; };
  // Stable, so repeated measurements at one frequency keep the order they had in the rows.
  std::stable_sort(data.fitted.begin(), data.fitted.end(), byFrequency);
  std::stable_sort(data.leftOut.begin(), data.leftOut.end(), byFrequency);
  if (!fit.ran) return data;
  // The grid comes from all rows, those left out included, so the curve also runs past the fitted
  // range.
  const std::vector<double> f = CurveFrequencies(rows);
  const SpectrumCurves curves = ComputeSpectrumCurves(fit.model, fit.values, f);
  data.models.push_back({"fit", f, curves.epsReal, curves.epsImag});
  // Parts are listed only when there are at least two; otherwise the whole fit stands alone.
  if (curves.parts.size() > 1) {
    for (const CurvePart& part : curves.parts) data.parts.push_back({part.name, f, part.epsReal, part.epsImag});
  }
  // Taken after the sorting, so residual i belongs to data.fitted[i]; rows left out get none.
  data.residuals = Residuals(fit.model, fit.values, data.fitted);
  return data;
}

SpectrumCurve HnCurve(const std::string& name, const FitValues& values, std::span<const MeasurementPoint> rows) {
  const auto [model, spectrum] = HnSpectrum(values);
  return CurveOf(name, model, spectrum, CurveFrequencies(rows));
}

std::vector<MeasurementPoint> HnResiduals(const FitValues& values, std::span<const MeasurementPoint> rows) {
  const auto [model, spectrum] = HnSpectrum(values);
  return Residuals(model, spectrum, std::vector<MeasurementPoint>(rows.begin(), rows.end()));
}

std::optional<SpectrumCurve> TemperatureFitCurve(const TemperatureFit& fit, std::span<const MeasurementPoint> rows) {
  if (!fit.ran) return std::nullopt;
  SpectrumModel model;
  SpectrumValues values;
  model.conductivityExponentFree = true;
  std::optional<double> epsStatic;
  // Finds the term a parameter belongs to, adding empty terms up to its index, so the parameters
  // may come in any order: index 1 met first creates terms 0 and 1. A negative index counts as
  // term 0. Both lists grow together, and the reference holds only until the next term is added,
  // so it is used at once.
  const auto term = [&](std::size_t p) -> TermValues& {
    const auto t = static_cast<std::size_t>(std::max(fit.termOf[p], 0));
    while (values.terms.size() <= t) {
      values.terms.push_back({});
      model.terms.push_back(TermShape::HavriliakNegami);
    }
    return values.terms[t];
  };
  // Stops at the shortest of the three parallel lists. One unknown name gives up the whole curve,
  // since drawing it without that parameter would show another model.
  for (std::size_t p = 0; p < fit.names.size() && p < fit.values.size() && p < fit.termOf.size(); ++p) {
    const std::string& name = fit.names[p];
    const double v = fit.values[p];
    if (name == "eps_infinity")
      values.epsInfinity = v;
    else if (name == "eps_static")
      epsStatic = v;
    else if (name == "delta_eps")
      term(p).strength = v;
    else if (name == "tau")
      term(p).tau = v;
    else if (name == "alpha")
      term(p).alpha = v;
    else if (name == "beta")
      term(p).beta = v;
    else if (name == "sigma")
      values.sigma = v, model.conductivity = model.conductivity || v > 0.0;
    else if (name == "sigma_exponent")
      values.sigmaExponent = v;
    else if (name == "electrode_amplitude")
      values.electrodeAmplitude = v, model.electrode = true;
    else if (name == "electrode_exponent")
      values.electrodeExponent = v;
    else
      return std::nullopt;
  }
  // eps_static creates no term by itself, so a fit with no other term parameter ends here, and
  // front() below has an element to work on.
  if (values.terms.empty()) return std::nullopt;
  // Done after the loop because the strength needs both limits, and eps_infinity may come later in
  // the list than eps_static. It replaces a delta_eps given for the first term.
  if (epsStatic) values.terms.front().strength = *epsStatic - values.epsInfinity;
  return CurveOf("", model, values, CurveFrequencies(rows));
}

}  // namespace kvt
