/*
 * Translates between a parameter's value and the unbounded number the solver moves, so that a step
 * of any size stays within the parameter's range. Ranges with one end use a logarithm, ranges with
 * two ends a logit. RunLocal starts from Coordinate, returns through ValueAt and uses its slope
 * for the chain rule, so both functions must treat a kind alike.
 */
#include <algorithm>
#include <cmath>

#include "relaxation/fit_problem.h"

namespace kvt::fit_engine {

// The solver's unbounded coordinate of a slot's value, and back; the value's
// derivative by the coordinate.
double Coordinate(const Problem& problem, const ParameterSlot& slot, double value) {
  switch (slot.kind) {
    case ParameterKind::EpsInfinity:
      if (problem.heldStatic) {
        // With eps_s = 81, an eps_inf of 21 has place 0.25 and coordinate ln(1/3), about −1.10.
        // The clamp keeps the logit finite at either end.
        const double place = (value - kEpsInfinityFloor) / (*problem.heldStatic - kEpsInfinityFloor);
        return Logit(std::clamp(place, 1e-9, 1.0 - 1e-9));
      }
      return std::log(std::max(value - kEpsInfinityFloor, 1e-12));
    case ParameterKind::Strength:
    case ParameterKind::Sigma:
    case ParameterKind::ElectrodeAmplitude: return std::log(std::max(value, 1e-300));
    case ParameterKind::Tau: {
      const double place = (std::log(value) - problem.logTauMin) / (problem.logTauMax - problem.logTauMin);
      return Logit(std::clamp(place, 1e-9, 1.0 - 1e-9));
    }
    case ParameterKind::Alpha:
    case ParameterKind::Beta:
    case ParameterKind::SigmaExponent:
    case ParameterKind::ElectrodeExponent: return Logit(std::clamp(value, 1e-9, 1.0 - 1e-9));
  }
  return 0.0;
}

double ValueAt(const Problem& problem, const ParameterSlot& slot, double u, double* slope) {
  double value = 0.0, d = 0.0;
  switch (slot.kind) {
    case ParameterKind::EpsInfinity:
      if (problem.heldStatic) {
        const double l = Logistic(u), range = *problem.heldStatic - kEpsInfinityFloor;
        value = kEpsInfinityFloor + range * l;
        d = range * l * (1.0 - l);
      } else {
        d = std::exp(u);
        value = kEpsInfinityFloor + d;
      }
      break;
    case ParameterKind::Strength:
    case ParameterKind::Sigma:
    case ParameterKind::ElectrodeAmplitude:
      value = std::exp(u);
      d = value;
      break;
    case ParameterKind::Tau: {
      const double l = Logistic(u), range = problem.logTauMax - problem.logTauMin;
      value = std::exp(problem.logTauMin + range * l);
      // The slope of ln tau times tau, since the logistic curve runs over the logarithm.
      d = value * range * l * (1.0 - l);
      break;
    }
    case ParameterKind::Alpha:
      // For large u the logistic rounds to 1, which alpha may not reach.
      value = std::min(Logistic(u), kAlphaCeiling);
      d = value * (1.0 - value);
      break;
    case ParameterKind::Beta:
    case ParameterKind::SigmaExponent:
    case ParameterKind::ElectrodeExponent:
      value = Logistic(u);
      d = value * (1.0 - value);
      break;
  }
  if (slope) *slope = d;
  return value;
}

// The indices come out ascending; their order is the column order of the solver and its Jacobian.
std::vector<std::size_t> SlotsWith(const State& state, ParameterRole role) {
  std::vector<std::size_t> chosen;
  for (std::size_t s = 0; s < state.role.size(); ++s) {
    if (state.role[s] == role) chosen.push_back(s);
  }
  return chosen;
}

}  // namespace kvt::fit_engine
