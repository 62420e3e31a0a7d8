#include "cli/least_squares_fields.h"

#include "evaluation/hn_least_squares.h"

namespace kvt {

nlohmann::json LeastSquaresFields(const std::string& name, const MaterialPoints& rows) {
  const HnFitResult fit = FitHavriliakNegami(rows);
  if (!fit.converged) return {{"material", name}, {"converged", false}, {"failure", fit.failure}};
  return FitFields(name, fit);
}

nlohmann::json FitFields(const std::string& name, const HnFitResult& fit) {
  nlohmann::json result = {{"material", name}};
  for (int p = 0; p < kHnParameterCount; ++p) {
    const auto parameter = static_cast<HnParameter>(p);
    result[HnParameterName(parameter)] = fit.values[parameter];
    result[std::string(HnParameterName(parameter)) + "_err"] = fit.errors[parameter];
  }
  result["rms"] = fit.rms;
  result["converged"] = fit.converged;
  result["iterations"] = fit.iterations;
  return result;
}

}  // namespace kvt
