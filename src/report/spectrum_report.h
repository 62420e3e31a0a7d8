// The report of a sum-of-terms fit: one value built once from the result,
// printed as text (kvt fit --auto with a sum) and as JSON by the two writers.
#pragma once

#include <iosfwd>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "relaxation/spectrum_fit.h"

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
};

SpectrumReport MakeSpectrumReport(const SpectrumFit& fit);

// The text of kvt fit --auto for a sum: the verdict, its findings, then one
// block per part.
void PrintSpectrumReport(std::ostream& out, const SpectrumReport& report);

// {"schema_version", "ran", "verdict", "trustworthy", "failure", "headline", "warnings", "model": {"text", "terms",
// "conductivity", "conductivity_exponent_free", "electrode"}, "weighting", "intervals", "errors",
// "starts": {"tried", "at_best", "agreed", "budget", "from_sub_models"}, "correlations": [{"a", "b", "r"}],
// "systematic_miss": {"part", "z", "f_range"} or null, "conduction_electrode_interchangeable", "eps_infinity":
// parameter, "terms": [part], "conductivity": part or null, "electrode": part or null, "rows", "f_range", "tau_bounds",
// "chi_square", "rms", "misfit", "bic", "iterations"}; a part {"name", "shape", "undetermined", "not_significant",
// "outside_window", "bic_without", "parameters": {name without the term's number: parameter}}; a parameter {"value",
// "error", "role", "bound", "undetermined", "interval"}. Not finite numbers are null.
// 2: the search's "starts" with agreed, budget and from_sub_models; correlations,
// systematic_miss and conduction_electrode_interchangeable added.
inline constexpr int kSpectrumJsonSchemaVersion = 2;
nlohmann::json SpectrumReportJson(const SpectrumReport& report);

}  // namespace kvt
