/*
 * Adapts the spectrum fit to the series fit. The returned closure fits the rows of one
 * temperature, from a given start vector when its length suits the model and otherwise from the
 * fit's own starts, and flattens the result into parallel vectors.
 */
#include "relaxation/spectrum_series_fitter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kvt {

TemperatureFit TemperatureFitOf(const SpectrumFit& result) {
  TemperatureFit fit;
  // A fit that did not converge counts as not run here, though its verdict name is still passed
  // on.
  fit.ran = result.ran && result.verdict != FitVerdict::DidNotConverge;
  fit.failure = result.failure;
  fit.verdict = result.ran ? FitVerdictName(result.verdict) : "did-not-run";
  fit.trustworthy = result.ran && result.verdict == FitVerdict::Trustworthy;
  fit.poorFit = result.verdict == FitVerdict::PoorFit;
  fit.cost = result.chiSquare;
  for (const ParameterFit& p : result.parameters) {
    fit.names.emplace_back(ParameterKindName(p.slot.kind));
    fit.values.push_back(p.value);
    fit.errors.push_back(p.error);
    fit.termOf.push_back(p.slot.term);
    fit.held.push_back(p.role != ParameterRole::Free);
  }
  for (std::size_t k = 0; k < result.values.terms.size(); ++k) {
    TermPosition position;
    position.tau = result.values.terms[k].tau;
    if (const ParameterFit* p = FindParameter(result, ParameterKind::Tau, static_cast<int>(k)))
      position.tauError = p->error;
    const double f = 1.0 / (2.0 * std::numbers::pi * position.tau);
    // The loss frequency of tau = 1e-3 s is about 159 Hz. Written as a negation so that a NaN
    // frequency also counts as extrapolated.
    position.extrapolated = !(f >= result.fMin && f <= result.fMax);
    fit.terms.push_back(position);
  }
  return fit;
}

TemperatureFitter MakeSpectrumTemperatureFitter(const SpectrumFitSettings& settings) {
  // Settings are captured by value, so the fitter may outlive the caller's object.
  return [settings](std::span<const MeasurementPoint> rows, const std::vector<double>* start) {
    SpectrumFitSettings these = settings;
    these.start.reset();
    these.progress = nullptr;
    const std::vector<ParameterSlot> slots = SpectrumParameters(settings.model);
    if (start != nullptr && start->size() == slots.size()) {
      these.starts = 1;  // the neighbour's start alone: the own starts are the other candidate
      SpectrumValues values = EmptyValues(settings.model);
      // Parameters without a slot keep alpha 0 and beta 1 from EmptyValues, and the clamps below
      // leave those unchanged.
      for (std::size_t i = 0; i < slots.size(); ++i) ValueOf(values, slots[i]) = (*start)[i];
      // What ended on a bound just inside it, so the fit may leave it again.
      for (TermValues& term : values.terms) {
        term.alpha = std::clamp(term.alpha, 0.0, 0.98);
        term.beta = std::clamp(term.beta, 0.02, 1.0);
        term.strength = std::max(term.strength, 1e-3);
      }
      these.start = values;
    }
    return TemperatureFitOf(FitSpectrum(rows, these));
  };
}

}  // namespace kvt
