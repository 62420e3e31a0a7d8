/*
 * Builds the report from a fit result in one pass, so that the printers can work from the report
 * alone. MakeFitReport copies the verdict and the findings, takes the headline and warnings from
 * the fit's wording functions, and makes one ParameterRow for each parameter in use. Enum values
 * are replaced by names and symbols through Reported, and row() later finds a parameter again by
 * its enum value.
 */
#include "report/fit_report.h"

#include <algorithm>

#include "report/fit_words.h"

namespace kvt {

namespace {

ReportedParameter Reported(FitParameter p) { return {p, FitParameterName(p), FitParameterSymbol(p)}; }

std::vector<ReportedParameter> ReportedList(const std::vector<FitParameter>& parameters) {
  std::vector<ReportedParameter> list;
  for (FitParameter p : parameters) list.push_back(Reported(p));
  return list;
}

const char* UnitOf(FitParameter p) {
  switch (p) {
    case FitParameter::Tau: return "s";
    case FitParameter::Sigma: return "S/m";
    default: return "";
  }
}

std::optional<double> ReadingOf(const ReadingValues& reading, FitParameter p) {
  switch (p) {
    case FitParameter::EpsStatic: return reading.epsStatic;
    case FitParameter::EpsInfinity: return reading.epsInfinity;
    case FitParameter::Tau: return reading.tau;
    case FitParameter::Alpha: return reading.alpha;
    case FitParameter::Beta: return reading.beta;
    // The conductivity parameters have no counterpart in a reading, so their rows stay without one
    // and without a distance.
    case FitParameter::Sigma:
    case FitParameter::SigmaExponent: break;
  }
  return std::nullopt;
}

}  // namespace

const char* FitParameterSymbol(FitParameter p) {
  // Indexed by the enum's value, so the order must follow FitParameter. A parameter added without
  // a symbol here would get a null pointer.
  static constexpr std::array<const char*, kFitParameterCount> kSymbols = {"εs", "ε∞", "τ", "α", "β", "σ", "N"};
  return kSymbols[static_cast<std::size_t>(p)];
}

// Null when the fit does not use the parameter. The pointer goes into the report's own vector, so
// it must not outlive the report or a change to its rows.
const ParameterRow* FitReport::row(FitParameter p) const {
  const auto found =
      std::find_if(parameters.begin(), parameters.end(), [&](const ParameterRow& r) { return r.id.parameter == p; });
  return found == parameters.end() ? nullptr : &*found;
}

FitReport MakeFitReport(const FitResult& fit, const std::optional<ReadingValues>& reading) {
  FitReport report;
  report.ran = fit.ran;
  report.model = fit.model;
  report.headline = FitVerdictHeadline(fit);
  // Without a run only the model, the headline and the failure are filled in: the verdict stays
  // empty and a reading passed in is not kept.
  if (!fit.ran) {
    report.failure = fit.failure;
    return report;
  }
  report.verdict = fit.verdict;
  if (fit.verdict == FitVerdict::DidNotConverge) report.failure = fit.failure;
  report.warnings = FitWarnings(fit);
  if (reading) report.reading = *reading;
  for (int i = 0; i < kFitParameterCount; ++i) {
    const auto p = static_cast<FitParameter>(i);
    const FitRole role = fit.role[static_cast<std::size_t>(i)];
    if (role == FitRole::Unused) continue;
    ParameterRow row;
    row.id = Reported(p);
    row.unit = UnitOf(p);
    row.value = fit.values[p];
    // Held and at-bound parameters keep an empty error, which the JSON writes as null and the text
    // replaces by the role.
    if (role == FitRole::Free) row.error = fit.errors[p];
    row.role = role;
    row.undetermined = std::find(fit.undetermined.begin(), fit.undetermined.end(), p) != fit.undetermined.end();
    if (reading) {
      row.reading = ReadingOf(*reading, p);
      if (row.reading) row.distance = DistanceInErrors(fit, p, *row.reading);
    }
    report.parameters.push_back(row);
  }
  for (const BoundFinding& f : fit.atBound) report.atBound.push_back({Reported(f.parameter), f.bound});
  report.undetermined = ReportedList(fit.undetermined);
  report.unreachedLimits = ReportedList(fit.unreachedLimits);
  report.singularCovariance = fit.singularCovariance;
  for (const FitCorrelation& c : fit.correlations) report.correlations.push_back({Reported(c.a), Reported(c.b), c.r});
  report.systematicMiss = fit.systematicMiss;
  report.conductivity = fit.conductivity;
  report.conductivityExponentFree = fit.conductivityExponentFree;
  report.tauMin = fit.tauMin;
  report.tauMax = fit.tauMax;
  report.fMin = fit.fMin;
  report.fMax = fit.fMax;
  report.rows = fit.rowsUsed;
  report.iterations = fit.iterations;
  report.rms = fit.rms;
  report.misfit = fit.misfit;
  return report;
}

}  // namespace kvt
