/*
 * Measures how well a fit pins down its parameters. ErrorsOver linearises the model at the fitted
 * values and derives standard errors and covariances from the Jacobian, taken by the parameters
 * themselves and not by the solver's coordinates. ProfileInterval makes no such approximation: it
 * fixes one slot at trial values and refits the others with RunLocal, at the price of many fits.
 * Bic weighs the misfit against the number of parameters.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "relaxation/fit_problem.h"

namespace kvt::fit_engine {

// A typical size of a slot's value: the unit its Jacobian column is measured in.
double TypicalSize(const Problem& problem, const SpectrumValues& v, const ParameterSlot& slot) {
  const double value = std::fabs(ValueOf(v, slot));
  switch (slot.kind) {
    case ParameterKind::Alpha:
    case ParameterKind::Beta:
    case ParameterKind::SigmaExponent:
    case ParameterKind::ElectrodeExponent: return 1.0;
    case ParameterKind::EpsInfinity:
    case ParameterKind::Strength: return std::max(value, problem.smallest);
    case ParameterKind::Tau: return value;
    case ParameterKind::Sigma:
      // The sigma that would give a thousandth of the first row's loss. It stands in when sigma is
      // 0, where scaling by the value would wipe out the column.
      return std::max(value, 1e-3 * std::fabs(problem.rows.front().epsImag) *
                                 std::pow(kElectricConstant * 2.0 * kPi * problem.fMin, v.sigmaExponent));
    case ParameterKind::ElectrodeAmplitude:
      return std::max(value, 1e-3 * std::fabs(problem.rows.front().epsReal) *
                                 std::pow(2.0 * kPi * problem.fMin, v.electrodeExponent));
  }
  return 1.0;
}

Errors ErrorsOver(const Problem& problem, const State& state, const std::vector<std::size_t>& columns,
                  double chiSquare) {
  Errors result;
  result.error.assign(problem.slots.size(), 0.0);
  result.undetermined.assign(problem.slots.size(), false);
  result.covariance.assign(problem.slots.size() * problem.slots.size(), 0.0);
  const std::size_t n = Count(problem), k = columns.size();
  if (k == 0) return result;
  // No degrees of freedom are left to estimate the scatter from, and n - k below would be zero or
  // wrap around.
  if (n <= k) {
    result.singular = true;
    for (std::size_t s : columns) result.undetermined[s] = true;
    return result;
  }
  std::vector<double> residuals(n), jacobian(n * k), scale(k);
  Residuals(problem, state.values, residuals, &columns, jacobian.data());
  for (std::size_t c = 0; c < k; ++c) {
    // Columns in units of typical size can be compared. Without this a tiny tau beside a large
    // strength could look singular merely through its units.
    scale[c] = TypicalSize(problem, state.values, problem.slots[columns[c]]);
    for (std::size_t i = 0; i < n; ++i) jacobian[c * n + i] *= scale[c];
  }
  const CovarianceEstimate estimate = EstimateCovarianceOfColumns(jacobian, n, k, kSingularRatio);
  // The scatter is taken from the fit itself: a chi^2 of 8 with 52 residuals and 2 columns gives
  // sqrt(0.16) = 0.4.
  const double residualScale = std::sqrt(chiSquare / static_cast<double>(n - k));
  result.singular = estimate.singular;
  for (std::size_t c = 0; c < k; ++c) {
    const std::size_t s = columns[c];
    const double error = residualScale * std::sqrt(std::max(estimate.covariance[c * k + c], 0.0)) * scale[c];
    // An error of 0 need not mean an exact value, as one that is not finite is stored as 0 too.
    result.error[s] = std::isfinite(error) ? error : 0.0;
    const ParameterSlot& slot = problem.slots[s];
    const bool shape = slot.kind == ParameterKind::Alpha || slot.kind == ParameterKind::Beta ||
                       slot.kind == ParameterKind::SigmaExponent || slot.kind == ParameterKind::ElectrodeExponent;
    const double value = std::fabs(ValueOf(state.values, slot));
    if (!std::isfinite(error) || (shape ? error > kUndeterminedShape : error > kUndeterminedFraction * value)) {
      // A strength of 10 with an error of 6 is flagged, as 6 exceeds half of 10. At a value of 0
      // any error exceeds the fraction, so a slot that is not Free is spared there.
      result.undetermined[s] = state.role[s] == ParameterRole::Free || value > 0.0;
    }
    if (estimate.singular && std::fabs(estimate.weakestDirection[c]) > kWeakComponent) result.undetermined[s] = true;
    for (std::size_t d = 0; d < k; ++d) {
      const double value = residualScale * residualScale * estimate.covariance[c * k + d] * scale[c] * scale[d];
      result.covariance[s * problem.slots.size() + columns[d]] = std::isfinite(value) ? value : 0.0;
    }
  }
  return result;
}

// The lower value wins. With 100 residuals one more parameter costs ln 100 = 4.6, so it must cut
// chi^2 by about 4.5 percent to pay.
double Bic(double chiSquare, std::size_t n, std::size_t k) {
  const double nn = static_cast<double>(n);
  return nn * std::log(std::max(chiSquare, 1e-300) / nn) + static_cast<double>(k) * std::log(nn);
}

// The profile interval of one free slot: where chi^2 with the slot held and
// the rest refitted rises by the scaled unit.
std::pair<double, double> ProfileInterval(const Problem& problem, const State& best, std::size_t slotIndex,
                                          double chiSquare, double unit, double error,
                                          const std::function<void()>& tick) {
  const ParameterSlot& slot = problem.slots[slotIndex];
  const double value = ValueOf(best.values, slot);
  double slope = 0.0;
  const double u0 = Coordinate(problem, slot, value);
  ValueAt(problem, slot, u0, &slope);
  // Dividing by the slope turns the error into coordinate units: 0.05 on a beta of 0.5, where the
  // slope is 0.25, gives a first step of 0.2.
  const double firstStep = slope > 0.0 && error > 0.0 ? std::clamp(error / slope, 1e-12, 2.0) : 0.1;
  const auto chiAt = [&](double u) {
    State state = best;
    ValueOf(state.values, slot) = ValueAt(problem, slot, u, nullptr);
    // Any role but Free would do; it keeps RunLocal from moving the slot.
    state.role[slotIndex] = ParameterRole::AtBound;
    const LocalFit fit = RunLocal(problem, state, kCheckTolerances);
    tick();
    // A refit that fails counts as above the target, so the interval ends before it.
    return fit.status == SolverStatus::Converged ? fit.chiSquare : std::numeric_limits<double>::infinity();
  };
  const double target = chiSquare + unit;
  std::pair<double, double> ends;
  for (int side = -1; side <= 1; side += 2) {
    double inside = 0.0, outside = firstStep;
    bool bracketed = false;
    for (int e = 0; e < kProfileExpansions; ++e) {
      if (chiAt(u0 + side * outside) > target) {
        bracketed = true;
        break;
      }
      // `inside` is the farthest distance found within the target, `outside` the next to try. If
      // the target is not crossed, the end reported is the last doubled distance, which was not
      // itself refitted.
      inside = outside;
      outside *= 2.0;
    }
    if (bracketed) {
      for (int b = 0; b < kProfileBisections; ++b) {
        const double middle = 0.5 * (inside + outside);
        (chiAt(u0 + side * middle) > target ? outside : inside) = middle;
      }
    }
    const double end = ValueAt(problem, slot, u0 + side * (bracketed ? 0.5 * (inside + outside) : outside), nullptr);
    (side < 0 ? ends.first : ends.second) = end;
  }
  if (ends.first > ends.second) std::swap(ends.first, ends.second);
  return ends;
}

}  // namespace kvt::fit_engine
