/*
 * Runs one fit from a given start. Each round of RunLocal hands the Free slots to the solver as
 * unbounded coordinates, writes the result back and lets HoldReachedBounds fix what has reached a
 * bound; a further round then fits the remaining slots. FreshState builds the state to begin with,
 * roles and held values included. RunLocal works on its own copy of the state and returns the
 * final one in the result.
 */
#include <cmath>
#include <limits>

#include "relaxation/fit_parallel.h"
#include "relaxation/fit_problem.h"

namespace kvt::fit_engine {

// Fits the free parameters of `state`; holds what reaches a bound and fits
// the rest again, until nothing more does.
LocalFit RunLocal(const Problem& problem, State state, const SolverTolerances& tolerances, bool holdBounds) {
  LocalFit fit;
  std::vector<double> residuals(Count(problem));
  bool current = false;  // `residuals` are those of state.values
  for (bool again = false;; again = true) {
    const std::vector<std::size_t> free = SlotsWith(state, ParameterRole::Free);
    if (free.empty()) {
      fit.status = Residuals(problem, state.values, residuals) ? SolverStatus::Converged : SolverStatus::Failed;
      if (fit.status == SolverStatus::Failed) fit.failure = "the model is not defined at the held values";
      current = fit.status == SolverStatus::Converged;
      break;
    }
    // Slots that are not Free keep their numbers from state.values. The tie is applied after the
    // coordinates, since it needs the trial eps_inf.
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
          // Chain rule: the derivative by the value times the slope gives the derivative by the
          // coordinate. Each index writes one column of its own, so columns can run in parallel; a
          // work of 0 keeps few rows on the calling thread.
          ForEachIndex(free.size(), n >= kParallelRows ? n : 0, [&](std::size_t c) {
            for (std::size_t i = 0; i < n; ++i) jacobian[c * n + i] *= slopes[c];
          });
          return true;
        });
    std::vector<double> start;
    for (std::size_t s : free)
      start.push_back(Coordinate(problem, problem.slots[s], ValueOf(state.values, problem.slots[s])));
    SolverOutcome outcome = solver.Run(start, tolerances);
    fit.iterations += outcome.iterations;
    if (outcome.status == SolverStatus::Failed) {
      fit.status = SolverStatus::Failed;
      fit.failure = outcome.failure;
      break;
    }
    state.values = valuesAt(outcome.x, nullptr);
    // The solver's last residuals are those of these values, until a bound is held.
    residuals = std::move(outcome.residuals);
    current = true;
    // A solver that cannot improve further is at its minimum if it has moved or an earlier round
    // converged. Only a first round without a single iteration remains NoProgress.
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
    // Holding a bound may have shifted a value, for instance a small amplitude to 0, so the
    // solver's residuals no longer fit the state.
    current = false;
  }
  fit.state = state;
  // A failed solve also gets a chi^2 here, for the values before that round, so a finite chi^2
  // alone does not show success.
  if (current || Residuals(problem, state.values, residuals)) {
    fit.chiSquare = SumOfSquares(residuals);
  } else {
    fit.status = SolverStatus::Failed;
    fit.failure = "the solver left the range where the model is defined";
    fit.chiSquare = std::numeric_limits<double>::infinity();
  }
  return fit;
}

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
    // This strength is derived from eps_s by ApplyTie, so the solver must not move it as well.
    if (problem.heldStatic && slot.kind == ParameterKind::Strength && slot.term == 0) {
      state.role[s] = ParameterRole::Held;
    }
  }
  ApplyHeld(problem, state.values);
  return state;
}

}  // namespace kvt::fit_engine
