// A parameter of kvt fit --auto --json by the name a student knows, wherever
// the report keeps it: eps_static and eps_infinity at the top, the term's
// parameters in terms[0], sigma and sigma_exponent under conductivity.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace kvt {

inline const nlohmann::json& FitParameterJson(const nlohmann::json& fit, const std::string& name) {
  if (name == "eps_static" || name == "eps_infinity") return fit.at(name);
  if (name == "sigma" || name == "sigma_exponent") return fit.at("conductivity").at("parameters").at(name);
  return fit.at("terms").at(0).at("parameters").at(name);
}

inline double FitValue(const nlohmann::json& fit, const std::string& name) {
  return FitParameterJson(fit, name).at("value").get<double>();
}

}  // namespace kvt
