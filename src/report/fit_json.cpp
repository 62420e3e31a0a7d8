/*
 * Turns a finished FitReport into one JSON object, copying what the report holds and computing no
 * fit values of its own. FitReportJson leaves early with a short object when there is no verdict.
 * Otherwise it walks the parameter rows once, filling the nested "parameters", the "held" list and
 * the older flat keys together, then adds the findings and the fit's figures. The report's doubles
 * pass through Finite, so a missing or non-finite number becomes null.
 */
#include "report/fit_json.h"

#include <cmath>

namespace kvt {

namespace {

nlohmann::json Finite(double value) { return std::isfinite(value) ? nlohmann::json(value) : nlohmann::json(); }

// Null stands for two cases here, no value and a value that is NaN or infinite; a reader of the
// JSON cannot tell them apart.
nlohmann::json Finite(const std::optional<double>& value) { return value ? Finite(*value) : nlohmann::json(); }

nlohmann::json Names(const std::vector<ReportedParameter>& parameters) {
  // Started as an array so that an empty list is written as [] and not as null.
  nlohmann::json names = nlohmann::json::array();
  for (const ReportedParameter& p : parameters) names.push_back(p.name);
  return names;
}

nlohmann::json ReadingJson(const FitReport& report) {
  nlohmann::json json;
  nlohmann::json distances = nlohmann::json::object();
  for (const ParameterRow& row : report.parameters) {
    // Rows without a reading, such as the conductivity's, are left out. A reading whose distance
    // is empty still gets its key in "distance_sigma", with null.
    if (!row.reading) continue;
    json[row.id.name] = Finite(*row.reading);
    distances[row.id.name] = Finite(row.distance);
  }
  json["distance_sigma"] = distances;
  return json;
}

}  // namespace

nlohmann::json FitReportJson(const FitReport& report) {
  nlohmann::json json;
  json["schema_version"] = kFitJsonSchemaVersion;
  json["ran"] = report.ran;
  json["model"] = RelaxationModelName(report.model);
  json["headline"] = report.headline;
  // The second test keeps the dereference of the verdict below valid whatever `ran` says.
  if (!report.ran || !report.verdict) {
    json["verdict"] = nullptr;
    json["failure"] = report.failure;
    json["converged"] = false;
    return json;
  }
  const FitVerdict verdict = *report.verdict;
  json["verdict"] = FitVerdictName(verdict);
  json["trustworthy"] = verdict == FitVerdict::Trustworthy;
  json["converged"] = verdict != FitVerdict::DidNotConverge;
  if (verdict == FitVerdict::DidNotConverge) json["failure"] = report.failure;
  json["warnings"] = report.warnings;

  nlohmann::json parameters = nlohmann::json::object();
  nlohmann::json held = nlohmann::json::array();
  for (const ParameterRow& row : report.parameters) {
    parameters[row.id.name] = {
        {"value", Finite(row.value)}, {"error", Finite(row.error)}, {"role", FitRoleName(row.role)}};
    if (row.role == FitRole::Held) held.push_back(row.id.name);
    // The index keeps sigma and its exponent out of the flat keys. A held alpha of 0.2 gives
    // "alpha": 0.2 and "alpha_error": 0.0 here, but a null "error" under "parameters".
    if (static_cast<int>(row.id.parameter) < kHnParameterCount) {
      json[row.id.name] = Finite(row.value);
      json[row.id.name + "_error"] = row.error ? Finite(*row.error) : nlohmann::json(0.0);
    }
  }
  json["parameters"] = parameters;
  json["held"] = held;
  nlohmann::json atBound = nlohmann::json::array();
  for (const BoundRow& f : report.atBound)
    atBound.push_back({{"parameter", f.id.name}, {"bound", FitBoundName(f.bound)}});
  json["at_bound"] = atBound;
  json["undetermined"] = Names(report.undetermined);
  json["unreached_limits"] = Names(report.unreachedLimits);
  json["singular_covariance"] = report.singularCovariance;
  nlohmann::json correlations = nlohmann::json::array();
  for (const auto& c : report.correlations)
    correlations.push_back({{"a", c.a.name}, {"b", c.b.name}, {"r", Finite(c.r)}});
  json["correlations"] = correlations;
  json["systematic_miss"] =
      report.systematicMiss
          ? nlohmann::json{{"part", report.systematicMiss->real ? "eps_real" : "eps_imag"},
                           {"z", Finite(report.systematicMiss->z)},
                           {"f_range", {Finite(report.systematicMiss->fLow), Finite(report.systematicMiss->fHigh)}}}
          : nlohmann::json();
  const ParameterRow* sigma = report.row(FitParameter::Sigma);
  const ParameterRow* exponent = report.row(FitParameter::SigmaExponent);
  // Rows exist only for parameters the fit uses, so both pointers are checked before they are
  // read; lacking either, the field is false rather than an object.
  if (report.conductivity && sigma != nullptr && exponent != nullptr) {
    json["conductivity"] = {{"sigma", Finite(sigma->value)},
                            {"sigma_error", Finite(sigma->error)},
                            {"exponent", Finite(exponent->value)},
                            {"exponent_error", Finite(exponent->error)},
                            {"exponent_free", report.conductivityExponentFree}};
  } else {
    json["conductivity"] = false;
  }
  json["tau_bounds"] = {Finite(report.tauMin), Finite(report.tauMax)};
  json["f_range"] = {Finite(report.fMin), Finite(report.fMax)};
  json["rows"] = report.rows;
  json["rms"] = Finite(report.rms);
  json["misfit"] = Finite(report.misfit);
  json["iterations"] = report.iterations;
  if (report.reading) json["reading"] = ReadingJson(report);
  return json;
}

}  // namespace kvt
