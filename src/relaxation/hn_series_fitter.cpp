/*
 * Adapts the one-temperature relaxation fit to the form the series fit works with. The fitter it
 * returns rebuilds named parameters from a neighbour's flat value list, moves them off their
 * bounds, runs FitRelaxation and repackages the result. ShownParameters fixes the order of that
 * list in both directions, so one fit's values can serve as the next one's start.
 */
#include "relaxation/hn_series_fitter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kvt {

namespace {

// The parameters a series shows: the conduction term's only when it is fitted.
std::vector<FitParameter> ShownParameters(const FitSettings& settings) {
  std::vector<FitParameter> shown;
  for (int i = 0; i < kFitParameterCount; ++i) {
    const auto p = static_cast<FitParameter>(i);
    if (i >= kHnParameterCount && !settings.conductivity) continue;
    shown.push_back(p);
  }
  return shown;
}

// A neighbour's result as a start: what ended on a bound moved just inside it,
// so the fit may leave it again.
FitValues InsideBounds(FitValues v) {
  v[FitParameter::Alpha] = std::clamp(v[FitParameter::Alpha], 0.01, 0.98);
  v[FitParameter::Beta] = std::clamp(v[FitParameter::Beta], 0.02, 0.99);
  v[FitParameter::SigmaExponent] = std::clamp(v[FitParameter::SigmaExponent], 0.02, 0.99);
  const double strength = v[FitParameter::EpsStatic] - v[FitParameter::EpsInfinity];
  if (!(v[FitParameter::Sigma] > 0.0)) v[FitParameter::Sigma] = 1e-15 * std::max(strength, 1.0);
  // With EpsInfinity 3 and EpsStatic 3.001 the strength 0.001 is below 0.003001, so EpsStatic
  // becomes 3.031.
  if (!(strength > 1e-3 * v[FitParameter::EpsStatic])) {
    v[FitParameter::EpsStatic] = v[FitParameter::EpsInfinity] * 1.01 + 1e-3;
  }
  return v;
}

}  // namespace

TemperatureFit TemperatureFitOf(const FitResult& result, const FitSettings& settings) {
  TemperatureFit fit;
  // A fit that did not converge counts as not run, so the series never starts a neighbour from it.
  fit.ran = result.ran && result.verdict != FitVerdict::DidNotConverge;
  fit.failure = result.failure;
  fit.verdict = result.ran ? FitVerdictName(result.verdict) : "did-not-run";
  fit.trustworthy = result.ran && result.verdict == FitVerdict::Trustworthy;
  fit.poorFit = result.verdict == FitVerdict::PoorFit;
  for (FitParameter p : ShownParameters(settings)) {
    fit.names.emplace_back(FitParameterName(p));
    fit.values.push_back(result.values[p]);
    fit.errors.push_back(result.errors[p]);
    // The -1 keeps the conduction parameters in place when WithTermOrder reorders terms.
    fit.termOf.push_back(static_cast<int>(p) < kHnParameterCount ? 0 : -1);
    fit.held.push_back(result.ran && result.role[static_cast<std::size_t>(p)] != FitRole::Free);
  }
  if (result.ran) {
    const double tau = result.values[FitParameter::Tau];
    const double f = 1.0 / (2.0 * std::numbers::pi * tau);
    // The negated test also flags a frequency that is not a number; tau 1e-3 gives about 159 Hz.
    fit.terms.push_back({tau, result.errors[FitParameter::Tau], !(f >= result.fMin && f <= result.fMax)});
  }
  fit.cost = result.rms * result.rms * 2.0 * result.rowsUsed;
  return fit;
}

TemperatureFitter MakeHnTemperatureFitter(const FitSettings& settings) {
  return [settings](std::span<const MeasurementPoint> rows, const std::vector<double>* start) {
    FitSettings these = settings;
    these.start.reset();
    const std::vector<FitParameter> shown = ShownParameters(settings);
    if (start != nullptr && start->size() == shown.size()) {
      FitValues values;
      // Stands only when the conduction term is not shown; otherwise the loop overwrites it.
      values[FitParameter::SigmaExponent] = 1.0;
      for (std::size_t i = 0; i < shown.size(); ++i) values[shown[i]] = (*start)[i];
      these.start = InsideBounds(values);
    }
    return TemperatureFitOf(FitRelaxation(rows, these), these);
  };
}

}  // namespace kvt
