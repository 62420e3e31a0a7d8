#include "relaxation/hn_series_fitter.h"

#include <cmath>
#include <numbers>

namespace kvt {

TemperatureFit TemperatureFitOf(const FitResult& result) {
  TemperatureFit fit;
  fit.ran = result.ran && result.verdict != FitVerdict::DidNotConverge;
  fit.failure = result.failure;
  fit.verdict = result.ran ? FitVerdictName(result.verdict) : "did-not-run";
  fit.trustworthy = result.ran && result.verdict == FitVerdict::Trustworthy;
  fit.poorFit = result.verdict == FitVerdict::PoorFit;
  for (int i = 0; i < kFitParameterCount; ++i) {
    const auto p = static_cast<FitParameter>(i);
    fit.names.emplace_back(FitParameterName(p));
    fit.values.push_back(result.values[p]);
    fit.errors.push_back(result.errors[p]);
    fit.termOf.push_back(i < kHnParameterCount ? 0 : -1);
  }
  if (result.ran) {
    const double tau = result.values[FitParameter::Tau];
    const double f = 1.0 / (2.0 * std::numbers::pi * tau);
    fit.terms.push_back({tau, result.errors[FitParameter::Tau], !(f >= result.fMin && f <= result.fMax)});
  }
  fit.cost = result.rms * result.rms * 2.0 * result.rowsUsed;
  return fit;
}

TemperatureFitter MakeHnTemperatureFitter(const FitSettings& settings) {
  return [settings](std::span<const MeasurementPoint> rows, const std::vector<double>* start) {
    FitSettings these = settings;
    these.start.reset();
    if (start != nullptr && start->size() == static_cast<std::size_t>(kFitParameterCount)) {
      FitValues values;
      for (std::size_t i = 0; i < values.value.size(); ++i) values.value[i] = (*start)[i];
      these.start = values;
    }
    return TemperatureFitOf(FitRelaxation(rows, these));
  };
}

}  // namespace kvt
