/*
 * Filters measured rows and settings into a FitProblem, then derives from it a point where the
 * solver can start. SetUpFit has to come first: GuessStart reads its sorted, non-empty rows, its
 * bounds on ln tau and its roles, and changes only the parameters marked Free. Both return either
 * their result or a sentence saying why there is none, which GuessHnParameters reduces to an empty
 * optional. The lookups at the end turn names into enumerators and check the range of a held
 * value.
 */
#include "relaxation/hn_fit_setup.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "relaxation/hn_alpha_beta.h"
#include "relaxation/hn_model.h"

namespace kvt {

namespace fit_setup {

namespace {

// ---- set-up -------------------------------------------------------------

// Where eps' crosses the middle of its fall, interpolated in log f; the row of
// largest eps'' when it never does.
double GuessTau(const std::vector<Row>& rows, double epsStatic, double epsInfinity) {
  const double middle = (epsStatic + epsInfinity) / 2.0;
  // Relies on the rows being sorted by rising frequency; the first downward crossing wins, so
  // later ones caused by noise are ignored.
  for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
    const double a = rows[i].epsReal - middle, b = rows[i + 1].epsReal - middle;
    if (a >= 0.0 && b < 0.0) {
      // The share of the interval at which the difference reaches zero: a = 2 and b = -1 give t =
      // 2/3. Since a >= 0 and b < 0, the divisor is above 0.
      const double t = a / (a - b);
      const double logF = std::log(rows[i].f) + t * (std::log(rows[i + 1].f) - std::log(rows[i].f));
      return 1.0 / (2.0 * kPi * std::exp(logF));
    }
  }
  const auto peak =
      std::max_element(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.epsImag < b.epsImag; });
  return 1.0 / (2.0 * kPi * peak->f);
}

// Distance is taken on the log scale, so for f = 100 the rows at 10 and 1000 are equally far; on a
// tie the earlier row is returned. Needs at least one row, and the reference lives only as long as
// `rows`.
const Row& NearestRow(const std::vector<Row>& rows, double f) {
  return *std::min_element(rows.begin(), rows.end(), [f](const Row& a, const Row& b) {
    return std::fabs(std::log(a.f / f)) < std::fabs(std::log(b.f / f));
  });
}

}  // namespace

std::variant<FitValues, std::string> GuessStart(const FitProblem& problem) {
  const FitValues& base = problem.base;
  FitValues v = base;
  const auto& rows = problem.rows;
  const bool staticFree = IsFree(problem, FitParameter::EpsStatic);
  const bool infinityFree = IsFree(problem, FitParameter::EpsInfinity);
  if (staticFree) v[FitParameter::EpsStatic] = rows.front().epsReal;
  if (infinityFree) v[FitParameter::EpsInfinity] = rows.back().epsReal;
  if (staticFree && infinityFree && !(v[FitParameter::EpsStatic] > v[FitParameter::EpsInfinity])) {
    return std::string("eps' does not fall from the lowest to the highest frequency: the rows show no relaxation");
  }
  // Against a held value the free one starts inside its range.
  if (!staticFree && infinityFree && !(v[FitParameter::EpsInfinity] < v[FitParameter::EpsStatic])) {
    // A held eps_s is above 0, so half of it lies strictly between 0 and eps_s, as the logit in
    // CoordinatesOf requires.
    v[FitParameter::EpsInfinity] = 0.5 * v[FitParameter::EpsStatic];
  }
  if (staticFree && !infinityFree && !(v[FitParameter::EpsStatic] > v[FitParameter::EpsInfinity])) {
    v[FitParameter::EpsStatic] = 2.0 * v[FitParameter::EpsInfinity];
  }
  // Only a free eps_inf can get here, because a held one has passed FindHeldValueProblem. Its
  // coordinate is a logarithm or a logit, so it must be above 0: a last eps' of -0.2 with eps_s =
  // 5 starts at 0.5, still below eps_s.
  if (!(v[FitParameter::EpsInfinity] > 0.0)) {
    if (!(v[FitParameter::EpsStatic] > 0.0)) {
      return std::string("eps' is not above 0 at the lowest frequency: the rows show no relaxation");
    }
    v[FitParameter::EpsInfinity] = 0.1 * v[FitParameter::EpsStatic];
  }
  const double epsStatic = v[FitParameter::EpsStatic], epsInfinity = v[FitParameter::EpsInfinity];
  // tauMax / tauMin is 1e6 * fMax / fMin, so the limits of the clamp below, a decade inside each
  // bound, cannot cross.
  const double tauMin = std::exp(problem.logTauMin), tauMax = std::exp(problem.logTauMax);
  if (IsFree(problem, FitParameter::Tau)) {
    // Inside the bounds, a decade away from each.
    v[FitParameter::Tau] = std::clamp(GuessTau(rows, epsStatic, epsInfinity), tauMin * 10.0, tauMax / 10.0);
  }
  const Row& reading = NearestRow(rows, 1.0 / (2.0 * kPi * v[FitParameter::Tau]));
  // Alpha 0 and beta 1, the Debye case, stand in when the graphical method gives nothing usable.
  // The test below avoids a division by zero in AnalyseReading, both by eps' - eps_inf and by phi.
  double alpha = 0.0, beta = 1.0;
  if (reading.epsReal != epsInfinity && reading.epsImag > 0.0) {
    const HnParameters graphical = SolveAlphaBeta(reading.epsReal, reading.epsImag, epsStatic, epsInfinity);
    if (std::isfinite(graphical.alpha) && std::isfinite(graphical.beta)) {
      alpha = graphical.alpha;
      beta = graphical.beta;
    }
  }
  // Logit is infinite at 0 and 1, so the start must stay off both ends: the fallback 0 and 1
  // become 0.02 and 0.98.
  if (IsFree(problem, FitParameter::Alpha)) v[FitParameter::Alpha] = std::clamp(alpha, 0.02, 0.9);
  if (IsFree(problem, FitParameter::Beta)) v[FitParameter::Beta] = std::clamp(beta, 0.05, 0.98);
  if (IsFree(problem, FitParameter::SigmaExponent)) v[FitParameter::SigmaExponent] = 0.9;
  if (IsFree(problem, FitParameter::Sigma)) {
    // The loss at the lowest frequency that the relaxation alone leaves unexplained.
    const Row& low = rows.front();
    // Must follow the assignments of tau, alpha and beta above, since the excess is measured
    // against the curve the solver will start from.
    const double model = EvaluateHnModel(low.f, epsStatic, epsInfinity, v[FitParameter::Tau], v[FitParameter::Alpha],
                                         v[FitParameter::Beta], kPi)
                             .epsImag;
    // Multiplying a loss by this gives sigma, the inverse of ConductivityLoss; it uses the
    // exponent set just above.
    const double unit = std::pow(kVacuumPermittivity * 2.0 * kPi * low.f, v[FitParameter::SigmaExponent]);
    const double excess = low.epsImag - model;
    // The solver works with ln sigma, so without an excess a small positive sigma, a thousandth of
    // the relaxation strength as loss, is used instead of 0.
    v[FitParameter::Sigma] = (excess > 0.0 ? excess : 1e-3 * (epsStatic - epsInfinity)) * unit;
  }
  return v;
}

std::variant<FitProblem, std::string> SetUpFit(std::span<const MeasurementPoint> material,
                                               const FitSettings& settings) {
  FitProblem problem;
  problem.settings = settings;
  // Counts from 1 over the caller's rows, before filtering and sorting, so that messages name the
  // row as the caller numbers it.
  for (int i = 1; i <= static_cast<int>(material.size()); ++i) {
    const MeasurementPoint& p = material[static_cast<std::size_t>(i - 1)];
    // The window is tested first, so a bad value in a row outside it does not stop the fit. The
    // negated comparison also skips a NaN frequency whenever a limit is set.
    if (settings.fMin && !(p.f >= *settings.fMin)) continue;
    if (settings.fMax && !(p.f <= *settings.fMax)) continue;
    if (!std::isfinite(p.f) || !std::isfinite(p.epsReal) || !std::isfinite(p.epsImag)) {
      return "row " + std::to_string(i) + " holds a value that is not a number";
    }
    if (!(p.f > 0.0)) return "row " + std::to_string(i) + " has a frequency that is not above 0";
    problem.rows.push_back(
        {p.f, p.epsReal, p.epsImag, std::log(2.0 * kPi * p.f), std::log(kVacuumPermittivity * 2.0 * kPi * p.f)});
  }
  std::stable_sort(problem.rows.begin(), problem.rows.end(), [](const Row& a, const Row& b) { return a.f < b.f; });
  if (problem.rows.empty()) return std::string("no row lies inside the frequency window");
  std::set<double> frequencies;
  // Repeated frequencies are kept as rows but count once here.
  for (const Row& row : problem.rows) frequencies.insert(row.f);
  if (frequencies.size() < 2) return std::string("the rows fitted hold only one frequency");
  problem.fMin = problem.rows.front().f;
  problem.fMax = problem.rows.back().f;
  // With fMax = 1e6 the shortest period over 2 pi is about 1.6e-7, so tau may go down to about
  // 1.6e-10.
  problem.logTauMin = std::log(1.0 / (2.0 * kPi * problem.fMax) / kTauDecades);
  problem.logTauMax = std::log(kTauDecades / (2.0 * kPi * problem.fMin));

  // Who holds what: the model, then the caller.
  std::array<std::optional<double>, kFitParameterCount> held = settings.held;
  // Holding a parameter at the very value the model fixes is accepted; another value is a
  // conflict. Debye passes through both tests below and fixes both beta and alpha.
  const auto holdByModel = [&](FitParameter p, double value) -> std::optional<std::string> {
    if (held[Index(p)] && *held[Index(p)] != value) {
      return std::string(FitParameterName(p)) + " is held by the model " + RelaxationModelName(settings.model);
    }
    held[Index(p)] = value;
    return std::nullopt;
  };
  std::optional<std::string> conflict;
  if (settings.model == RelaxationModel::ColeCole || settings.model == RelaxationModel::Debye) {
    conflict = holdByModel(FitParameter::Beta, 1.0);
  }
  if (!conflict && (settings.model == RelaxationModel::ColeDavidson || settings.model == RelaxationModel::Debye)) {
    conflict = holdByModel(FitParameter::Alpha, 0.0);
  }
  if (conflict) return *conflict;

  // The order of the branches decides: without conductivity a held sigma or exponent is neither
  // used nor checked. `free` fills in enumerator order, which becomes the order of the solver's
  // coordinates.
  for (int i = 0; i < kFitParameterCount; ++i) {
    const auto p = static_cast<FitParameter>(i);
    const bool conductivityPart = p == FitParameter::Sigma || p == FitParameter::SigmaExponent;
    if (conductivityPart && !settings.conductivity) {
      problem.role[Index(p)] = FitRole::Unused;
      // Sigma 0 makes the conductivity loss vanish in ResidualsOf.
      problem.base[p] = p == FitParameter::Sigma ? 0.0 : 1.0;
    } else if (held[Index(p)]) {
      if (const auto why = FindHeldValueProblem(p, *held[Index(p)])) return *why;
      problem.role[Index(p)] = FitRole::Held;
      problem.base[p] = *held[Index(p)];
    } else if (p == FitParameter::SigmaExponent && !settings.conductivityExponentFree) {
      problem.role[Index(p)] = FitRole::Held;
      problem.base[p] = 1.0;
    } else {
      problem.role[Index(p)] = FitRole::Free;
      problem.free.push_back(p);
    }
  }
  // Each value has passed its own range check; only the pair can still be wrong. When just one is
  // held, GuessStart places the other on the correct side.
  if (held[Index(FitParameter::EpsStatic)] && held[Index(FitParameter::EpsInfinity)] &&
      !(*held[Index(FitParameter::EpsStatic)] > *held[Index(FitParameter::EpsInfinity)])) {
    return std::string("eps_static must be held above eps_infinity");
  }
  // Each row gives eps' and eps''. There must be strictly more values than parameters, because
  // EstimateErrors divides by their difference: five free parameters need three rows.
  const std::size_t residuals = 2 * problem.rows.size();
  if (residuals <= problem.free.size()) {
    return std::to_string(problem.rows.size()) + " rows give " + std::to_string(residuals) + " values, too few for " +
           std::to_string(problem.free.size()) + " parameters";
  }
  return problem;
}

}  // namespace fit_setup

using namespace fit_setup;

double& HnFitValues::operator[](HnParameter p) {
  switch (p) {
    case HnParameter::EpsStatic: return epsStatic;
    case HnParameter::EpsInfinity: return epsInfinity;
    case HnParameter::Tau: return tau;
    case HnParameter::Alpha: return alpha;
    case HnParameter::Beta: return beta;
  }
  return beta;
}

// The cast only reuses the switch above; the value is returned as a copy, so nothing const is
// modified.
double HnFitValues::operator[](HnParameter p) const { return const_cast<HnFitValues&>(*this)[p]; }

// Filled by position, so the order here must match the fields of HnFitValues; sigma and its
// exponent are dropped.
HnFitValues RelaxationValuesOf(const FitValues& v) {
  return {v[FitParameter::EpsStatic], v[FitParameter::EpsInfinity], v[FitParameter::Tau], v[FitParameter::Alpha],
          v[FitParameter::Beta]};
}

std::optional<HnFitValues> GuessHnParameters(const MaterialPoints& rows) {
  return GuessHnParameters(std::span<const MeasurementPoint>(rows.begin(), rows.end()));
}

std::optional<HnFitValues> GuessHnParameters(std::span<const MeasurementPoint> rows) {
  const auto setUp = SetUpFit(rows, {});
  if (!std::holds_alternative<FitProblem>(setUp)) return std::nullopt;
  const auto guess = GuessStart(std::get<FitProblem>(setUp));
  if (!std::holds_alternative<FitValues>(guess)) return std::nullopt;
  return RelaxationValuesOf(std::get<FitValues>(guess));
}

// Returns nothing when the value is allowed. Alpha 0, beta 1, sigma 0 and exponent 1 are allowed
// here although a free parameter cannot start there, as a held one has no coordinate.
std::optional<std::string> FindHeldValueProblem(FitParameter parameter, double value) {
  // Needed ahead of the switch, since infinity would pass the tests that have only a lower limit.
  if (!std::isfinite(value)) return std::string(FitParameterName(parameter)) + " must be a finite number";
  switch (parameter) {
    case FitParameter::EpsStatic:
    case FitParameter::EpsInfinity:
    case FitParameter::Tau:
      if (!(value > 0.0)) return std::string(FitParameterName(parameter)) + " must be above 0";
      break;
    case FitParameter::Alpha:
      if (!(value >= 0.0 && value < 1.0)) return std::string("alpha must be at least 0 and below 1");
      break;
    case FitParameter::Beta:
      if (!(value > 0.0 && value <= 1.0)) return std::string("beta must be above 0 and at most 1");
      break;
    case FitParameter::Sigma:
      if (!(value >= 0.0)) return std::string("sigma must be at least 0");
      break;
    case FitParameter::SigmaExponent:
      if (!(value > 0.0 && value <= 1.0)) return std::string("sigma_exponent must be above 0 and at most 1");
      break;
  }
  return std::nullopt;
}

std::optional<FitParameter> FitParameterNamed(const std::string& name) {
  for (int p = 0; p < kFitParameterCount; ++p) {
    if (name == FitParameterName(static_cast<FitParameter>(p))) return static_cast<FitParameter>(p);
  }
  return std::nullopt;
}

// The position in the name table is the enumerator's value, so both must keep the same order. The
// match is exact, including case.
std::optional<RelaxationModel> RelaxationModelNamed(const std::string& name) {
  for (std::size_t m = 0; m < kRelaxationModelNames.size(); ++m) {
    if (name == kRelaxationModelNames[m]) return static_cast<RelaxationModel>(m);
  }
  return std::nullopt;
}

}  // namespace kvt
