/*
 * Runs a fit of one relaxation term on the general spectrum engine: settings are turned into the
 * engine's, FitSpectrum does the fitting, and its outcome is turned back into a FitResult. The two
 * sides use different coordinates: callers work with eps_s, the engine with delta_eps = eps_s -
 * eps_inf, so values, holds, errors and correlations are all converted on the way. A hold that
 * cannot be honoured ends the fit before the engine starts. The end of the file has helpers for
 * starting guesses, distances in errors and lookup by name.
 */
#include "relaxation/hn_least_squares.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <variant>

#include "relaxation/fit_limits.h"
#include "relaxation/spectrum_fit.h"

namespace kvt {

using namespace fit_limits;

namespace {

std::size_t Index(FitParameter p) { return static_cast<std::size_t>(p); }

TermShape ShapeOf(RelaxationModel model) {
  switch (model) {
    case RelaxationModel::HavriliakNegami: return TermShape::HavriliakNegami;
    case RelaxationModel::ColeCole: return TermShape::ColeCole;
    case RelaxationModel::ColeDavidson: return TermShape::ColeDavidson;
    case RelaxationModel::Debye: return TermShape::Debye;
  }
  return TermShape::HavriliakNegami;
}

// The engine's slot of a parameter other than eps_s.
ParameterSlot SlotOf(FitParameter p) {
  // EpsStatic leaves the switch and gets the slot of the strength. Whatever is looked up through
  // it belongs to delta_eps, and the caller must add the part of eps_inf.
  switch (p) {
    case FitParameter::EpsInfinity: return {ParameterKind::EpsInfinity, -1};
    case FitParameter::Tau: return {ParameterKind::Tau, 0};
    case FitParameter::Alpha: return {ParameterKind::Alpha, 0};
    case FitParameter::Beta: return {ParameterKind::Beta, 0};
    case FitParameter::Sigma: return {ParameterKind::Sigma, -1};
    case FitParameter::SigmaExponent: return {ParameterKind::SigmaExponent, -1};
    case FitParameter::EpsStatic: break;
  }
  return {ParameterKind::Strength, 0};
}

// The strength is formed as a difference: eps_s = 10 and eps_inf = 3 give a term of strength 7.
// AdapterValues is the inverse.
SpectrumValues EngineValues(const FitValues& v) {
  SpectrumValues values;
  values.epsInfinity = v[FitParameter::EpsInfinity];
  values.terms = {{v[FitParameter::EpsStatic] - v[FitParameter::EpsInfinity], v[FitParameter::Tau],
                   v[FitParameter::Alpha], v[FitParameter::Beta]}};
  values.sigma = v[FitParameter::Sigma];
  values.sigmaExponent = v[FitParameter::SigmaExponent];
  return values;
}

FitValues AdapterValues(const SpectrumValues& v) {
  FitValues values;
  // A fit that stopped before it had any term still converts, with the defaults of TermValues in
  // its place.
  const TermValues term = v.terms.empty() ? TermValues{} : v.terms.front();
  values[FitParameter::EpsStatic] = v.epsInfinity + term.strength;
  values[FitParameter::EpsInfinity] = v.epsInfinity;
  values[FitParameter::Tau] = term.tau;
  values[FitParameter::Alpha] = term.alpha;
  values[FitParameter::Beta] = term.beta;
  values[FitParameter::Sigma] = v.sigma;
  values[FitParameter::SigmaExponent] = v.sigmaExponent;
  return values;
}

// The model's and the caller's holds as the engine takes them; or why they cannot be held.
std::variant<SpectrumFitSettings, std::string> EngineSettings(const FitSettings& settings) {
  SpectrumFitSettings engine;
  engine.model.terms = {ShapeOf(settings.model)};
  engine.model.conductivity = settings.conductivity;
  const auto& heldExponent = settings.held[Index(FitParameter::SigmaExponent)];
  // A held N other than 1 is a free exponent held at that value.
  engine.model.conductivityExponentFree =
      settings.conductivity && (settings.conductivityExponentFree || (heldExponent && *heldExponent != 1.0));
  engine.fMin = settings.fMin;
  engine.fMax = settings.fMax;
  engine.maxIterations = settings.maxIterations;
  engine.weighting = settings.weighting;
  engine.starts = settings.starts;
  engine.intervals = settings.intervals;
  engine.progress = settings.progress;
  const TermShape shape = engine.model.terms.front();
  for (int i = 0; i < kFitParameterCount; ++i) {
    const auto p = static_cast<FitParameter>(i);
    const auto& held = settings.held[Index(p)];
    if (!held) continue;
    // The value is checked before asking whether the hold applies, so an impossible sigma is
    // refused even in a fit without conductivity.
    if (const auto why = FindHeldValueProblem(p, *held)) return *why;
    const bool byModel = (p == FitParameter::Alpha && !HasAlpha(shape)) || (p == FitParameter::Beta && !HasBeta(shape));
    if (byModel) {
      // The engine has no such parameter for this shape, so only the value the shape implies is
      // accepted, compared exactly. For Cole-Davidson a held alpha of 0 passes and is skipped,
      // while 0.2 refuses the fit.
      if (*held != (p == FitParameter::Alpha ? 0.0 : 1.0)) {
        return std::string(FitParameterName(p)) + " is held by the model " + RelaxationModelName(settings.model);
      }
      continue;
    }
    const bool conduction = p == FitParameter::Sigma || p == FitParameter::SigmaExponent;
    if (conduction && !settings.conductivity) continue;
    if (p == FitParameter::SigmaExponent && !engine.model.conductivityExponentFree) continue;  // N = 1 already
    // eps_s has no slot of its own. Pushed through SlotOf, a hold at 10 would fix delta_eps at 10
    // and, with eps_inf = 3, put eps_s at 13.
    if (p == FitParameter::EpsStatic) {
      engine.heldStatic = *held;
    } else {
      engine.held.push_back({SlotOf(p), *held});
    }
  }
  if (settings.start) engine.start = EngineValues(*settings.start);
  return engine;
}

const ParameterFit* Find(const SpectrumFit& fit, FitParameter p) {
  const ParameterSlot slot = SlotOf(p);
  return FindParameter(fit, slot.kind, slot.term);
}

// A null pointer means the engine has no such parameter, which counts as held by the model.
// FitRole::Unused is not given here; ResultOf sets it for the conduction parameters.
FitRole RoleOf(const ParameterFit* p) {
  if (p == nullptr) return FitRole::Held;
  switch (p->role) {
    case ParameterRole::Free: return FitRole::Free;
    case ParameterRole::AtBound: return FitRole::AtBound;
    case ParameterRole::Held: return FitRole::Held;
    case ParameterRole::Unused: return FitRole::Held;
  }
  return FitRole::Held;
}

// Finds the entry by slot, the row-major matrix being in the order of fit.parameters. A parameter
// without a place there, or a matrix of another size, gives 0, so it adds nothing to the sums of
// the callers. For EpsStatic the entry is that of delta_eps.
double Covariance(const SpectrumFit& fit, FitParameter a, FitParameter b) {
  const ParameterSlot sa = SlotOf(a), sb = SlotOf(b);
  const std::size_t count = fit.parameters.size();
  std::size_t ia = count, ib = count;
  for (std::size_t s = 0; s < count; ++s) {
    if (fit.parameters[s].slot.kind == sa.kind && fit.parameters[s].slot.term == sa.term) ia = s;
    if (fit.parameters[s].slot.kind == sb.kind && fit.parameters[s].slot.term == sb.term) ib = s;
  }
  if (ia == count || ib == count || fit.covariance.size() != count * count) return 0.0;
  return fit.covariance[ia * count + ib];
}

// Whether eps'' rises towards the lowest frequencies over the three lowest
// rows of the window: the mark of a conductivity.
bool LossRisesAtLowFrequency(std::span<const MeasurementPoint> points, const FitSettings& settings) {
  std::vector<MeasurementPoint> rows;
  for (const MeasurementPoint& p : points) {
    if ((!settings.fMin || p.f >= *settings.fMin) && (!settings.fMax || p.f <= *settings.fMax)) rows.push_back(p);
  }
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.f < b.f; });
  // Both steps must be strict: losses of 9, 5, 4 from the lowest frequency up count as a rise, 9,
  // 5, 5 do not, nor do fewer than three rows.
  return rows.size() >= 3 && rows[0].epsImag > rows[1].epsImag && rows[1].epsImag > rows[2].epsImag;
}

// Whether the relaxation at the lowest (eps_s) or highest (eps_inf) fitted
// frequency comes within kLimitReach of the strength to the limit.
bool LimitReached(const SpectrumFit& fit, FitParameter p) {
  if (fit.values.terms.empty()) return true;
  const TermValues& term = fit.values.terms.front();
  const double f = p == FitParameter::EpsStatic ? fit.fMin : fit.fMax;
  // Taken from the fitted term, not from a measured row, and without the conduction. For a Debye
  // term with omega tau = 0.1 at the lowest frequency, eps' is 0.01 / 1.01, about 1 % of the
  // strength, short of eps_s; at omega tau = 1 it is half the strength short.
  const double epsReal = fit.values.epsInfinity + TermPermittivity(fit.model.terms.front(), term, 2.0 * kPi * f).real();
  const double limit = p == FitParameter::EpsStatic ? fit.values.epsInfinity + term.strength : fit.values.epsInfinity;
  return std::fabs(epsReal - limit) <= kLimitReach * term.strength;
}

// The order matters: plain fields are copied first so that a failed run still carries its reason,
// then roles and errors, then the unreached limits, which feed the undetermined set, and last the
// verdict that depends on that set.
FitResult ResultOf(const SpectrumFit& fit, const FitSettings& settings, std::span<const MeasurementPoint> rows) {
  FitResult result;
  result.ran = fit.ran;
  result.failure = fit.failure;
  result.verdict = fit.verdict;
  result.model = settings.model;
  result.conductivity = settings.conductivity;
  result.conductivityExponentFree = settings.conductivity && settings.conductivityExponentFree;
  result.start = AdapterValues(fit.start);
  result.values = AdapterValues(fit.values);
  // Without a conduction the neutral values are reported, whatever the engine left in these two.
  if (!settings.conductivity) {
    result.values[FitParameter::Sigma] = 0.0;
    result.values[FitParameter::SigmaExponent] = 1.0;
  }
  result.tauMin = fit.tauMin;
  result.tauMax = fit.tauMax;
  result.fMin = fit.fMin;
  result.fMax = fit.fMax;
  result.rowsUsed = fit.rowsUsed;
  result.rms = fit.rms;
  result.misfit = fit.misfit;
  result.iterations = fit.iterations;
  result.singularCovariance = fit.singularCovariance;
  result.lossRisesAtLowFrequency = !settings.conductivity && LossRisesAtLowFrequency(rows, settings);
  if (!fit.ran) return result;

  result.systematicMiss = fit.systematicMiss;
  // A set, because the engine and the limit check below may both name the same parameter; it also
  // keeps the order of the enumeration.
  std::set<FitParameter> undetermined;
  for (int i = 0; i < kFitParameterCount; ++i) {
    const auto p = static_cast<FitParameter>(i);
    const bool conduction = p == FitParameter::Sigma || p == FitParameter::SigmaExponent;
    if (conduction && !settings.conductivity) {
      result.role[Index(p)] = FitRole::Unused;
      continue;
    }
    const ParameterFit* fitted = Find(fit, p);
    if (p == FitParameter::EpsStatic) {
      // eps_s = eps_inf + delta_eps: its error from both and their covariance.
      result.role[Index(p)] = fit.heldStatic ? FitRole::Held : RoleOf(fitted);
      if (result.role[Index(p)] == FitRole::Free) {
        // The covariance matters because the two parts usually move against each other: variances
        // 0.04 and 0.01 with covariance -0.02 give 0.01, an error of 0.1, where the variances
        // alone would give 0.22.
        const double variance = Covariance(fit, FitParameter::EpsStatic, FitParameter::EpsStatic) +
                                Covariance(fit, FitParameter::EpsInfinity, FitParameter::EpsInfinity) +
                                2.0 * Covariance(fit, FitParameter::EpsStatic, FitParameter::EpsInfinity);
        // Rounding may leave a tiny negative sum, whose root would be NaN.
        result.errors[p] = std::sqrt(std::max(variance, 0.0));
        // fitted is not null here, since RoleOf gives Held for null.
        if (fitted->undetermined) undetermined.insert(p);
      }
      if (result.role[Index(p)] == FitRole::AtBound) result.atBound.push_back({p, FitBound::Lower});
      continue;
    }
    result.role[Index(p)] = RoleOf(fitted);
    if (fitted == nullptr) continue;  // held by the model (alpha of Cole-Davidson, N = 1)
    if (fitted->role == ParameterRole::Free) result.errors[p] = fitted->error;
    // A free parameter merely near its bound is listed too, and keeps its role and its error.
    if (fitted->role == ParameterRole::AtBound || fitted->nearBound) {
      result.atBound.push_back({p, fitted->upperBound ? FitBound::Upper : FitBound::Lower});
    }
    if (fitted->undetermined && fitted->role != ParameterRole::Held) undetermined.insert(p);
  }
  if (fit.verdict != FitVerdict::DidNotConverge || !fit.values.terms.empty()) {
    for (FitParameter p : {FitParameter::EpsStatic, FitParameter::EpsInfinity}) {
      // Only a free limit is tested; a held one was given, not extrapolated from the rows.
      if (result.role[Index(p)] == FitRole::Free && !LimitReached(fit, p)) result.unreachedLimits.push_back(p);
    }
  }
  // Errors are dropped, and undetermined and correlations stay empty; roles, bounds and unreached
  // limits found so far are kept.
  if (fit.verdict == FitVerdict::DidNotConverge) {
    result.errors = {};
    return result;
  }
  // A limit the curve does not come near within the window is an extrapolation, so it counts as
  // undetermined however small its error.
  undetermined.insert(result.unreachedLimits.begin(), result.unreachedLimits.end());
  // Correlations of the fitted parameters, eps_s = eps_inf + delta_eps among them.
  const auto covariance = [&](FitParameter a, FitParameter b) {
    // Covariance is linear in each argument, so eps_s is expanded into its two parts: with tau
    // that makes two entries, with itself four, the cross term twice.
    const auto parts = [](FitParameter p) {
      return p == FitParameter::EpsStatic
                 ? std::vector<FitParameter>{FitParameter::EpsStatic, FitParameter::EpsInfinity}
                 : std::vector<FitParameter>{p};
    };
    double sum = 0.0;
    for (FitParameter x : parts(a)) {
      for (FitParameter y : parts(b)) sum += Covariance(fit, x, y);
    }
    return sum;
  };
  for (int i = 0; i < kFitParameterCount; ++i) {
    for (int j = i + 1; j < kFitParameterCount; ++j) {
      const auto a = static_cast<FitParameter>(i), b = static_cast<FitParameter>(j);
      if (result.role[Index(a)] != FitRole::Free || result.role[Index(b)] != FitRole::Free) continue;
      const double va = covariance(a, a), vb = covariance(b, b);
      // Written as a negation so that NaN is skipped as well as zero, which would divide by zero
      // below.
      if (!(va > 0.0) || !(vb > 0.0)) continue;
      const double r = covariance(a, b) / std::sqrt(va * vb);
      if (std::isfinite(r) && std::fabs(r) >= kStrongCorrelation)
        result.correlations.push_back({a, b, std::clamp(r, -1.0, 1.0)});
    }
  }
  std::stable_sort(result.correlations.begin(), result.correlations.end(),
                   [](const FitCorrelation& x, const FitCorrelation& y) { return std::fabs(x.r) > std::fabs(y.r); });
  result.undetermined.assign(undetermined.begin(), undetermined.end());
  // Only these two verdicts are lowered; any other stands. The engine's own verdict is not
  // changed, so the two may differ.
  if (!result.undetermined.empty() &&
      (result.verdict == FitVerdict::Trustworthy || result.verdict == FitVerdict::AtBound))
    result.verdict = FitVerdict::Undetermined;
  return result;
}

}  // namespace

FitResult FitRelaxation(const MaterialPoints& rows, const FitSettings& settings) {
  return FitRelaxation(std::span<const MeasurementPoint>(rows.begin(), rows.end()), settings);
}

FitResult FitRelaxation(std::span<const MeasurementPoint> rows, const FitSettings& settings) {
  SpectrumFit engine;
  return FitRelaxation(rows, settings, engine);
}

// Also hands the engine's full outcome to the caller. It is cleared first so that nothing of an
// earlier fit remains, and when the holds are refused both results carry the same reason.
FitResult FitRelaxation(std::span<const MeasurementPoint> rows, const FitSettings& settings, SpectrumFit& engine) {
  engine = {};
  auto engineSettings = EngineSettings(settings);
  if (auto* why = std::get_if<std::string>(&engineSettings)) {
    FitResult result;
    result.failure = *why;
    engine.failure = *why;
    return result;
  }
  engine = FitSpectrum(rows, std::get<SpectrumFitSettings>(engineSettings));
  return ResultOf(engine, settings, rows);
}

std::optional<std::string> FindHeldValueProblem(FitParameter parameter, double value) {
  // Checked here because the slot of eps_s would apply the range of the strength instead.
  if (parameter == FitParameter::EpsStatic) {
    if (!std::isfinite(value) || !(value > kEpsInfinityFloor)) return std::string("eps_static must be above 1");
    return std::nullopt;
  }
  return HeldValueProblem(SlotOf(parameter).kind, value);
}

std::optional<double> DistanceInErrors(const FitResult& fit, FitParameter parameter, double value) {
  const double error = fit.errors[parameter];
  if (!fit.ran || fit.role[Index(parameter)] != FitRole::Free || !(error > 0.0)) return std::nullopt;
  // Signed: a fitted 0.30 with error 0.05 is 2 errors below a value of 0.40, which gives +2. A
  // parameter that is not free or has no positive error gives nothing.
  const double distance = (value - fit.values[parameter]) / error;
  if (!std::isfinite(distance)) return std::nullopt;
  return distance;
}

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

// The cast only reuses the switch above; the value is read and returned as a copy, so the object
// is not modified.
double HnFitValues::operator[](HnParameter p) const { return const_cast<HnFitValues&>(*this)[p]; }

HnFitValues RelaxationValuesOf(const FitValues& v) {
  return {v[FitParameter::EpsStatic], v[FitParameter::EpsInfinity], v[FitParameter::Tau], v[FitParameter::Alpha],
          v[FitParameter::Beta]};
}

std::optional<HnFitValues> GuessHnParameters(const MaterialPoints& rows) {
  return GuessHnParameters(std::span<const MeasurementPoint>(rows.begin(), rows.end()));
}

// The starting point alone, without a solver run, and for the full shape without conduction
// whatever model is fitted later.
std::optional<HnFitValues> GuessHnParameters(std::span<const MeasurementPoint> rows) {
  SpectrumModel model;
  model.terms = {TermShape::HavriliakNegami};
  const auto start = StartFromData(rows, model);
  if (!start) return std::nullopt;
  return RelaxationValuesOf(AdapterValues(*start));
}

std::optional<FitParameter> FitParameterNamed(const std::string& name) {
  for (int p = 0; p < kFitParameterCount; ++p) {
    if (name == FitParameterName(static_cast<FitParameter>(p))) return static_cast<FitParameter>(p);
  }
  return std::nullopt;
}

std::optional<RelaxationModel> RelaxationModelNamed(const std::string& name) {
  for (std::size_t m = 0; m < kRelaxationModelNames.size(); ++m) {
    // The position in the table becomes the enumerator, so the names must stay in the order of
    // RelaxationModel. The match is exact, including case.
    if (name == kRelaxationModelNames[m]) return static_cast<RelaxationModel>(m);
  }
  return std::nullopt;
}

}  // namespace kvt
