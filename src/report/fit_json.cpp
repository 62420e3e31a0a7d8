#include "report/fit_json.h"

#include <cmath>

#include "report/fit_words.h"

namespace kvt {

namespace {

nlohmann::json Finite(double value) { return std::isfinite(value) ? nlohmann::json(value) : nlohmann::json(); }

nlohmann::json Names(const std::vector<FitParameter>& parameters) {
  nlohmann::json names = nlohmann::json::array();
  for (FitParameter p : parameters) names.push_back(FitParameterName(p));
  return names;
}

}  // namespace

nlohmann::json FitResultJson(const FitResult& fit) {
  nlohmann::json json;
  json["ran"] = fit.ran;
  json["model"] = RelaxationModelName(fit.model);
  json["headline"] = FitVerdictHeadline(fit);
  if (!fit.ran) {
    json["verdict"] = nullptr;
    json["failure"] = fit.failure;
    json["converged"] = false;
    return json;
  }
  json["verdict"] = FitVerdictName(fit.verdict);
  json["trustworthy"] = fit.verdict == FitVerdict::Trustworthy;
  json["converged"] = fit.verdict != FitVerdict::DidNotConverge;
  if (fit.verdict == FitVerdict::DidNotConverge) json["failure"] = fit.failure;
  json["warnings"] = FitWarnings(fit);

  nlohmann::json parameters = nlohmann::json::object();
  nlohmann::json held = nlohmann::json::array();
  for (int i = 0; i < kFitParameterCount; ++i) {
    const auto p = static_cast<FitParameter>(i);
    const FitRole role = fit.role[static_cast<std::size_t>(i)];
    if (role == FitRole::Unused) continue;
    const bool fitted = role == FitRole::Free;
    parameters[FitParameterName(p)] = {{"value", Finite(fit.values[p])},
                                       {"error", fitted ? Finite(fit.errors[p]) : nlohmann::json()},
                                       {"role", FitRoleName(role)}};
    if (role == FitRole::Held) held.push_back(FitParameterName(p));
    if (i < kHnParameterCount) {
      json[FitParameterName(p)] = Finite(fit.values[p]);
      json[std::string(FitParameterName(p)) + "_err"] = fitted ? Finite(fit.errors[p]) : nlohmann::json(0.0);
    }
  }
  json["parameters"] = parameters;
  json["held"] = held;
  nlohmann::json atBound = nlohmann::json::array();
  for (const BoundFinding& f : fit.atBound) {
    atBound.push_back({{"parameter", FitParameterName(f.parameter)}, {"bound", FitBoundName(f.bound)}});
  }
  json["at_bound"] = atBound;
  json["undetermined"] = Names(fit.undetermined);
  json["unreached_limits"] = Names(fit.unreachedLimits);
  json["singular_covariance"] = fit.singularCovariance;
  if (fit.conductivity) {
    const auto role = [&](FitParameter p) { return fit.role[static_cast<std::size_t>(p)]; };
    json["conductivity"] = {
        {"sigma", Finite(fit.values[FitParameter::Sigma])},
        {"sigma_err",
         role(FitParameter::Sigma) == FitRole::Free ? Finite(fit.errors[FitParameter::Sigma]) : nlohmann::json()},
        {"exponent", Finite(fit.values[FitParameter::SigmaExponent])},
        {"exponent_err", role(FitParameter::SigmaExponent) == FitRole::Free
                             ? Finite(fit.errors[FitParameter::SigmaExponent])
                             : nlohmann::json()},
        {"exponent_free", fit.conductivityExponentFree}};
  } else {
    json["conductivity"] = false;
  }
  json["tau_bounds"] = {Finite(fit.tauMin), Finite(fit.tauMax)};
  json["f_range"] = {Finite(fit.fMin), Finite(fit.fMax)};
  json["rows"] = fit.rowsUsed;
  json["rms"] = Finite(fit.rms);
  json["misfit"] = Finite(fit.misfit);
  json["iterations"] = fit.iterations;
  return json;
}

nlohmann::json ReadingComparisonJson(const FitResult& fit, const ReadingValues& reading) {
  const std::pair<FitParameter, double> values[] = {{FitParameter::EpsStatic, reading.epsStatic},
                                                    {FitParameter::EpsInfinity, reading.epsInfinity},
                                                    {FitParameter::Tau, reading.tau},
                                                    {FitParameter::Alpha, reading.alpha},
                                                    {FitParameter::Beta, reading.beta}};
  nlohmann::json json;
  nlohmann::json distances = nlohmann::json::object();
  for (const auto& [p, value] : values) {
    json[FitParameterName(p)] = Finite(value);
    const auto distance = DistanceInErrors(fit, p, value);
    distances[FitParameterName(p)] = distance ? nlohmann::json(*distance) : nlohmann::json();
  }
  json["distance_sigma"] = distances;
  return json;
}

}  // namespace kvt
