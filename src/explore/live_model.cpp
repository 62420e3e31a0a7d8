/*
 * Evaluates, steps and sets the five-parameter model that the explore screen edits. StepsFor
 * derives the permittivity steps from the measured span, and StepModel applies them one press at a
 * time within the bounds. ModelFromReadingOf instead sets all five values at once from a single
 * reading.
 */
#include "explore/live_model.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "relaxation/hn_alpha_beta.h"
#include "relaxation/hn_limits.h"
#include "relaxation/hn_model.h"

namespace kvt {

namespace {
constexpr double kCoarseShare = 0.02;  // of the measured eps' span
constexpr double kFineShare = 0.002;
}  // namespace

ModelPoint LiveModelAt(const HnFitValues& m, double f) {
  return EvaluateHnModel(f, m.epsStatic, m.epsInfinity, m.tau, m.alpha, m.beta, std::numbers::pi);
}

double LiveModelRms(std::span<const MeasurementPoint> rows, const HnFitValues& m) {
  double sum = 0.0;
  for (const MeasurementPoint& p : rows) {
    const ModelPoint q = LiveModelAt(m, p.f);
    sum += (q.epsReal - p.epsReal) * (q.epsReal - p.epsReal) + (q.epsImag - p.epsImag) * (q.epsImag - p.epsImag);
  }
  // Each row contributes two deviations, hence 2n: one row off by 3 in eps' and 4 in eps'' gives
  // sqrt(25 / 2) = 3.54.
  return std::sqrt(sum / (2.0 * static_cast<double>(rows.size())));
}

ModelSteps StepsFor(std::span<const MeasurementPoint> rows) {
  const ReadingBounds bounds = FindReadingBounds(rows);
  double span = bounds.realMax - bounds.realMin;
  // A single row or equal eps' values give a span of 0, and with it steps that move nothing; 1
  // stands in. A span of 5 gives steps of 0.1 and 0.01.
  if (!(span > 0.0) || !std::isfinite(span)) span = 1.0;
  ModelSteps steps;
  steps.permittivityCoarse = kCoarseShare * span;
  steps.permittivityFine = kFineShare * span;
  return steps;
}

bool StepModel(HnFitValues& m, HnParameter parameter, int direction, bool fine, const ModelSteps& steps) {
  const double sign = direction < 0 ? -1.0 : 1.0;
  const double before = m[parameter];
  double& value = m[parameter];
  switch (parameter) {
    case HnParameter::EpsStatic:
    case HnParameter::EpsInfinity: {
      const double moved = value + sign * (fine ? steps.permittivityFine : steps.permittivityCoarse);
      const double other = parameter == HnParameter::EpsStatic ? m.epsInfinity : m.epsStatic;
      // Strict, so the two limits cannot become equal. A refused step leaves the value alone
      // instead of stopping at the other limit.
      const bool ordered = parameter == HnParameter::EpsStatic ? moved > other : moved < other;
      if (ordered && std::isfinite(moved)) value = moved;
      break;
    }
    case HnParameter::Tau: {
      const double decades = fine ? ModelSteps::kTauFineDecades : ModelSteps::kTauCoarseDecades;
      // Moves by a factor, not a sum: a coarse press multiplies by 10^0.1 = 1.26, so ten presses
      // make a decade.
      value = std::clamp(value * std::pow(10.0, sign * decades), kTauMin, kTauMax);
      break;
    }
    case HnParameter::Alpha:
    case HnParameter::Beta: {
      // Coarse steps are rounded to the fine grid too: a fitted 0.347 goes to 0.40, not 0.397.
      const double step = fine ? ModelSteps::kExponentFine : ModelSteps::kExponentCoarse;
      // Rounded to the step's grid, so repeated presses give 0.35, not 0.35000000000000003.
      const double moved = std::round((value + sign * step) / ModelSteps::kExponentFine) * ModelSteps::kExponentFine;
      value = parameter == HnParameter::Alpha ? std::clamp(moved, kAlphaMin, kAlphaMax)
                                              : std::clamp(moved, kBetaMin, kBetaMax);
      break;
    }
  }
  // False when the value already stood at its bound or the step was refused.
  return value != before;
}

ModelFromReading ModelFromReadingOf(std::span<const MeasurementPoint> rows, double epsReal1, double epsImag1,
                                    double tau) {
  const ReadingsCheck check = CheckReadings(rows, epsReal1, epsImag1, tau);
  ModelFromReading result;
  result.problem = check.problem;
  // On a problem the model keeps its defaults, so callers have to look at the problem first.
  if (result.problem != ReadingsProblem::None) return result;
  const RelaxationLimits& limits = check.limits;
  const HnParameters ab = SolveAlphaBeta(epsReal1, epsImag1, limits.epsStatic, limits.epsInfinity);
  result.model = {limits.epsStatic, limits.epsInfinity, tau, ab.alpha, ab.beta};
  return result;
}

}  // namespace kvt
