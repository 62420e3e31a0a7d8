// The report of every kvt fit --auto: one value built once from the engine's
// result, printed as text and as JSON by the two writers below. A one-term fit
// adds its own words, eps_s, the limits the rows do not reach and the
// student's reading (oneTerm); the layout and the keys stay the same.
#pragma once

#include <iosfwd>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "relaxation/spectrum_fit.h"
#include "report/fit_report.h"

namespace kvt {

struct SpectrumReportRow {
  std::string name;    // "tau_2"
  std::string symbol;  // "τ"
  std::string unit;    // "s", "S/m", "" for pure numbers
  double value = 0.0;
  std::optional<double> error;  // none when the parameter has no meaning
  std::string role;             // "free", "at-bound", "unused"
  std::string bound;            // "lower" or "upper" with "at-bound", else empty
  bool undetermined = false;
  std::optional<double> lower, upper;  // the profile interval
};

// A part of the sum and its parameters.
struct SpectrumReportPart {
  std::string name;   // "term 1 (hn)", "conductivity", "electrode"; "" for eps_inf alone
  std::string shape;  // "hn", … for a term, else empty
  bool undetermined = false, notSignificant = false, outsideWindow = false;
  std::optional<double> bicWithout;
  std::vector<SpectrumReportRow> rows;
};

struct SpectrumReport {
  bool ran = false;
  std::string verdict;  // FitVerdictName, empty when it could not run
  bool trustworthy = false;
  std::string failure;
  std::string headline;
  std::vector<std::string> warnings;
  std::string model;  // "hn+debye + conductivity + electrode"
  std::vector<std::string> terms;
  bool conductivity = false, conductivityExponentFree = false, electrode = false;
  std::string weighting, intervals;       // "none" …, "covariance" | "profile"
  std::string errors;                     // "full" or "conditional"
  std::vector<SpectrumReportPart> parts;  // eps_inf first, then the terms by tau, conductivity, electrode
  int startsTried = 0, startsAtBest = 0;
  bool startsAgreed = false;  // several starts reached the best: the search stopped there
  int startsBudget = 0, subModelStarts = 0;
  nlohmann::json correlations;    // [{"a", "b", "r"}], |r| >= 0.95
  nlohmann::json systematicMiss;  // {"part", "z", "f_range"} or null
  bool conductionElectrodeInterchangeable = false;
  int rowsUsed = 0;
  double fMin = 0.0, fMax = 0.0, tauMin = 0.0, tauMax = 0.0;
  double chiSquare = 0.0, rms = 0.0, misfit = 0.0, bic = 0.0;
  int iterations = 0;
  // The one-term fit's view of the same result: its verdict, words, eps_s,
  // holds, unreached limits and reading stand in the report.
  std::optional<FitReport> oneTerm;
};

SpectrumReport MakeSpectrumReport(const SpectrumFit& fit);
// The same with the one-term fit's report of that result.
SpectrumReport MakeSpectrumReport(const SpectrumFit& fit, const FitReport& oneTerm);

// The text of kvt fit --auto for a sum: the verdict, its findings, then one
// block per part.
void PrintSpectrumReport(std::ostream& out, const SpectrumReport& report);

// The keys are the same for every fit; doc/kvt.1.in lists them with their
// types. A parameter is {"value", "error" (null when undetermined or not
// fitted), "role", "bound", "undetermined", "interval" ([low, high] or null)}.
// 3: one schema for every --auto fit: "converged", "eps_static", "held",
// "unreached_limits" and "reading" added, every key present (null when it
// does not apply), "interval" always there, no error 0.
inline constexpr int kSpectrumJsonSchemaVersion = 3;
nlohmann::json SpectrumReportJson(const SpectrumReport& report);

}  // namespace kvt
