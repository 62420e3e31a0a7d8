#include "relaxation/hn_least_squares.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <variant>

#include "relaxation/hn_alpha_beta.h"
#include "relaxation/hn_fit_setup.h"
#include "relaxation/hn_model.h"
#include "relaxation/least_squares.h"

namespace kvt {

using namespace fit_setup;

namespace {

// A parameter within this fraction of its range from a bound sits on it.
constexpr double kBoundProximity = 1e-3;
// eps_inf below this (in units of the vacuum's permittivity) sits on its lower bound, 0.
constexpr double kEpsInfinityNearZero = 1e-3;
// A conductivity whose loss at the lowest frequency is below this fraction of
// the relaxation strength is none.
constexpr double kNegligibleConductivity = 1e-4;
// A standard error above this fraction of its value leaves the parameter undetermined.
constexpr double kUndeterminedFraction = 0.5;
// Residuals whose root mean square exceeds this fraction of the measured
// spread (of eps', or of eps'' when larger) mean the model misses the data.
constexpr double kPoorFitFraction = 0.03;
// The model at the ends of the measured range must come this close (as a
// fraction of eps_s - eps_inf) to eps_s and eps_inf, or the data do not
// reach them and the fitted limit is an extrapolation.
constexpr double kLimitReach = 0.1;
// Singular values below this fraction of the largest make the covariance singular.
constexpr double kSingularRatio = 1e-9;
// A parameter with a component above this in the weakest direction of a
// singular covariance is named as undetermined.
constexpr double kWeakComponent = 0.3;
// Relative step of the finite-difference Jacobian for the standard errors.
constexpr double kDifferenceStep = 1e-7;
// Just inside an open bound, where a parameter that reaches it is held.
constexpr double kAlphaCeiling = 1.0 - 1e-9;

constexpr double kStepTolerance = 1e-10, kGradientTolerance = 1e-10, kCostTolerance = 1e-12;

double Logistic(double u) { return 1.0 / (1.0 + std::exp(-u)); }
double Logit(double v) { return std::log(v / (1.0 - v)); }

// The solver's unbounded coordinates mapped onto the physical ranges:
//   eps_inf   ln eps_inf, or logit(eps_inf / eps_s) when eps_s is held
//   eps_s     ln(eps_s - eps_inf)
//   tau       logit of its place between the bounds of ln tau
//   alpha, beta, N  logit;  sigma  ln sigma
FitValues ValuesAt(const FitProblem& problem, std::span<const double> x) {
  FitValues v = problem.base;
  std::array<std::optional<double>, kFitParameterCount> u{};
  for (std::size_t i = 0; i < problem.free.size(); ++i) u[Index(problem.free[i])] = x[i];
  const auto at = [&](FitParameter p) { return *u[Index(p)]; };
  if (u[Index(FitParameter::EpsInfinity)]) {
    v.value[Index(FitParameter::EpsInfinity)] =
        IsFree(problem, FitParameter::EpsStatic) ? std::exp(at(FitParameter::EpsInfinity))
                                                 : v[FitParameter::EpsStatic] * Logistic(at(FitParameter::EpsInfinity));
  }
  if (u[Index(FitParameter::EpsStatic)]) {
    v[FitParameter::EpsStatic] = v[FitParameter::EpsInfinity] + std::exp(at(FitParameter::EpsStatic));
  }
  if (u[Index(FitParameter::Tau)]) {
    v[FitParameter::Tau] =
        std::exp(problem.logTauMin + (problem.logTauMax - problem.logTauMin) * Logistic(at(FitParameter::Tau)));
  }
  if (u[Index(FitParameter::Alpha)])
    v[FitParameter::Alpha] = std::min(Logistic(at(FitParameter::Alpha)), kAlphaCeiling);
  if (u[Index(FitParameter::Beta)]) v[FitParameter::Beta] = Logistic(at(FitParameter::Beta));
  if (u[Index(FitParameter::Sigma)]) v[FitParameter::Sigma] = std::exp(at(FitParameter::Sigma));
  if (u[Index(FitParameter::SigmaExponent)]) v[FitParameter::SigmaExponent] = Logistic(at(FitParameter::SigmaExponent));
  return v;
}

// The inverse of ValuesAt; values must lie strictly inside their ranges.
std::vector<double> CoordinatesOf(const FitProblem& problem, const FitValues& v) {
  std::vector<double> x;
  for (FitParameter p : problem.free) {
    switch (p) {
      case FitParameter::EpsInfinity:
        x.push_back(IsFree(problem, FitParameter::EpsStatic) ? std::log(v[p])
                                                             : Logit(v[p] / v[FitParameter::EpsStatic]));
        break;
      case FitParameter::EpsStatic: x.push_back(std::log(v[p] - v[FitParameter::EpsInfinity])); break;
      case FitParameter::Tau:
        x.push_back(Logit((std::log(v[p]) - problem.logTauMin) / (problem.logTauMax - problem.logTauMin)));
        break;
      case FitParameter::Sigma: x.push_back(std::log(v[p])); break;
      case FitParameter::Alpha:
      case FitParameter::Beta:
      case FitParameter::SigmaExponent: x.push_back(Logit(v[p])); break;
    }
  }
  return x;
}

double ConductivityLoss(const FitValues& v, double f) {
  return v[FitParameter::Sigma] / std::pow(kVacuumPermittivity * 2.0 * kPi * f, v[FitParameter::SigmaExponent]);
}

// Model minus measured, eps' and eps'' of each row; false when not finite.
// The model as EvaluateHnModel computes it (exact pi), with what does not
// depend on the row worked out once: the solver calls this most.
bool ResidualsOf(const std::vector<Row>& rows, const FitValues& v, std::span<double> out) {
  const double alpha = v[FitParameter::Alpha], beta = v[FitParameter::Beta];
  const double strength = v[FitParameter::EpsStatic] - v[FitParameter::EpsInfinity];
  const double logTau = std::log(v[FitParameter::Tau]);
  const double s = alpha * kPi / 2.0, sinS = std::sin(s), cosS = std::cos(s);
  const double sigma = v[FitParameter::Sigma], exponent = v[FitParameter::SigmaExponent];
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    const double p = std::exp((1.0 - alpha) * (row.logOmega + logTau));
    const double re = 1.0 + p * sinS, im = p * cosS;
    const double theta = std::atan(im / re);
    const double m = std::exp(-beta / 2.0 * std::log(re * re + im * im));
    const double loss = sigma > 0.0 ? sigma * std::exp(-exponent * row.logConductivityUnit) : 0.0;
    out[2 * i] = v[FitParameter::EpsInfinity] + strength * m * std::cos(beta * theta) - row.epsReal;
    out[2 * i + 1] = strength * m * std::sin(beta * theta) + loss - row.epsImag;
    if (!std::isfinite(out[2 * i]) || !std::isfinite(out[2 * i + 1])) return false;
  }
  return true;
}

double Rms(std::span<const double> residuals) {
  double sum = 0.0;
  for (double r : residuals) sum += r * r;
  return residuals.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(residuals.size()));
}

// ---- run ----------------------------------------------------------------

struct Stage {
  SolverStatus status = SolverStatus::Failed;
  std::string failure;
  FitValues values;
  double rms = 0.0;
  int iterations = 0;
};

// `again`: the start is the minimum of an earlier run with parameters since
// held at their bounds. A solver that finds no lower point after steps of
// its own, or from such a start, stands at the minimum.
Stage RunFit(const FitProblem& problem, const FitValues& start, bool again) {
  Stage stage;
  stage.values = start;
  std::vector<double> residuals(2 * problem.rows.size());
  if (problem.free.empty()) {
    if (ResidualsOf(problem.rows, start, residuals)) {
      stage.status = SolverStatus::Converged;
      stage.rms = Rms(residuals);
    } else {
      stage.failure = "the model is not defined at the held values";
    }
    return stage;
  }
  LeastSquaresSolver solver(residuals.size(), problem.free.size(),
                            [&problem](std::span<const double> x, std::span<double> out) {
                              return ResidualsOf(problem.rows, ValuesAt(problem, x), out);
                            });
  const SolverTolerances tolerances{kStepTolerance, kGradientTolerance, kCostTolerance, problem.settings.maxIterations};
  const SolverOutcome outcome = solver.Run(CoordinatesOf(problem, start), tolerances);
  stage.status = outcome.status == SolverStatus::NoProgress && (again || outcome.iterations > 0)
                     ? SolverStatus::Converged
                     : outcome.status;
  stage.iterations = outcome.iterations;
  stage.values = ValuesAt(problem, outcome.x);
  stage.rms = Rms(outcome.residuals);
  if (stage.status == SolverStatus::NoProgress) {
    stage.failure = "no step from the starting point lowers the residuals";
  } else if (outcome.status == SolverStatus::IterationLimit) {
    stage.failure = "no minimum found within " + std::to_string(tolerances.maxIterations) + " iterations";
  } else if (outcome.status == SolverStatus::Failed) {
    stage.failure = outcome.failure;
  }
  for (double value : stage.values.value) {
    if (!std::isfinite(value)) {
      stage.status = SolverStatus::Failed;
      stage.failure = "the solver left the range where the model is defined";
      stage.values = start;
    }
  }
  return stage;
}

// The bound a free parameter sits on, and the value to hold it at.
std::optional<std::pair<FitBound, double>> BoundReached(const FitProblem& problem, const FitValues& v, FitParameter p) {
  const double value = v[p];
  const double strength = v[FitParameter::EpsStatic] - v[FitParameter::EpsInfinity];
  switch (p) {
    case FitParameter::EpsStatic:
      if (strength < kBoundProximity * v[FitParameter::EpsStatic]) return std::pair{FitBound::Lower, value};
      break;
    case FitParameter::EpsInfinity:
      // Absolute: eps_inf near 0 itself, not small beside a large eps_s.
      if (value < kEpsInfinityNearZero) return std::pair{FitBound::Lower, value};
      if (!IsFree(problem, FitParameter::EpsStatic) && strength < kBoundProximity * v[FitParameter::EpsStatic]) {
        return std::pair{FitBound::Upper, value};
      }
      break;
    case FitParameter::Tau: {
      const double place = (std::log(value) - problem.logTauMin) / (problem.logTauMax - problem.logTauMin);
      if (place < kBoundProximity) return std::pair{FitBound::Lower, value};
      if (place > 1.0 - kBoundProximity) return std::pair{FitBound::Upper, value};
      break;
    }
    case FitParameter::Alpha:
      if (value < kBoundProximity) return std::pair{FitBound::Lower, 0.0};
      if (value > 1.0 - kBoundProximity) return std::pair{FitBound::Upper, value};
      break;
    case FitParameter::Beta:
    case FitParameter::SigmaExponent:
      if (value > 1.0 - kBoundProximity) return std::pair{FitBound::Upper, 1.0};
      if (value < kBoundProximity) return std::pair{FitBound::Lower, value};
      break;
    case FitParameter::Sigma:
      if (ConductivityLoss(v, problem.fMin) < kNegligibleConductivity * strength) {
        return std::pair{FitBound::Lower, 0.0};
      }
      break;
  }
  return std::nullopt;
}

// ---- result -------------------------------------------------------------

// A step for the difference quotient of p, and its sign: into the range.
double DifferenceStep(const FitProblem& problem, const FitValues& v, FitParameter p) {
  switch (p) {
    case FitParameter::EpsStatic:
    case FitParameter::EpsInfinity: return kDifferenceStep * v[FitParameter::EpsStatic];
    case FitParameter::Tau: return kDifferenceStep * v[p];
    case FitParameter::Sigma: {
      const double typical = (v[FitParameter::EpsStatic] - v[FitParameter::EpsInfinity]) *
                             std::pow(kVacuumPermittivity * 2.0 * kPi * problem.fMin, v[FitParameter::SigmaExponent]);
      return kDifferenceStep * std::max(v[p], typical);
    }
    case FitParameter::Alpha:
    case FitParameter::Beta:
    case FitParameter::SigmaExponent: return v[p] > 0.5 ? -kDifferenceStep : kDifferenceStep;
  }
  return kDifferenceStep;
}

struct ErrorEstimate {
  FitValues errors;
  std::vector<FitParameter> undetermined;
  bool singular = false;
};

// Standard errors of the free parameters from the Jacobian in their own
// units, scaled by the residual; which of them the data leave undetermined.
ErrorEstimate EstimateErrors(const FitProblem& problem, const FitValues& values) {
  ErrorEstimate result;
  const std::size_t n = 2 * problem.rows.size(), k = problem.free.size();
  if (k == 0) return result;
  std::vector<double> base(n), shifted(n), jacobian(n * k);
  ResidualsOf(problem.rows, values, base);
  std::vector<double> scale(k);
  for (std::size_t j = 0; j < k; ++j) {
    const FitParameter p = problem.free[j];
    FitValues v = values;
    const double h = DifferenceStep(problem, v, p);
    v[p] += h;
    const bool defined = ResidualsOf(problem.rows, v, shifted);
    // Columns in units of the parameter's size, so that the singular values compare.
    scale[j] = std::max(std::fabs(values[p]), std::fabs(h) / kDifferenceStep);
    for (std::size_t i = 0; i < n; ++i) {
      jacobian[i * k + j] = defined ? (shifted[i] - base[i]) / h * scale[j] : 0.0;
    }
  }
  const CovarianceEstimate estimate = EstimateCovariance(jacobian, n, k, kSingularRatio);
  double chi2 = 0.0;
  for (double r : base) chi2 += r * r;
  const double residualScale = std::sqrt(chi2 / static_cast<double>(n - k));
  std::set<FitParameter> undetermined;
  for (std::size_t j = 0; j < k; ++j) {
    const FitParameter p = problem.free[j];
    const double error = residualScale * std::sqrt(std::max(estimate.covariance[j * k + j], 0.0)) * scale[j];
    result.errors[p] = std::isfinite(error) ? error : 0.0;
    if (!std::isfinite(error) || error > kUndeterminedFraction * std::fabs(values[p])) undetermined.insert(p);
    if (estimate.singular && std::fabs(estimate.weakestDirection[j]) > kWeakComponent) undetermined.insert(p);
  }
  result.singular = estimate.singular;
  result.undetermined.assign(undetermined.begin(), undetermined.end());
  return result;
}

// A parameter whose closed bound (alpha 0, beta 1, sigma 0, N 1) lies within
// one standard error: the data cannot tell it from the bound.
std::optional<std::pair<FitBound, double>> BoundWithinError(FitParameter p, double value, double error) {
  switch (p) {
    case FitParameter::Alpha:
      if (value < error) return std::pair{FitBound::Lower, 0.0};
      break;
    case FitParameter::Beta:
    case FitParameter::SigmaExponent:
      if (1.0 - value < error) return std::pair{FitBound::Upper, 1.0};
      break;
    case FitParameter::Sigma:
      if (value < error) return std::pair{FitBound::Lower, 0.0};
      break;
    case FitParameter::EpsStatic:
    case FitParameter::EpsInfinity:
    case FitParameter::Tau: break;
  }
  return std::nullopt;
}

// Whether the model at the lowest (eps_s) or highest (eps_inf) measured
// frequency comes within kLimitReach of the relaxation strength to the limit.
bool LimitReached(const FitProblem& problem, const FitValues& v, FitParameter p) {
  const double f = p == FitParameter::EpsStatic ? problem.fMin : problem.fMax;
  const double epsReal = EvaluateHnModel(f, v[FitParameter::EpsStatic], v[FitParameter::EpsInfinity],
                                         v[FitParameter::Tau], v[FitParameter::Alpha], v[FitParameter::Beta], kPi)
                             .epsReal;
  const double strength = v[FitParameter::EpsStatic] - v[FitParameter::EpsInfinity];
  return std::fabs(epsReal - v[p]) <= kLimitReach * strength;
}

// The measured spread the residuals are judged against.
double DataScale(const std::vector<Row>& rows) {
  double realMin = rows.front().epsReal, realMax = realMin, imagMax = 0.0;
  for (const Row& row : rows) {
    realMin = std::min(realMin, row.epsReal);
    realMax = std::max(realMax, row.epsReal);
    imagMax = std::max(imagMax, std::fabs(row.epsImag));
  }
  return std::max(realMax - realMin, imagMax);
}

// Whether eps'' rises towards the lowest frequencies over the last three rows:
// the mark of a conductivity.
bool LossRisesAtLowFrequency(const std::vector<Row>& rows) {
  return rows.size() >= 3 && rows[0].epsImag > rows[1].epsImag && rows[1].epsImag > rows[2].epsImag;
}

FitResult ResultOf(const FitProblem& problem, const FitValues& start, const Stage& stage,
                   const std::vector<BoundFinding>& atBound) {
  FitResult result;
  result.ran = true;
  result.model = problem.settings.model;
  result.conductivity = problem.settings.conductivity;
  result.conductivityExponentFree = problem.settings.conductivity && problem.settings.conductivityExponentFree;
  result.start = start;
  result.values = stage.values;
  result.role = problem.role;
  for (const BoundFinding& finding : atBound) result.role[Index(finding.parameter)] = FitRole::AtBound;
  result.atBound = atBound;
  std::sort(result.atBound.begin(), result.atBound.end(),
            [](const BoundFinding& a, const BoundFinding& b) { return a.parameter < b.parameter; });
  result.tauMin = std::exp(problem.logTauMin);
  result.tauMax = std::exp(problem.logTauMax);
  result.fMin = problem.fMin;
  result.fMax = problem.fMax;
  result.rowsUsed = static_cast<int>(problem.rows.size());
  result.rms = stage.rms;
  result.iterations = stage.iterations;
  result.lossRisesAtLowFrequency = !problem.settings.conductivity && LossRisesAtLowFrequency(problem.rows);
  // Where the solver stopped, also when it did not converge: a limit the
  // data do not reach is often why it wanders off.
  for (FitParameter p : {FitParameter::EpsStatic, FitParameter::EpsInfinity}) {
    if (IsFree(problem, p) && !LimitReached(problem, result.values, p)) result.unreachedLimits.push_back(p);
  }
  if (stage.status != SolverStatus::Converged) {
    result.verdict = FitVerdict::DidNotConverge;
    result.failure = stage.failure;
    return result;
  }
  const ErrorEstimate estimate = EstimateErrors(problem, result.values);
  result.errors = estimate.errors;
  result.singularCovariance = estimate.singular;
  std::set<FitParameter> undetermined(estimate.undetermined.begin(), estimate.undetermined.end());
  undetermined.insert(result.unreachedLimits.begin(), result.unreachedLimits.end());
  result.undetermined.assign(undetermined.begin(), undetermined.end());
  result.misfit = stage.rms / DataScale(problem.rows);
  // What makes the numbers meaningless comes first.
  result.verdict = result.misfit > kPoorFitFraction ? FitVerdict::PoorFit
                   : !result.undetermined.empty()   ? FitVerdict::Undetermined
                   : !result.atBound.empty()        ? FitVerdict::AtBound
                                                    : FitVerdict::Trustworthy;
  return result;
}

}  // namespace

FitResult FitRelaxation(const MaterialPoints& rows, const FitSettings& settings) {
  return FitRelaxation(std::span<const MeasurementPoint>(rows.begin(), rows.end()), settings);
}

namespace {

// Whether the caller's start lies strictly inside the bounds of every free parameter.
bool StartInside(const FitProblem& problem, const FitValues& v) {
  for (FitParameter p : problem.free) {
    const double value = v[p];
    if (!std::isfinite(value)) return false;
    switch (p) {
      case FitParameter::EpsStatic:
        if (!(value > v[FitParameter::EpsInfinity])) return false;
        break;
      case FitParameter::EpsInfinity:
      case FitParameter::Sigma:
        if (!(value > 0.0)) return false;
        break;
      case FitParameter::Tau:
        if (!(std::log(value) > problem.logTauMin && std::log(value) < problem.logTauMax)) return false;
        break;
      case FitParameter::Alpha:
      case FitParameter::Beta:
      case FitParameter::SigmaExponent:
        if (!(value > 0.0 && value < 1.0)) return false;
        break;
    }
  }
  return true;
}

}  // namespace

FitResult FitRelaxation(std::span<const MeasurementPoint> rows, const FitSettings& settings) {
  auto setUp = SetUpFit(rows, settings);
  if (auto* failure = std::get_if<std::string>(&setUp)) {
    FitResult result;
    result.failure = *failure;
    return result;
  }
  FitProblem& problem = std::get<FitProblem>(setUp);
  auto guess = GuessStart(problem);
  if (auto* failure = std::get_if<std::string>(&guess)) {
    FitResult result;
    result.failure = *failure;
    return result;
  }
  FitValues start = std::get<FitValues>(guess);
  if (settings.start) {
    FitValues caller = problem.base;
    for (FitParameter p : problem.free) caller[p] = (*settings.start)[p];
    if (StartInside(problem, caller)) start = caller;
  }

  // Fit; hold whatever ends on a bound there and fit the rest again, until
  // nothing more reaches a bound.
  Stage stage = RunFit(problem, start, false);
  std::vector<BoundFinding> atBound;
  while (stage.status != SolverStatus::Failed) {
    std::vector<std::pair<FitParameter, std::pair<FitBound, double>>> reached;
    for (FitParameter p : problem.free) {
      if (const auto bound = BoundReached(problem, stage.values, p)) reached.emplace_back(p, *bound);
    }
    if (reached.empty() && stage.status == SolverStatus::Converged) {
      const ErrorEstimate estimate = EstimateErrors(problem, stage.values);
      for (FitParameter p : problem.free) {
        if (const auto bound = BoundWithinError(p, stage.values[p], estimate.errors[p]))
          reached.emplace_back(p, *bound);
      }
    }
    if (reached.empty()) break;
    for (const auto& [p, bound] : reached) {
      atBound.push_back({p, bound.first});
      problem.role[Index(p)] = FitRole::Held;
      problem.base[p] = bound.second;
      stage.values[p] = bound.second;
      std::erase(problem.free, p);
    }
    const int iterations = stage.iterations;
    stage = RunFit(problem, stage.values, true);
    stage.iterations += iterations;
  }
  return ResultOf(problem, start, stage, atBound);
}

std::optional<double> DistanceInErrors(const FitResult& fit, FitParameter parameter, double value) {
  const double error = fit.errors[parameter];
  if (!fit.ran || fit.role[Index(parameter)] != FitRole::Free || !(error > 0.0)) return std::nullopt;
  const double distance = (value - fit.values[parameter]) / error;
  if (!std::isfinite(distance)) return std::nullopt;
  return distance;
}

}  // namespace kvt
