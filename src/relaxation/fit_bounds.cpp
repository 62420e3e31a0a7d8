/*
 * Takes parameters out of the fit when they reach the end of their range, writes held values into
 * a set of spectrum values, and refuses held values that are impossible or contradict each other.
 * RunLocal calls HoldReachedBounds after a converged solve and solves again as long as it returns
 * true; each true return has moved at least one slot out of Free and none back, so the rounds come
 * to an end. ApplyHeld prepares the starting values, while ApplyTie is repeated at each trial
 * point. ApplyHeld relies on conditions that HeldProblem checks.
 */
#include <algorithm>
#include <cmath>

#include "relaxation/fit_problem.h"

namespace kvt::fit_engine {

// The rows are sorted by f: the nearest is one of the two beside f.
const Row& NearestRow(const Problem& problem, double f) {
  // There must be at least one row: with none, begin equals end and the next line would read a row
  // that does not exist.
  const auto after = std::lower_bound(problem.rows.begin(), problem.rows.end(), f,
                                      [](const Row& row, double value) { return row.f < value; });
  if (after == problem.rows.begin()) return *after;
  if (after == problem.rows.end()) return problem.rows.back();
  const auto before = after - 1;
  // Nearness goes by ratio, as on a logarithmic axis: with rows at 10 and 1000 and f = 200 the
  // ratios are 20 and 5, so 1000 is taken although 10 is closer by difference. A tie goes to the
  // lower row.
  return std::fabs(std::log(after->f / f)) < std::fabs(std::log(before->f / f)) ? *after : *before;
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
      // With a positive exponent this loss is largest at the lowest frequency, so the first row is
      // the one to compare with; the same holds for the electrode term.
      return v.sigma / std::pow(kElectricConstant * omegaMin, v.sigmaExponent) <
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
    // Held slots are not tested, nor is a slot that an amplitude earlier in this pass has made
    // Unused.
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
          // Exactly 0 is out of the solver's reach, since it moves the logarithm of an amplitude.
          // The zero also starts the loop below that retires the dependent slots.
          reached = std::pair{false, 0.0};
        }
        break;
      case ParameterKind::Tau: {
        // The place in the logarithmic range, 0 to 1. If the bounds lie ten decades apart, 0.001
        // of the range is a hundredth of a decade, a factor of about 1.02. Tau is held where it
        // stands, not moved onto the bound.
        const double place = (std::log(value) - problem.logTauMin) / (problem.logTauMax - problem.logTauMin);
        if (place < kTauBoundPlace) reached = std::pair{false, value};
        if (place > 1.0 - kTauBoundPlace) reached = std::pair{true, value};
        break;
      }
      case ParameterKind::Alpha:
        // Only the closed end is taken exactly: 0.0004 becomes 0, but 0.9995 stays as it is,
        // because alpha = 1 lies outside the range.
        if (value < kBoundDistance) reached = std::pair{false, 0.0};
        if (value > 1.0 - kBoundDistance) reached = std::pair{true, value};
        break;
      case ParameterKind::Beta:
      case ParameterKind::SigmaExponent:
      case ParameterKind::ElectrodeExponent:
        // Here 1 is the closed end and 0 the open one: 0.9995 becomes 1, while 0.0004 is kept.
        if (value > 1.0 - kBoundDistance) reached = std::pair{true, 1.0};
        if (value < kBoundDistance) reached = std::pair{false, value};
        break;
    }
    if (!reached) continue;
    any = true;
    state.role[s] = ParameterRole::AtBound;
    state.upper[s] = reached->first;
    value = reached->second;
    // Without their amplitude the dependent slots no longer affect the model, so they leave the
    // fit whatever role they had. An alpha held at 0 gets here too, but DependsOn ties nothing to
    // it.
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
  // With eps_s held at 80, an eps_inf of 5 gives a strength of 75. The strength has to follow
  // whenever eps_inf moves, or the sum drifts from eps_s.
  if (problem.heldStatic && !v.terms.empty()) v.terms[0].strength = *problem.heldStatic - v.epsInfinity;
}

// The order matters: the tie comes last because it needs the final eps_inf.
void ApplyHeld(const Problem& problem, SpectrumValues& v) {
  for (const HeldValue& held : problem.held) ValueOf(v, held.slot) = held.value;
  if (problem.heldStatic) {
    // eps_inf strictly below the held eps_s.
    const double room = *problem.heldStatic - kEpsInfinityFloor;
    // For eps_s = 81 the room is 80 and eps_inf is kept between 1.00008 and 80.99992. An eps_s not
    // above 1 would cross the two limits, which std::clamp does not allow.
    v.epsInfinity = std::clamp(v.epsInfinity, kEpsInfinityFloor + 1e-6 * room, *problem.heldStatic - 1e-6 * room);
    // A held eps_inf is put back after the clamp, which would otherwise shift a value held at
    // exactly 1.
    for (const HeldValue& held : problem.held) {
      if (held.slot.kind == ParameterKind::EpsInfinity) v.epsInfinity = held.value;
    }
    ApplyTie(problem, v);
  }
}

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
    // Looking only at earlier entries compares each pair once.
    for (std::size_t j = 0; j < i; ++j) {
      if (settings.held[j].slot.kind == held.slot.kind && settings.held[j].slot.term == held.slot.term) {
        return name + " is held twice";
      }
    }
    if (auto why = HeldValueProblem(held.slot.kind, held.value)) return why;
  }
  if (settings.heldStatic) {
    // The tie derives a single strength from eps_s; with several terms it could not tell how to
    // divide the sum.
    if (settings.model.terms.size() != 1) return std::string("eps_static can be held with one term only");
    // Borrows the eps_inf rule, which admits exactly 1; the strict comparison after the loop
    // refuses that value.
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

}  // namespace kvt::fit_engine

namespace kvt {

using namespace fit_limits;

// The finite test comes first so that infinity cannot pass the rules with one open side. Values at
// a closed end are accepted: an eps_inf of 1, an amplitude or alpha of 0, a beta of 1.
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

}  // namespace kvt
