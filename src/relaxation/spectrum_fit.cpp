#include "relaxation/spectrum_fit.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <numeric>
#include <set>

#include "relaxation/fit_limits.h"
#include "relaxation/least_squares.h"
#include "relaxation/loss_derivative.h"

namespace kvt {

namespace {

using Complex = std::complex<double>;

using namespace fit_limits;

constexpr double kSameMinimum = 1e-5;
constexpr double kRoughSameMinimum = 1e-3;  // for a start's rough minimum
constexpr int kMaxStarts = 24;
// Steps of a profile interval: doublings outward, then halvings of the bracket.
constexpr int kProfileExpansions = 8, kProfileBisections = 6;
// Each start is first run to a rough minimum; those within kPolishRange of the
// lowest rough chi^2 (at most kMostPolished) are then run to the end.
constexpr int kScreenIterations = 20;
constexpr SolverTolerances kCheckTolerances{1e-6, 1e-6, 1e-6, 20};
constexpr double kPolishRange = 1.2;
constexpr std::size_t kMostPolished = 3;
// The conduction-free loss of the start is taken over a fifth of a decade at least.
constexpr double kStartBaselineDecades = 0.2;

double Logistic(double u) { return 1.0 / (1.0 + std::exp(-u)); }
double Logit(double v) { return std::log(v / (1.0 - v)); }

struct Row {
  double f = 0.0, omega = 0.0, logOmega = 0.0, logConductivityUnit = 0.0;
  double conductionUnit = 0.0;  // 1 / (eps0 omega)
  double epsReal = 0.0, epsImag = 0.0;
  double weight = 1.0;  // Relative: a constant over |eps*|
  Complex modulus;      // Modulus: a constant over eps* measured (eps' - j eps'')
};

struct Problem {
  SpectrumModel model;
  Weighting weighting = Weighting::None;
  std::vector<Row> rows;
  std::vector<ParameterSlot> slots;
  double logTauMin = 0.0, logTauMax = 0.0;
  double fMin = 0.0, fMax = 0.0;
  double spread = 1.0;        // the measured spread of eps' or eps''
  double smallest = 1.0;      // the smallest |eps*| measured
  double modulusScale = 1.0;  // the constant of the modulus residuals
  int maxIterations = 300;
  std::vector<HeldValue> held;
  std::optional<double> heldStatic;  // eps_inf + delta_eps of the one term
};

struct State {
  SpectrumValues values;
  std::vector<ParameterRole> role;  // per slot
  std::vector<bool> upper;          // per slot, with AtBound
};

std::size_t Count(const Problem& problem) { return 2 * problem.rows.size(); }

// ---- the model and its derivatives ---------------------------------------

struct TermParts {
  Complex w, z, q, power, logQ;  // ln(j omega tau), (j omega tau)^(1-alpha), 1 + z, q^-beta, ln q
};

// What a term's evaluation needs once per call rather than once per row.
struct TermConstants {
  double logTau, exponent, phaseCos, phaseSin;  // 1 - alpha and the phase of j^(1-alpha)
};

// Residuals of every row; with `columns`, also their derivatives by the
// values of those slots, column-major (n x columns.size()). False when not finite.
// Written in real arithmetic where it saves transcendental calls: the solver calls this most.
bool Residuals(const Problem& problem, const SpectrumValues& v, std::span<double> out,
               const std::vector<std::size_t>* columns = nullptr, double* jacobian = nullptr) {
  const std::size_t n = Count(problem), terms = v.terms.size();
  thread_local std::vector<TermParts> parts;
  thread_local std::vector<TermConstants> constants;
  thread_local std::vector<Complex> derivative;
  parts.resize(terms);
  constants.resize(terms);
  derivative.resize(problem.slots.size());
  for (std::size_t k = 0; k < terms; ++k) {
    const double exponent = 1.0 - v.terms[k].alpha;
    constants[k] = {std::log(v.terms[k].tau), exponent, std::cos(exponent * kPi / 2.0), std::sin(exponent * kPi / 2.0)};
  }
  const bool conductivity = problem.model.conductivity && v.sigma > 0.0;
  const bool electrode = problem.model.electrode && v.electrodeAmplitude > 0.0;
  const Complex electrodePhase = std::polar(1.0, -v.electrodeExponent * kPi / 2.0);  // j^(-lambda)
  const Complex halfTurn(0.0, kPi / 2.0);
  for (std::size_t i = 0; i < problem.rows.size(); ++i) {
    const Row& row = problem.rows[i];
    Complex eps = v.epsInfinity;
    for (std::size_t k = 0; k < terms; ++k) {
      const TermValues& t = v.terms[k];
      const TermConstants& c = constants[k];
      TermParts& p = parts[k];
      const double logX = row.logOmega + c.logTau;
      const double m = std::exp(c.exponent * logX);
      const double qr = 1.0 + m * c.phaseCos, qi = m * c.phaseSin;  // qr >= 1
      const double logAbs = 0.5 * std::log(qr * qr + qi * qi), theta = std::atan(qi / qr);
      const double amplitude = std::exp(-t.beta * logAbs);
      p.w = Complex(logX, kPi / 2.0);
      p.z = Complex(m * c.phaseCos, m * c.phaseSin);
      p.q = Complex(qr, qi);
      p.logQ = Complex(logAbs, theta);
      p.power = Complex(amplitude * std::cos(t.beta * theta), -amplitude * std::sin(t.beta * theta));
      eps += t.strength * p.power;
    }
    double conductionUnit = 0.0, electrodeUnit = 0.0;
    Complex conduction = 0.0, polarisation = 0.0;
    if (conductivity) {
      conductionUnit =
          v.sigmaExponent == 1.0 ? row.conductionUnit : std::exp(-v.sigmaExponent * row.logConductivityUnit);
      conduction = Complex(0.0, -v.sigma * conductionUnit);
    }
    if (electrode) {
      electrodeUnit = std::exp(-v.electrodeExponent * row.logOmega);
      polarisation = v.electrodeAmplitude * electrodeUnit * electrodePhase;
    }
    eps += conduction + polarisation;

    Complex residual, factor = 1.0;
    switch (problem.weighting) {
      case Weighting::None: residual = eps - Complex(row.epsReal, -row.epsImag); break;
      case Weighting::Relative:
        residual = row.weight * (eps - Complex(row.epsReal, -row.epsImag));
        factor = row.weight;
        break;
      case Weighting::Modulus: {
        const Complex inverse = 1.0 / eps;
        residual = problem.modulusScale * inverse - row.modulus;
        factor = -problem.modulusScale * inverse * inverse;
        break;
      }
    }
    // eps' - j eps'': the residual of eps'' is minus the imaginary part.
    out[2 * i] = residual.real();
    out[2 * i + 1] = -residual.imag();
    if (!std::isfinite(out[2 * i]) || !std::isfinite(out[2 * i + 1])) return false;
    if (!columns) continue;

    for (std::size_t s = 0; s < problem.slots.size(); ++s) {
      const ParameterSlot& slot = problem.slots[s];
      const std::size_t k = slot.term >= 0 ? static_cast<std::size_t>(slot.term) : 0;
      Complex d = 0.0;
      switch (slot.kind) {
        case ParameterKind::EpsInfinity:
          // With eps_s held, delta_eps = eps_s - eps_inf follows eps_inf.
          d = problem.heldStatic ? 1.0 - parts[0].power : Complex(1.0);
          break;
        case ParameterKind::Strength: d = parts[k].power; break;
        case ParameterKind::Tau:
        case ParameterKind::Alpha: {
          const TermValues& t = v.terms[k];
          const TermParts& p = parts[k];
          // beta delta q^(-beta-1) z, times -(1-alpha)/tau or ln(j omega tau).
          const Complex common = t.beta * t.strength * p.power * std::conj(p.q) / std::norm(p.q) * p.z;
          d = slot.kind == ParameterKind::Tau ? -(1.0 - t.alpha) / t.tau * common : p.w * common;
          break;
        }
        case ParameterKind::Beta: d = -v.terms[k].strength * parts[k].power * parts[k].logQ; break;
        case ParameterKind::Sigma:
          d = Complex(0.0, -(conductivity ? conductionUnit : std::exp(-v.sigmaExponent * row.logConductivityUnit)));
          break;
        case ParameterKind::SigmaExponent: d = -row.logConductivityUnit * conduction; break;
        case ParameterKind::ElectrodeAmplitude:
          d = (electrode ? electrodeUnit : std::exp(-v.electrodeExponent * row.logOmega)) * electrodePhase;
          break;
        case ParameterKind::ElectrodeExponent: d = -(row.logOmega + halfTurn) * polarisation; break;
      }
      derivative[s] = d * factor;
    }
    for (std::size_t c = 0; c < columns->size(); ++c) {
      const Complex d = derivative[(*columns)[c]];
      jacobian[c * n + 2 * i] = d.real();
      jacobian[c * n + 2 * i + 1] = -d.imag();
    }
  }
  return true;
}

double SumOfSquares(std::span<const double> r) {
  double sum = 0.0;
  for (double x : r) sum += x * x;
  return sum;
}

// ---- coordinates ------------------------------------------------------------

// The solver's unbounded coordinate of a slot's value, and back; the value's
// derivative by the coordinate.
double Coordinate(const Problem& problem, const ParameterSlot& slot, double value) {
  switch (slot.kind) {
    case ParameterKind::EpsInfinity:
      if (problem.heldStatic) {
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
      d = value * range * l * (1.0 - l);
      break;
    }
    case ParameterKind::Alpha:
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

std::vector<std::size_t> SlotsWith(const State& state, ParameterRole role) {
  std::vector<std::size_t> chosen;
  for (std::size_t s = 0; s < state.role.size(); ++s) {
    if (state.role[s] == role) chosen.push_back(s);
  }
  return chosen;
}

// ---- bounds -------------------------------------------------------------

const Row& NearestRow(const Problem& problem, double f) {
  return *std::min_element(problem.rows.begin(), problem.rows.end(), [f](const Row& a, const Row& b) {
    return std::fabs(std::log(a.f / f)) < std::fabs(std::log(b.f / f));
  });
}

// Whether an amplitude adds less than kNegligible of what is measured where
// it acts most: a term at its own frequency, conduction and electrode at the lowest.
bool Negligible(const Problem& problem, const SpectrumValues& v, const ParameterSlot& slot) {
  const double omegaMin = 2.0 * kPi * problem.fMin;
  switch (slot.kind) {
    case ParameterKind::Strength: {
      const TermValues& t = v.terms[static_cast<std::size_t>(slot.term)];
      return t.strength < kNegligible * std::fabs(NearestRow(problem, 1.0 / (2.0 * kPi * t.tau)).epsReal);
    }
    case ParameterKind::Sigma:
      return v.sigma / std::pow(kVacuumPermittivity * omegaMin, v.sigmaExponent) <
             kNegligible * std::fabs(problem.rows.front().epsImag);
    case ParameterKind::ElectrodeAmplitude:
      return v.electrodeAmplitude * std::pow(omegaMin, -v.electrodeExponent) <
             kNegligible * std::fabs(problem.rows.front().epsReal);
    default: return false;
  }
}

// The slots whose meaning hangs on an amplitude.
bool DependsOn(const ParameterSlot& slot, const ParameterSlot& amplitude) {
  switch (amplitude.kind) {
    case ParameterKind::Strength: return slot.term == amplitude.term && slot.kind != ParameterKind::Strength;
    case ParameterKind::Sigma: return slot.kind == ParameterKind::SigmaExponent;
    case ParameterKind::ElectrodeAmplitude: return slot.kind == ParameterKind::ElectrodeExponent;
    default: return false;
  }
}

// Holds each free parameter that sits on a bound there; true when any did.
bool HoldReachedBounds(const Problem& problem, State& state) {
  bool any = false;
  for (std::size_t s = 0; s < problem.slots.size(); ++s) {
    if (state.role[s] != ParameterRole::Free) continue;
    const ParameterSlot& slot = problem.slots[s];
    double& value = ValueOf(state.values, slot);
    std::optional<std::pair<bool, double>> reached;  // upper?, the value held
    switch (slot.kind) {
      case ParameterKind::EpsInfinity:
        if (value - kEpsInfinityFloor < kBoundDistance) reached = std::pair{false, kEpsInfinityFloor};
        break;
      case ParameterKind::Strength:
      case ParameterKind::Sigma:
      case ParameterKind::ElectrodeAmplitude:
        if (Negligible(problem, state.values, slot)) {
          reached = std::pair{false, 0.0};
        }
        break;
      case ParameterKind::Tau: {
        const double place = (std::log(value) - problem.logTauMin) / (problem.logTauMax - problem.logTauMin);
        if (place < kTauBoundPlace) reached = std::pair{false, value};
        if (place > 1.0 - kTauBoundPlace) reached = std::pair{true, value};
        break;
      }
      case ParameterKind::Alpha:
        if (value < kBoundDistance) reached = std::pair{false, 0.0};
        if (value > 1.0 - kBoundDistance) reached = std::pair{true, value};
        break;
      case ParameterKind::Beta:
      case ParameterKind::SigmaExponent:
      case ParameterKind::ElectrodeExponent:
        if (value > 1.0 - kBoundDistance) reached = std::pair{true, 1.0};
        if (value < kBoundDistance) reached = std::pair{false, value};
        break;
    }
    if (!reached) continue;
    any = true;
    state.role[s] = ParameterRole::AtBound;
    state.upper[s] = reached->first;
    value = reached->second;
    if (value == 0.0) {
      for (std::size_t d = 0; d < problem.slots.size(); ++d) {
        if (DependsOn(problem.slots[d], slot)) state.role[d] = ParameterRole::Unused;
      }
    }
    // A term whose beta falls to 0 is a constant: its tau and alpha mean nothing.
    if (slot.kind == ParameterKind::Beta && !reached->first) {
      for (std::size_t d = 0; d < problem.slots.size(); ++d) {
        const ParameterSlot& other = problem.slots[d];
        if (other.term == slot.term && (other.kind == ParameterKind::Tau || other.kind == ParameterKind::Alpha)) {
          state.role[d] = ParameterRole::Unused;
        }
      }
    }
  }
  return any;
}

// ---- held values -------------------------------------------------------------

// delta_eps of the one term from the held eps_s.
void ApplyTie(const Problem& problem, SpectrumValues& v) {
  if (problem.heldStatic && !v.terms.empty()) v.terms[0].strength = *problem.heldStatic - v.epsInfinity;
}

void ApplyHeld(const Problem& problem, SpectrumValues& v) {
  for (const HeldValue& held : problem.held) ValueOf(v, held.slot) = held.value;
  if (problem.heldStatic) {
    // eps_inf strictly below the held eps_s.
    const double room = *problem.heldStatic - kEpsInfinityFloor;
    v.epsInfinity = std::clamp(v.epsInfinity, kEpsInfinityFloor + 1e-6 * room, *problem.heldStatic - 1e-6 * room);
    for (const HeldValue& held : problem.held) {
      if (held.slot.kind == ParameterKind::EpsInfinity) v.epsInfinity = held.value;
    }
    ApplyTie(problem, v);
  }
}

// ---- one local fit -----------------------------------------------------------

struct LocalFit {
  State state;
  SolverStatus status = SolverStatus::Failed;
  std::string failure;
  double chiSquare = 0.0;
  int iterations = 0;
};

// Fits the free parameters of `state`; holds what reaches a bound and fits
// the rest again, until nothing more does.
LocalFit RunLocal(const Problem& problem, State state, const SolverTolerances& tolerances, bool holdBounds = true) {
  LocalFit fit;
  std::vector<double> residuals(Count(problem));
  for (bool again = false;; again = true) {
    const std::vector<std::size_t> free = SlotsWith(state, ParameterRole::Free);
    if (free.empty()) {
      fit.status = Residuals(problem, state.values, residuals) ? SolverStatus::Converged : SolverStatus::Failed;
      if (fit.status == SolverStatus::Failed) fit.failure = "the model is not defined at the held values";
      break;
    }
    const auto valuesAt = [&problem, &state, &free](std::span<const double> x, std::vector<double>* slopes) {
      SpectrumValues v = state.values;
      for (std::size_t c = 0; c < free.size(); ++c) {
        const ParameterSlot& slot = problem.slots[free[c]];
        ValueOf(v, slot) = ValueAt(problem, slot, x[c], slopes ? &(*slopes)[c] : nullptr);
      }
      ApplyTie(problem, v);
      return v;
    };
    LeastSquaresSolver solver(
        residuals.size(), free.size(),
        [&](std::span<const double> x, std::span<double> out) { return Residuals(problem, valuesAt(x, nullptr), out); },
        [&](std::span<const double> x, std::span<double> out, std::span<double> jacobian) {
          std::vector<double> slopes(free.size());
          if (!Residuals(problem, valuesAt(x, &slopes), out, &free, jacobian.data())) return false;
          const std::size_t n = out.size();
          for (std::size_t c = 0; c < free.size(); ++c) {
            for (std::size_t i = 0; i < n; ++i) jacobian[c * n + i] *= slopes[c];
          }
          return true;
        });
    std::vector<double> start;
    for (std::size_t s : free)
      start.push_back(Coordinate(problem, problem.slots[s], ValueOf(state.values, problem.slots[s])));
    const SolverOutcome outcome = solver.Run(start, tolerances);
    fit.iterations += outcome.iterations;
    if (outcome.status == SolverStatus::Failed) {
      fit.status = SolverStatus::Failed;
      fit.failure = outcome.failure;
      break;
    }
    state.values = valuesAt(outcome.x, nullptr);
    fit.status = outcome.status == SolverStatus::NoProgress && (again || outcome.iterations > 0)
                     ? SolverStatus::Converged
                     : outcome.status;
    if (fit.status == SolverStatus::IterationLimit) {
      fit.failure = "no minimum found within " + std::to_string(tolerances.maxIterations) + " iterations";
    } else if (fit.status == SolverStatus::NoProgress) {
      fit.failure = "no step from the starting point lowers the residuals";
    }
    if (fit.status != SolverStatus::Converged || !holdBounds) break;
    if (!HoldReachedBounds(problem, state)) break;
  }
  fit.state = state;
  if (Residuals(problem, state.values, residuals)) {
    fit.chiSquare = SumOfSquares(residuals);
  } else {
    fit.status = SolverStatus::Failed;
    fit.failure = "the solver left the range where the model is defined";
    fit.chiSquare = std::numeric_limits<double>::infinity();
  }
  return fit;
}

// ---- starting points -----------------------------------------------------------

State FreshState(const Problem& problem, const SpectrumValues& values) {
  State state;
  state.values = values;
  state.role.assign(problem.slots.size(), ParameterRole::Free);
  state.upper.assign(problem.slots.size(), false);
  for (std::size_t s = 0; s < problem.slots.size(); ++s) {
    const ParameterSlot& slot = problem.slots[s];
    for (const HeldValue& held : problem.held) {
      if (held.slot.kind == slot.kind && held.slot.term == slot.term) state.role[s] = ParameterRole::Held;
    }
    if (problem.heldStatic && slot.kind == ParameterKind::Strength && slot.term == 0) {
      state.role[s] = ParameterRole::Held;
    }
  }
  ApplyHeld(problem, state.values);
  return state;
}

// Values moved strictly inside their ranges.
void MoveInside(const Problem& problem, SpectrumValues& v) {
  v.epsInfinity = std::max(v.epsInfinity, kEpsInfinityFloor + 0.01);
  const double tauLow = std::exp(problem.logTauMin) * 10.0, tauHigh = std::exp(problem.logTauMax) / 10.0;
  const double amplitudeFloor = 1e-3 * problem.smallest;
  for (TermValues& t : v.terms) {
    if (!(t.strength > amplitudeFloor)) t.strength = amplitudeFloor;
    t.tau = std::clamp(t.tau, tauLow, tauHigh);
    t.alpha = std::clamp(t.alpha, 0.0, 0.9);
    t.beta = std::clamp(t.beta, 0.05, 1.0);
  }
  v.sigmaExponent = std::clamp(v.sigmaExponent, 0.05, 1.0);
  v.electrodeExponent = std::clamp(v.electrodeExponent, 0.05, 0.98);
  // Amplitudes a thousandth of what is measured at the lowest frequency, at least.
  const Row& low = problem.rows.front();
  v.sigma = std::max(v.sigma, 1e-3 * std::fabs(low.epsImag) * std::exp(v.sigmaExponent * low.logConductivityUnit));
  v.electrodeAmplitude =
      std::max(v.electrodeAmplitude, 1e-3 * std::fabs(low.epsReal) * std::exp(v.electrodeExponent * low.logOmega));
  ApplyHeld(problem, v);
}

SpectrumValues ShapeDefaults(const SpectrumModel& model, SpectrumValues v) {
  for (std::size_t k = 0; k < model.terms.size(); ++k) {
    v.terms[k].alpha = HasAlpha(model.terms[k]) ? 0.1 : 0.0;
    v.terms[k].beta = HasBeta(model.terms[k]) ? 0.8 : 1.0;
  }
  return v;
}

// The strength a term at tau would need for the fall of eps' over the decade
// around its frequency; a tenth of the smallest |eps*| when eps' does not fall there.
double LocalStrength(const Problem& problem, double tau) {
  const double f = 1.0 / (2.0 * kPi * tau);
  const double fall = NearestRow(problem, f / 3.0).epsReal - NearestRow(problem, f * 3.0).epsReal;
  return fall > 0.0 ? 1.5 * fall : 0.1 * problem.smallest;
}

// From the data: tau at the peaks of the conduction-free loss, each
// strength from the peak's height, eps_inf from the highest frequency, sigma
// from the loss at the lowest frequency that the terms leave, A from eps'
// there likewise.
SpectrumValues DataStart(const Problem& problem) {
  const SpectrumModel& model = problem.model;
  SpectrumValues v = ShapeDefaults(model, EmptyValues(model));
  std::vector<MeasurementPoint> points;
  for (const Row& row : problem.rows) points.push_back({row.f, row.epsReal, row.epsImag});
  const std::vector<double> derivative = ConductionFreeLoss(points, kStartBaselineDecades);
  std::vector<LossPeak> peaks = FindLossPeaks(points, derivative);
  if (peaks.empty()) {
    std::vector<double> loss;
    for (const Row& row : problem.rows) loss.push_back(row.epsImag);
    peaks = FindLossPeaks(points, loss);
  }
  if (peaks.size() > model.terms.size()) peaks.resize(model.terms.size());
  std::vector<double> taus;
  std::vector<double> strengths;
  for (const LossPeak& peak : peaks) {
    taus.push_back(1.0 / (2.0 * kPi * peak.f));
    strengths.push_back(1.3 * peak.height);
  }
  const double logLow = std::log(1.0 / (2.0 * kPi * problem.fMax)),
               logHigh = std::log(1.0 / (2.0 * kPi * problem.fMin));
  // Terms without a peak of their own: a decade, then two, either side of
  // the highest peak (relaxations that overlap it), or spread over the window.
  const std::size_t missing = model.terms.size() - taus.size();
  const bool anyPeak = !taus.empty();
  const double anchor = anyPeak ? std::log(taus.front()) : 0.0;
  for (std::size_t j = 0; j < missing; ++j) {
    double logTau = 0.0;
    if (anyPeak) {
      const double decades = static_cast<double>(j / 2 + 1) * (j % 2 == 0 ? 1.0 : -1.0);
      logTau = std::clamp(anchor + decades * std::log(10.0), logLow, logHigh);
    } else {
      logTau = logLow + (logHigh - logLow) * static_cast<double>(j + 1) / static_cast<double>(missing + 1);
    }
    taus.push_back(std::exp(logTau));
    strengths.push_back(LocalStrength(problem, taus.back()));
  }
  // The terms in the order of their tau.
  std::vector<std::size_t> order(taus.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return taus[a] < taus[b]; });
  for (std::size_t k = 0; k < model.terms.size(); ++k) {
    v.terms[k].tau = taus[order[k]];
    v.terms[k].strength = strengths[order[k]];
  }
  MoveInside(problem, v);
  const Row& high = problem.rows.back();
  const Row& low = problem.rows.front();
  double highTail = 0.0;
  Complex lowTerms = 0.0;
  for (const TermValues& t : v.terms) {
    highTail += TermPermittivity(t, high.omega).real();
    lowTerms += TermPermittivity(t, low.omega);
  }
  v.epsInfinity = high.epsReal - highTail;
  lowTerms += v.epsInfinity;
  if (model.conductivity) {
    v.sigmaExponent = 1.0;
    if (model.conductivityExponentFree && problem.rows.size() >= 2) {
      const Row& next = problem.rows[1];
      if (low.epsImag > 0.0 && next.epsImag > 0.0) {
        v.sigmaExponent = std::clamp(-std::log(next.epsImag / low.epsImag) / (next.logOmega - low.logOmega), 0.3, 0.95);
      }
    }
    const double excess = low.epsImag + lowTerms.imag();
    v.sigma = std::max(excess, 0.0) * std::exp(v.sigmaExponent * low.logConductivityUnit);
  }
  if (model.electrode) {
    v.electrodeExponent = 0.5;
    const double excess = low.epsReal - lowTerms.real();
    v.electrodeAmplitude = std::max(excess, 0.0) * std::exp(0.5 * low.logOmega) / std::cos(kPi / 4.0);
  }
  MoveInside(problem, v);
  return v;
}

// The radical inverse of `index` in base `prime`: a Halton coordinate in (0, 1).
double Halton(int index, int prime) {
  double result = 0.0, fraction = 1.0;
  for (int i = index; i > 0; i /= prime) {
    fraction /= prime;
    result += fraction * (i % prime);
  }
  return result;
}

constexpr int kPrimes[] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53, 59, 61, 67, 71, 73, 79, 83, 89};

// Start `index` (>= 1) of the multistart: the data's start spread over the
// ranges by a Halton sequence, the same every time.
SpectrumValues SpreadStart(const Problem& problem, const SpectrumValues& data, int index) {
  SpectrumValues v = data;
  const double logLow = std::log(1.0 / (2.0 * kPi * problem.fMax)),
               logHigh = std::log(1.0 / (2.0 * kPi * problem.fMin));
  for (std::size_t s = 0; s < problem.slots.size(); ++s) {
    const double h = Halton(index, kPrimes[s % std::size(kPrimes)]);
    const ParameterSlot& slot = problem.slots[s];
    double& value = ValueOf(v, slot);
    switch (slot.kind) {
      case ParameterKind::EpsInfinity: value = kEpsInfinityFloor + (value - kEpsInfinityFloor) * (0.5 + h); break;
      case ParameterKind::Strength: break;  // with its tau, below
      case ParameterKind::Tau:
        value = std::exp(logLow + (logHigh - logLow) * h);
        v.terms[static_cast<std::size_t>(slot.term)].strength =
            LocalStrength(problem, value) * std::pow(10.0, Halton(index, kPrimes[(s + 7) % std::size(kPrimes)]) - 0.5);
        break;
      case ParameterKind::Alpha: value = 0.02 + 0.6 * h; break;
      case ParameterKind::Beta: value = 0.3 + 0.69 * h; break;
      case ParameterKind::SigmaExponent: value = 0.4 + 0.58 * h; break;
      case ParameterKind::ElectrodeExponent: value = 0.2 + 0.75 * h; break;
      case ParameterKind::Sigma:
      case ParameterKind::ElectrodeAmplitude: value *= std::pow(10.0, 4.0 * h - 2.0); break;
    }
  }
  MoveInside(problem, v);
  return v;
}

// The amplitudes (eps_inf, each delta_eps, sigma, A) enter the model
// linearly: for the shapes of a start, the best of them by linear least
// squares on eps* (relatively weighted but for Weighting::None), when they
// all come out positive. A start so placed needs far fewer steps.
void FitAmplitudes(const Problem& problem, SpectrumValues& v) {
  const std::size_t terms = v.terms.size();
  const std::size_t columns = 1 + terms + (problem.model.conductivity ? 1 : 0) + (problem.model.electrode ? 1 : 0);
  const auto n = static_cast<Eigen::Index>(Count(problem));
  Eigen::MatrixXd design(n, static_cast<Eigen::Index>(columns));
  Eigen::VectorXd measured(n);
  const Complex electrodePhase = std::polar(1.0, -v.electrodeExponent * kPi / 2.0);
  for (std::size_t i = 0; i < problem.rows.size(); ++i) {
    const Row& row = problem.rows[i];
    const double w = problem.weighting == Weighting::None ? 1.0 : row.weight;
    std::vector<Complex> unit{1.0};
    for (const TermValues& t : v.terms) unit.push_back(TermPermittivity({1.0, t.tau, t.alpha, t.beta}, row.omega));
    if (problem.model.conductivity) unit.push_back(Complex(0.0, -std::exp(-v.sigmaExponent * row.logConductivityUnit)));
    if (problem.model.electrode) unit.push_back(std::exp(-v.electrodeExponent * row.logOmega) * electrodePhase);
    const auto r = static_cast<Eigen::Index>(2 * i);
    for (std::size_t c = 0; c < columns; ++c) {
      design(r, static_cast<Eigen::Index>(c)) = w * unit[c].real();
      design(r + 1, static_cast<Eigen::Index>(c)) = -w * unit[c].imag();
    }
    measured[r] = w * row.epsReal;
    measured[r + 1] = w * row.epsImag;
  }
  // Columns of unit size, so that the solution does not depend on their scale.
  const Eigen::VectorXd norms = design.colwise().norm().transpose().cwiseMax(1e-300);
  const Eigen::MatrixXd scaled = design * norms.cwiseInverse().asDiagonal();
  const Eigen::VectorXd solution = scaled.colPivHouseholderQr().solve(measured).cwiseQuotient(norms);
  // A negative amplitude means the shapes of the start do not suit the data: the start stays as it is.
  if (!solution.allFinite() || (solution.tail(solution.size() - 1).array() <= 0.0).any()) return;
  Eigen::Index c = 0;
  v.epsInfinity = solution[c++];
  for (TermValues& t : v.terms) t.strength = solution[c++];
  if (problem.model.conductivity) v.sigma = solution[c++];
  if (problem.model.electrode) v.electrodeAmplitude = solution[c++];
  MoveInside(problem, v);
}

// ---- errors -----------------------------------------------------------------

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
      return std::max(value, 1e-3 * std::fabs(problem.rows.front().epsImag) *
                                 std::pow(kVacuumPermittivity * 2.0 * kPi * problem.fMin, v.sigmaExponent));
    case ParameterKind::ElectrodeAmplitude:
      return std::max(value, 1e-3 * std::fabs(problem.rows.front().epsReal) *
                                 std::pow(2.0 * kPi * problem.fMin, v.electrodeExponent));
  }
  return 1.0;
}

struct Errors {
  std::vector<double> error;       // per slot, 0 where none
  std::vector<bool> undetermined;  // per slot
  std::vector<double> covariance;  // slots x slots, row-major
  bool singular = false;
};

Errors ErrorsOver(const Problem& problem, const State& state, const std::vector<std::size_t>& columns,
                  double chiSquare) {
  Errors result;
  result.error.assign(problem.slots.size(), 0.0);
  result.undetermined.assign(problem.slots.size(), false);
  result.covariance.assign(problem.slots.size() * problem.slots.size(), 0.0);
  const std::size_t n = Count(problem), k = columns.size();
  if (k == 0) return result;
  if (n <= k) {
    result.singular = true;
    for (std::size_t s : columns) result.undetermined[s] = true;
    return result;
  }
  std::vector<double> residuals(n), columnMajor(n * k), rowMajor(n * k), scale(k);
  Residuals(problem, state.values, residuals, &columns, columnMajor.data());
  for (std::size_t c = 0; c < k; ++c) {
    scale[c] = TypicalSize(problem, state.values, problem.slots[columns[c]]);
    for (std::size_t i = 0; i < n; ++i) rowMajor[i * k + c] = columnMajor[c * n + i] * scale[c];
  }
  const CovarianceEstimate estimate = EstimateCovariance(rowMajor, n, k, kSingularRatio);
  const double residualScale = std::sqrt(chiSquare / static_cast<double>(n - k));
  result.singular = estimate.singular;
  for (std::size_t c = 0; c < k; ++c) {
    const std::size_t s = columns[c];
    const double error = residualScale * std::sqrt(std::max(estimate.covariance[c * k + c], 0.0)) * scale[c];
    result.error[s] = std::isfinite(error) ? error : 0.0;
    const ParameterSlot& slot = problem.slots[s];
    const bool shape = slot.kind == ParameterKind::Alpha || slot.kind == ParameterKind::Beta ||
                       slot.kind == ParameterKind::SigmaExponent || slot.kind == ParameterKind::ElectrodeExponent;
    const double value = std::fabs(ValueOf(state.values, slot));
    if (!std::isfinite(error) || (shape ? error > kUndeterminedShape : error > kUndeterminedFraction * value)) {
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

double Bic(double chiSquare, std::size_t n, std::size_t k) {
  const double nn = static_cast<double>(n);
  return nn * std::log(std::max(chiSquare, 1e-300) / nn) + static_cast<double>(k) * std::log(nn);
}

// ---- the set-up ------

// Why the held values of the settings cannot be held, or nothing.
std::optional<std::string> HeldProblem(const SpectrumFitSettings& settings, const std::vector<ParameterSlot>& slots) {
  for (std::size_t i = 0; i < settings.held.size(); ++i) {
    const HeldValue& held = settings.held[i];
    const std::string name = ParameterLabel(held.slot);
    if (std::none_of(slots.begin(), slots.end(), [&](const ParameterSlot& slot) {
          return slot.kind == held.slot.kind && slot.term == held.slot.term;
        })) {
      return name + " is not a parameter of the model";
    }
    for (std::size_t j = 0; j < i; ++j) {
      if (settings.held[j].slot.kind == held.slot.kind && settings.held[j].slot.term == held.slot.term) {
        return name + " is held twice";
      }
    }
    if (auto why = HeldValueProblem(held.slot.kind, held.value)) return why;
  }
  if (settings.heldStatic) {
    if (settings.model.terms.size() != 1) return std::string("eps_static can be held with one term only");
    if (auto why = HeldValueProblem(ParameterKind::EpsInfinity, *settings.heldStatic)) {
      return std::string("eps_static must be a finite number above 1");
    }
    for (const HeldValue& held : settings.held) {
      if (held.slot.kind == ParameterKind::Strength) return std::string("eps_static and delta_eps are both held");
      if (held.slot.kind == ParameterKind::EpsInfinity && !(*settings.heldStatic > held.value)) {
        return std::string("eps_static must be held above eps_infinity");
      }
    }
    if (!(*settings.heldStatic > kEpsInfinityFloor)) return std::string("eps_static must be held above 1");
  }
  return std::nullopt;
}

std::optional<std::string> SetUp(std::span<const MeasurementPoint> points, const SpectrumFitSettings& settings,
                                 Problem& problem, std::vector<std::string>& warnings) {
  problem.model = settings.model;
  problem.weighting = settings.weighting;
  problem.maxIterations = settings.maxIterations;
  problem.slots = SpectrumParameters(settings.model);
  if (settings.model.terms.empty() && !settings.model.conductivity && !settings.model.electrode) {
    return std::string("the model has no term");
  }
  if (const auto why = HeldProblem(settings, problem.slots)) return why;
  problem.held = settings.held;
  problem.heldStatic = settings.heldStatic;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const MeasurementPoint& p = points[i];
    if (settings.fMin && !(p.f >= *settings.fMin)) continue;
    if (settings.fMax && !(p.f <= *settings.fMax)) continue;
    if (!std::isfinite(p.f) || !std::isfinite(p.epsReal) || !std::isfinite(p.epsImag)) {
      return "row " + std::to_string(i + 1) + " holds a value that is not a number";
    }
    if (!(p.f > 0.0)) return "row " + std::to_string(i + 1) + " has a frequency that is not above 0";
    Row row;
    row.f = p.f;
    row.omega = 2.0 * kPi * p.f;
    row.logOmega = std::log(row.omega);
    row.logConductivityUnit = std::log(kVacuumPermittivity * row.omega);
    row.conductionUnit = 1.0 / (kVacuumPermittivity * row.omega);
    row.epsReal = p.epsReal;
    row.epsImag = p.epsImag;
    problem.rows.push_back(row);
  }
  std::stable_sort(problem.rows.begin(), problem.rows.end(), [](const Row& a, const Row& b) { return a.f < b.f; });
  if (problem.rows.empty()) return std::string("no row lies inside the frequency window");
  std::set<double> frequencies;
  for (const Row& row : problem.rows) frequencies.insert(row.f);
  if (frequencies.size() < 2) return std::string("the rows fitted hold only one frequency");
  const std::size_t n = Count(problem);
  const std::size_t free =
      problem.slots.size() - problem.held.size() - (problem.heldStatic && !problem.model.terms.empty() ? 1 : 0);
  if (n <= free) {
    return std::to_string(problem.rows.size()) + " rows give " + std::to_string(n) + " values, too few for " +
           std::to_string(free) + " free parameters";
  }
  double lossMax = 0.0, realMin = problem.rows.front().epsReal, realMax = realMin;
  int negative = 0;
  for (const Row& row : problem.rows) {
    lossMax = std::max(lossMax, std::fabs(row.epsImag));
    realMin = std::min(realMin, row.epsReal);
    realMax = std::max(realMax, row.epsReal);
    if (row.epsImag < 0.0) ++negative;
  }
  if (!(lossMax > 0.0)) return std::string("eps'' is 0 on every row: the rows show no loss, no relaxation to fit");
  if (negative == static_cast<int>(problem.rows.size())) {
    return std::string("eps'' is below 0 on every row: give the loss as a positive eps'' (eps* = eps' - j eps'')");
  }
  // Every part of the model lets eps' fall with the frequency (or keeps it).
  if (!problem.model.terms.empty() && !(problem.rows.front().epsReal > problem.rows.back().epsReal)) {
    return std::string("eps' does not fall from the lowest to the highest frequency: the rows show no relaxation");
  }
  if (negative > 0) {
    warnings.push_back(std::to_string(negative) + (negative == 1 ? " row" : " rows") +
                       " with eps'' below 0 (no loss of a passive material) fitted as measured");
  }
  problem.spread = std::max(realMax - realMin, lossMax);
  problem.smallest = problem.spread;
  for (const Row& row : problem.rows) {
    const double magnitude = std::hypot(row.epsReal, row.epsImag);
    if (magnitude > 0.0) problem.smallest = std::min(problem.smallest, magnitude);
  }
  problem.fMin = problem.rows.front().f;
  problem.fMax = problem.rows.back().f;
  problem.logTauMin = std::log(1.0 / (2.0 * kPi * problem.fMax) / kTauDecades);
  problem.logTauMax = std::log(kTauDecades / (2.0 * kPi * problem.fMin));

  // Weights: constants chosen so that the weighted residuals keep the size of eps.
  std::vector<double> magnitudes;
  for (const Row& row : problem.rows) magnitudes.push_back(std::hypot(row.epsReal, row.epsImag));
  std::vector<double> sorted = magnitudes;
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
  const double typical = sorted[sorted.size() / 2];
  if (settings.weighting != Weighting::None) {
    for (std::size_t i = 0; i < problem.rows.size(); ++i) {
      if (!(magnitudes[i] > 0.0)) {
        return "row at " + std::to_string(problem.rows[i].f) + " Hz has eps' = eps'' = 0, which " +
               WeightingName(settings.weighting) + " weighting cannot divide by";
      }
    }
  }
  problem.modulusScale = typical * typical;
  for (std::size_t i = 0; i < problem.rows.size(); ++i) {
    Row& row = problem.rows[i];
    row.weight = typical / magnitudes[i];
    if (settings.weighting == Weighting::Modulus)
      row.modulus = problem.modulusScale / Complex(row.epsReal, -row.epsImag);
  }
  return std::nullopt;
}

// The fit of a model with one part left out, from the full fit's values: its BIC.
std::optional<double> BicWithout(const Problem& problem, const State& best, const std::string& part, int term) {
  Problem reduced = problem;
  SpectrumValues values = best.values;
  if (term >= 0) {
    reduced.model.terms.erase(reduced.model.terms.begin() + term);
    values.terms.erase(values.terms.begin() + term);
    std::erase_if(reduced.held, [term](const HeldValue& h) { return h.slot.term == term; });
    for (HeldValue& h : reduced.held) {
      if (h.slot.term > term) --h.slot.term;
    }
    reduced.heldStatic.reset();
  } else if (part == "conductivity") {
    reduced.model.conductivity = false;
    reduced.model.conductivityExponentFree = false;
  } else {
    reduced.model.electrode = false;
  }
  std::erase_if(reduced.held, [&](const HeldValue& h) {
    const bool conduction = h.slot.kind == ParameterKind::Sigma || h.slot.kind == ParameterKind::SigmaExponent;
    const bool electrode =
        h.slot.kind == ParameterKind::ElectrodeAmplitude || h.slot.kind == ParameterKind::ElectrodeExponent;
    return (conduction && !reduced.model.conductivity) || (electrode && !reduced.model.electrode);
  });
  if (reduced.model.terms.empty() && !reduced.model.conductivity && !reduced.model.electrode) return std::nullopt;
  reduced.slots = SpectrumParameters(reduced.model);
  MoveInside(reduced, values);
  const LocalFit fit = RunLocal(reduced, FreshState(reduced, values), kCheckTolerances);
  if (fit.status != SolverStatus::Converged) return std::nullopt;
  return Bic(fit.chiSquare, Count(reduced), SlotsWith(fit.state, ParameterRole::Free).size());
}

// Reorders the terms (values, shapes, roles) by tau.
void OrderByTau(Problem& problem, State& state) {
  const std::size_t terms = problem.model.terms.size();
  std::vector<std::size_t> order(terms);
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return state.values.terms[a].tau < state.values.terms[b].tau; });
  SpectrumModel model = problem.model;
  SpectrumValues values = state.values;
  for (std::size_t k = 0; k < terms; ++k) {
    model.terms[k] = problem.model.terms[order[k]];
    values.terms[k] = state.values.terms[order[k]];
  }
  const std::vector<ParameterSlot> slots = SpectrumParameters(model);
  std::vector<ParameterRole> role(slots.size());
  std::vector<bool> upper(slots.size());
  for (std::size_t s = 0; s < slots.size(); ++s) {
    ParameterSlot old = slots[s];
    if (old.term >= 0) old.term = static_cast<int>(order[static_cast<std::size_t>(old.term)]);
    for (std::size_t o = 0; o < problem.slots.size(); ++o) {
      if (problem.slots[o].kind == old.kind && problem.slots[o].term == old.term) {
        role[s] = state.role[o];
        upper[s] = state.upper[o];
      }
    }
  }
  for (HeldValue& h : problem.held) {
    if (h.slot.term < 0) continue;
    const auto at = std::find(order.begin(), order.end(), static_cast<std::size_t>(h.slot.term));
    h.slot.term = static_cast<int>(at - order.begin());
  }
  problem.model = model;
  problem.slots = slots;
  state.values = values;
  state.role = role;
  state.upper = upper;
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
  const double firstStep = slope > 0.0 && error > 0.0 ? std::clamp(error / slope, 1e-12, 2.0) : 0.1;
  const auto chiAt = [&](double u) {
    State state = best;
    ValueOf(state.values, slot) = ValueAt(problem, slot, u, nullptr);
    state.role[slotIndex] = ParameterRole::AtBound;
    const LocalFit fit = RunLocal(problem, state, kCheckTolerances);
    tick();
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

}  // namespace

const char* WeightingName(Weighting weighting) {
  switch (weighting) {
    case Weighting::None: return "none";
    case Weighting::Relative: return "relative";
    case Weighting::Modulus: return "modulus";
  }
  return "";
}

std::optional<Weighting> WeightingNamed(const std::string& name) {
  for (Weighting w : {Weighting::None, Weighting::Relative, Weighting::Modulus}) {
    if (name == WeightingName(w)) return w;
  }
  return std::nullopt;
}

std::optional<std::string> HeldValueProblem(ParameterKind kind, double value) {
  const std::string name = ParameterKindName(kind);
  if (!std::isfinite(value)) return name + " must be a finite number";
  switch (kind) {
    case ParameterKind::EpsInfinity:
      if (!(value >= kEpsInfinityFloor)) return name + " must be at least 1";
      break;
    case ParameterKind::Tau:
      if (!(value > 0.0)) return name + " must be above 0";
      break;
    case ParameterKind::Strength:
    case ParameterKind::Sigma:
    case ParameterKind::ElectrodeAmplitude:
      if (!(value >= 0.0)) return name + " must be at least 0";
      break;
    case ParameterKind::Alpha:
      if (!(value >= 0.0 && value < 1.0)) return name + " must be at least 0 and below 1";
      break;
    case ParameterKind::Beta:
    case ParameterKind::SigmaExponent:
    case ParameterKind::ElectrodeExponent:
      if (!(value > 0.0 && value <= 1.0)) return name + " must be above 0 and at most 1";
      break;
  }
  return std::nullopt;
}

int DefaultStarts(const SpectrumModel& model) {
  const int parts = static_cast<int>(model.terms.size()) + (model.conductivity ? 1 : 0) + (model.electrode ? 1 : 0);
  return std::clamp(2 * parts, 4, kMaxStarts);
}

std::optional<SpectrumValues> StartFromData(std::span<const MeasurementPoint> points, const SpectrumModel& model) {
  SpectrumFitSettings settings;
  settings.model = model;
  Problem problem;
  std::vector<std::string> warnings;
  if (SetUp(points, settings, problem, warnings)) return std::nullopt;
  SpectrumValues start = DataStart(problem);
  FitAmplitudes(problem, start);
  return start;
}

const ParameterFit* FindParameter(const SpectrumFit& fit, ParameterKind kind, int term) {
  for (const ParameterFit& p : fit.parameters) {
    if (p.slot.kind == kind && p.slot.term == term) return &p;
  }
  return nullptr;
}

SpectrumFit FitSpectrum(std::span<const MeasurementPoint> points, const SpectrumFitSettings& settings) {
  SpectrumFit result;
  result.weighting = settings.weighting;
  result.intervals = settings.intervals;
  result.model = settings.model;
  result.heldStatic = settings.heldStatic;
  Problem problem;
  if (const auto why = SetUp(points, settings, problem, result.warnings)) {
    result.failure = *why;
    return result;
  }
  result.rowsUsed = static_cast<int>(problem.rows.size());
  result.fMin = problem.fMin;
  result.fMax = problem.fMax;
  result.tauMin = std::exp(problem.logTauMin);
  result.tauMax = std::exp(problem.logTauMax);

  // The starts: the caller's, the data's, then the data's spread by the multistart.
  const int wanted = std::max(1, settings.starts > 0 ? settings.starts : DefaultStarts(problem.model));
  std::vector<SpectrumValues> starts;
  if (settings.start && settings.start->terms.size() == problem.model.terms.size()) {
    SpectrumValues caller = *settings.start;
    MoveInside(problem, caller);
    starts.push_back(caller);
  }
  const SpectrumValues data = DataStart(problem);
  starts.push_back(data);
  for (int index = 1; static_cast<int>(starts.size()) < wanted; ++index)
    starts.push_back(SpreadStart(problem, data, index));
  if (static_cast<int>(starts.size()) > wanted) starts.resize(static_cast<std::size_t>(wanted));
  result.start = starts.front();

  std::vector<LocalFit> rough;
  int done = 0;
  for (SpectrumValues start : starts) {
    FitAmplitudes(problem, start);
    const SolverTolerances screen{1e-6, 1e-6, 1e-6, std::min(kScreenIterations, problem.maxIterations)};
    rough.push_back(RunLocal(problem, FreshState(problem, start), screen, false));
    if (settings.progress) settings.progress(++done, static_cast<int>(starts.size()));
  }
  std::vector<std::size_t> order(rough.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return rough[a].chiSquare < rough[b].chiSquare; });
  const SolverTolerances polish{1e-10, 1e-10, 1e-12, problem.maxIterations};
  std::vector<LocalFit> fits;
  std::size_t polished = 0;
  for (std::size_t i : order) {
    if (rough[i].status == SolverStatus::Failed && !fits.empty()) continue;
    if (fits.size() >= kMostPolished ||
        (!fits.empty() && rough[i].chiSquare > kPolishRange * rough[order[0]].chiSquare)) {
      break;
    }
    fits.push_back(rough[i].status == SolverStatus::Failed ? rough[i] : RunLocal(problem, rough[i].state, polish));
    ++polished;
  }
  const auto better = [](const LocalFit& a, const LocalFit& b) {
    const bool aDone = a.status == SolverStatus::Converged, bDone = b.status == SolverStatus::Converged;
    if (aDone != bDone) return aDone;
    return a.chiSquare < b.chiSquare;
  };
  LocalFit best = *std::min_element(fits.begin(), fits.end(), better);
  result.startsTried = static_cast<int>(rough.size());
  for (const LocalFit& fit : fits) {
    if (fit.status == SolverStatus::Converged &&
        fit.chiSquare <= best.chiSquare + kSameMinimum * best.chiSquare + 1e-300) {
      ++result.startsAtBest;
    }
  }
  // The starts not run to the end count where their rough minimum already lies as low.
  for (std::size_t j = polished; j < order.size(); ++j) {
    if (rough[order[j]].chiSquare <= best.chiSquare * (1.0 + kRoughSameMinimum)) ++result.startsAtBest;
  }
  // A conduction or electrode amplitude within one standard error of 0: the
  // data cannot tell it from none; held there, the rest fitted again.
  while (best.status == SolverStatus::Converged) {
    const std::vector<std::size_t> free = SlotsWith(best.state, ParameterRole::Free);
    const Errors errors = ErrorsOver(problem, best.state, free, best.chiSquare);
    State held = best.state;
    bool any = false;
    for (std::size_t s : free) {
      const ParameterSlot& slot = problem.slots[s];
      const bool amplitude = slot.kind == ParameterKind::Sigma || slot.kind == ParameterKind::ElectrodeAmplitude;
      if (!amplitude || !(ValueOf(held.values, slot) < errors.error[s])) continue;
      ValueOf(held.values, slot) = 0.0;
      for (std::size_t d = 0; d < problem.slots.size(); ++d) {
        if (DependsOn(problem.slots[d], slot)) held.role[d] = ParameterRole::Unused;
      }
      held.role[s] = ParameterRole::AtBound;
      held.upper[s] = false;
      any = true;
    }
    if (!any) break;
    const int iterations = best.iterations;
    best = RunLocal(problem, held, polish);
    best.iterations += iterations;
  }
  result.iterations = best.iterations;
  result.ran = true;

  OrderByTau(problem, best.state);
  result.model = problem.model;
  result.values = best.state.values;
  result.chiSquare = best.chiSquare;
  const std::size_t n = Count(problem);
  {
    // The unweighted residuals, for the rms and the misfit.
    Problem plain = problem;
    plain.weighting = Weighting::None;
    std::vector<double> residuals(n);
    Residuals(plain, best.state.values, residuals);
    result.rms = std::sqrt(SumOfSquares(residuals) / static_cast<double>(n));
    result.misfit = result.rms / problem.spread;
  }
  const std::vector<std::size_t> free = SlotsWith(best.state, ParameterRole::Free);
  result.bic = Bic(best.chiSquare, n, free.size());

  // Errors with every parameter free (the held ones too); conditional on the
  // held values where that covariance is singular.
  std::vector<std::size_t> columns = free;
  for (std::size_t s : SlotsWith(best.state, ParameterRole::AtBound)) columns.push_back(s);
  std::sort(columns.begin(), columns.end());
  Errors errors = ErrorsOver(problem, best.state, columns, best.chiSquare);
  if (errors.singular && columns.size() > free.size()) {
    const Errors conditional = ErrorsOver(problem, best.state, free, best.chiSquare);
    if (!conditional.singular) {
      errors = conditional;
      result.conditionalErrors = true;
    }
  }
  result.singularCovariance = errors.singular;
  result.covariance = errors.covariance;

  for (std::size_t s = 0; s < problem.slots.size(); ++s) {
    ParameterFit p;
    p.slot = problem.slots[s];
    p.value = ValueOf(best.state.values, p.slot);
    p.role = best.state.role[s];
    p.upperBound = best.state.upper[s];
    p.error = p.role == ParameterRole::Unused || p.role == ParameterRole::Held ? 0.0 : errors.error[s];
    p.undetermined = p.role == ParameterRole::Unused || (p.role != ParameterRole::Held && errors.undetermined[s]);
    if (p.role == ParameterRole::Free && !p.undetermined && p.error > 0.0) {
      const ParameterKind kind = p.slot.kind;
      const bool atOne = kind == ParameterKind::Beta || kind == ParameterKind::SigmaExponent ||
                         kind == ParameterKind::ElectrodeExponent;
      p.nearBound = (kind == ParameterKind::Alpha && p.value < p.error) || (atOne && 1.0 - p.value < p.error);
      if (p.nearBound) p.upperBound = atOne;
    }
    result.parameters.push_back(p);
  }

  // A solver that runs out of steps while only parameters the data leave
  // undetermined still move stands in a flat valley: the rest is fitted.
  bool flatValley = false;
  if (best.status == SolverStatus::IterationLimit) {
    flatValley = std::any_of(result.parameters.begin(), result.parameters.end(),
                             [](const ParameterFit& p) { return p.role == ParameterRole::Free && p.undetermined; });
  }
  if (flatValley) {
    result.warnings.push_back("the solver stopped after " + std::to_string(best.iterations) +
                              " iterations in a flat valley: the parameters the data do not determine kept moving");
  }
  const bool converged = best.status == SolverStatus::Converged || flatValley;
  if (converged && settings.intervals == IntervalMethod::Profile && n > free.size()) {
    const double unit = best.chiSquare / static_cast<double>(n - free.size());
    int ticks = 0;
    const int total = static_cast<int>(free.size()) * 2 * (kProfileExpansions + kProfileBisections);
    const auto tick = [&] {
      if (settings.progress) settings.progress(std::min(++ticks, total), total);
    };
    for (std::size_t s : free) {
      const auto [lower, upper] =
          ProfileInterval(problem, best.state, s, best.chiSquare, unit, result.parameters[s].error, tick);
      result.parameters[s].lower = lower;
      result.parameters[s].upper = upper;
    }
  }

  // Each part of the sum: needed by the data, fixed by them, inside the window.
  const int parts = static_cast<int>(problem.model.terms.size()) + (problem.model.conductivity ? 1 : 0) +
                    (problem.model.electrode ? 1 : 0);
  const auto partOf = [&](ComponentCheck& check, ParameterKind amplitude, int term,
                          std::initializer_list<ParameterKind> also) {
    // A conduction or electrode amplitude held at 0 is a finding of its own
    // (at-bound: the data show none); a term held at 0 leaves the term undetermined.
    const ParameterFit* a = FindParameter(result, amplitude, term);
    const bool amplitudeFree = !a || a->role == ParameterRole::Free;
    check.undetermined = a && (amplitudeFree ? a->undetermined : term >= 0);
    for (ParameterKind kind : also) {
      if (const ParameterFit* p = FindParameter(result, kind, term);
          p && p->role == ParameterRole::Free && p->undetermined) {
        check.undetermined = true;
      }
    }
    if (converged && parts > 1 && amplitudeFree) {
      check.bicWithout = BicWithout(problem, best.state, check.name, term);
      check.notSignificant = check.bicWithout && *check.bicWithout <= result.bic;
    }
  };
  for (std::size_t k = 0; k < problem.model.terms.size(); ++k) {
    ComponentCheck check;
    check.term = static_cast<int>(k);
    check.name = "term " + std::to_string(k + 1) + " (" + TermShapeName(problem.model.terms[k]) + ")";
    partOf(check, ParameterKind::Strength, check.term, {ParameterKind::Tau});
    const double tau = result.values.terms[k].tau;
    check.outsideWindow = tau < 1.0 / (2.0 * kPi * problem.fMax) || tau > 1.0 / (2.0 * kPi * problem.fMin);
    result.components.push_back(check);
  }
  if (problem.model.conductivity) {
    ComponentCheck check;
    check.name = "conductivity";
    partOf(check, ParameterKind::Sigma, -1, {});
    result.components.push_back(check);
  }
  if (problem.model.electrode) {
    ComponentCheck check;
    check.name = "electrode";
    partOf(check, ParameterKind::ElectrodeAmplitude, -1, {});
    result.components.push_back(check);
  }

  if (!converged) {
    result.verdict = FitVerdict::DidNotConverge;
    result.failure = best.failure;
    return result;
  }
  bool undetermined = false, atBound = false;
  for (const ParameterFit& p : result.parameters) {
    undetermined = undetermined || (p.undetermined && p.role != ParameterRole::Unused);
    atBound = atBound || p.role == ParameterRole::AtBound || p.nearBound;
  }
  for (const ComponentCheck& c : result.components) undetermined = undetermined || c.undetermined || c.notSignificant;
  result.verdict = result.misfit > kPoorFitFraction ? FitVerdict::PoorFit
                   : undetermined                   ? FitVerdict::Undetermined
                   : atBound                        ? FitVerdict::AtBound
                                                    : FitVerdict::Trustworthy;
  return result;
}

}  // namespace kvt
