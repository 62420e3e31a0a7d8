#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "relaxation/fit_parallel.h"
#include "relaxation/fit_problem.h"

namespace kvt::fit_engine {

namespace {

// Starts of the multistart run in batches of the model's default count,
// until this many agree on the lowest chi^2 and a whole batch found nothing
// lower, or the budget is spent. The few lowest rough minima of each batch
// are run to the end.
constexpr int kAgreeingStarts = 3;
// The budget of the default search: this many starts per part of the model.
constexpr int kBudgetPerPart = 12;
// Starts of a sub-model's own search: its optimum is only a start.
constexpr int kSubModelStarts = 4;

bool Better(const LocalFit& a, const LocalFit& b) {
  const bool aDone = a.status == SolverStatus::Converged, bDone = b.status == SolverStatus::Converged;
  if (aDone != bDone) return aDone;
  return a.chiSquare < b.chiSquare;
}

// Minima this close are one (two terms of the same shape trading places end
// at the same chi^2 to the last digits): which of them rounding puts lower
// (four rows at a time or one) must not decide the answer.
constexpr double kTiedMinimum = 1e-9;

std::size_t FreeCount(const LocalFit& fit) {
  return static_cast<std::size_t>(std::count(fit.state.role.begin(), fit.state.role.end(), ParameterRole::Free));
}

// The best of the polished fits. Of tied ones, that which holds the fewest
// parameters at a bound (two parts the data cannot tell apart are said so,
// not one of them dropped), then that of the earliest start.
const LocalFit& BestOf(const std::vector<LocalFit>& polished, const std::vector<std::size_t>& startOf) {
  std::size_t best = 0;
  for (std::size_t i = 1; i < polished.size(); ++i) {
    const LocalFit &a = polished[i], &b = polished[best];
    const bool tied = a.status == b.status &&
                      std::fabs(a.chiSquare - b.chiSquare) <= kTiedMinimum * std::max(a.chiSquare, b.chiSquare);
    if (!tied) {
      if (Better(a, b)) best = i;
    } else if (FreeCount(a) != FreeCount(b)) {
      if (FreeCount(a) > FreeCount(b)) best = i;
    } else if (startOf[i] < startOf[best]) {
      best = i;
    }
  }
  return polished[best];
}

// A start and whether its amplitudes are to be placed by linear least squares.
struct Start {
  SpectrumValues values;
  bool placeAmplitudes = true;
};

// The sub-model's values with the part put back: its values from `fill`
// (the full model's data start), its amplitude tiny or as `fill` has it.
SpectrumValues WithPart(const Problem& full, const SpectrumValues& sub, int part, const SpectrumValues& fill,
                        bool tiny) {
  SpectrumValues v = sub;
  const int terms = static_cast<int>(full.model.terms.size());
  if (part < terms) {
    TermValues term = fill.terms[static_cast<std::size_t>(part)];
    if (tiny) term.strength = 0.0;  // MoveInside raises it to its floor
    v.terms.insert(v.terms.begin() + part, term);
  } else if (part == terms && full.model.conductivity) {
    v.sigma = tiny ? 0.0 : fill.sigma;
    v.sigmaExponent = fill.sigmaExponent;
  } else {
    v.electrodeAmplitude = tiny ? 0.0 : fill.electrodeAmplitude;
    v.electrodeExponent = fill.electrodeExponent;
  }
  MoveInside(full, v);
  return v;
}

// How many of the fits reached the best: the polished ones to kSameMinimum,
// the others (only roughly run) to kRoughSameMinimum.
// Exact data end at chi^2 of rounding errors: below this (in units of the
// measured spread squared per value) minima are the same whatever their ratio.
constexpr double kExactFloor = 1e-20;

int AtBest(const Problem& problem, const std::vector<LocalFit>& polished, const std::vector<LocalFit>& rough,
           const std::vector<bool>& wasPolished, double best) {
  const double floor = kExactFloor * problem.spread * problem.spread * static_cast<double>(Count(problem));
  int count = 0;
  for (const LocalFit& fit : polished) {
    if (fit.status == SolverStatus::Converged && fit.chiSquare <= best + kSameMinimum * best + floor) ++count;
  }
  for (std::size_t i = 0; i < rough.size(); ++i) {
    if (!wasPolished[i] && rough[i].chiSquare <= best * (1.0 + kRoughSameMinimum) + floor) ++count;
  }
  return count;
}

}  // namespace

int PartCount(const SpectrumModel& model) {
  return static_cast<int>(model.terms.size()) + (model.conductivity ? 1 : 0) + (model.electrode ? 1 : 0);
}

Problem WithoutPart(const Problem& problem, int part) {
  Problem reduced = problem;
  const int terms = static_cast<int>(problem.model.terms.size());
  if (part < terms) {
    reduced.model.terms.erase(reduced.model.terms.begin() + part);
    std::erase_if(reduced.held, [part](const HeldValue& h) { return h.slot.term == part; });
    for (HeldValue& h : reduced.held) {
      if (h.slot.term > part) --h.slot.term;
    }
    reduced.heldStatic.reset();
  } else if (part == terms && problem.model.conductivity) {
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
  reduced.slots = SpectrumParameters(reduced.model);
  return reduced;
}

SpectrumValues WithoutPartValues(const Problem& problem, SpectrumValues values, int part) {
  const int terms = static_cast<int>(problem.model.terms.size());
  if (part < terms) values.terms.erase(values.terms.begin() + part);
  return values;
}

SearchOutcome Search(const Problem& problem, const SearchSettings& settings) {
  SearchOutcome outcome;
  const int batch = std::clamp(2 * PartCount(problem.model), 4, kMaxStarts);
  const int budget = settings.budget > 0 ? settings.budget : kBudgetPerPart * std::max(1, PartCount(problem.model));
  outcome.budget = budget;

  const SpectrumValues data = DataStart(problem);
  std::vector<Start> starts;
  if (settings.callerStart) {
    SpectrumValues caller = *settings.callerStart;
    MoveInside(problem, caller);
    starts.push_back({caller, true});
  }
  starts.push_back({data, true});
  outcome.start = starts.front().values;

  // Every sub-model with one part left out, fitted first: the model starts
  // from each optimum with the part put back (tiny, and as the data have
  // it), so that it never ends above a model it contains.
  std::vector<LocalFit> subModels(static_cast<std::size_t>(PartCount(problem.model)));
  std::vector<bool> subModelRan(subModels.size(), false);
  if (settings.subModels && PartCount(problem.model) > 1) {
    std::vector<SearchOutcome> found(subModels.size());
    std::vector<bool> fits(subModels.size(), false);
    ForEachIndex(subModels.size(), RunsWork(problem.rows.size(), subModels.size() * 8), [&](std::size_t part) {
      const Problem reduced = WithoutPart(problem, static_cast<int>(part));
      if (2 * reduced.rows.size() <= reduced.slots.size()) return;
      SearchSettings inner;
      inner.subModels = false;
      inner.budget = kSubModelStarts;
      inner.adaptive = false;
      found[part] = Search(reduced, inner);
      fits[part] = true;
    });
    for (std::size_t part = 0; part < subModels.size(); ++part) {
      if (!fits[part]) continue;
      outcome.subModelStarts += found[part].startsTried;
      if (found[part].best.status == SolverStatus::Failed) continue;
      subModels[part] = found[part].best;
      subModelRan[part] = found[part].best.status == SolverStatus::Converged;
      starts.push_back({WithPart(problem, found[part].best.state.values, static_cast<int>(part), data, true), false});
      starts.push_back({WithPart(problem, found[part].best.state.values, static_cast<int>(part), data, false), true});
    }
  }

  std::vector<LocalFit> rough, polished;
  std::vector<std::size_t> polishedStart;  // the start each polished fit ran from
  outcome.subModelFits = static_cast<int>(starts.size()) - (settings.callerStart ? 2 : 1);
  std::vector<bool> wasPolished;
  const SolverTolerances screen{1e-6, 1e-6, 1e-6, std::min(kScreenIterations, problem.maxIterations)};
  // A sub-model's optimum is only a start: it needs no last digits.
  const SolverTolerances polish = settings.subModels
                                      ? SolverTolerances{1e-10, 1e-10, 1e-12, problem.maxIterations}
                                      : SolverTolerances{1e-7, 1e-7, 1e-8, std::min(60, problem.maxIterations)};
  // Models of several parts have rough minima that mislead: more of them are run to the end.
  // A sub-model's optimum is only a start: its lowest rough minimum alone is run to the end.
  const std::size_t mostPolished = !settings.subModels            ? kMostPolishedSubModel
                                   : PartCount(problem.model) > 1 ? kMostPolished
                                                                  : kMostPolishedSimple;
  int halton = 1;
  int spread = 1;  // starts of the multistart run, the data's included
  double lastBest = std::numeric_limits<double>::infinity();
  for (bool first = true;; first = false) {
    // The next batch of the multistart: the data's start spread over the ranges.
    const int size = first ? batch - 1 : batch;
    const int wanted = std::max(0, std::min(size, budget - spread));
    for (int i = 0; i < wanted; ++i) starts.push_back({SpreadStart(problem, data, halton++), true});
    spread += wanted;
    const std::size_t from = rough.size();
    rough.resize(starts.size());
    wasPolished.resize(starts.size(), false);
    ForEachIndex(starts.size() - from, RunsWork(problem.rows.size(), starts.size() - from), [&](std::size_t i) {
      SpectrumValues start = starts[from + i].values;
      if (starts[from + i].placeAmplitudes) FitAmplitudes(problem, start);
      rough[from + i] = RunLocal(problem, FreshState(problem, start), screen, false);
    });
    if (settings.progress) settings.progress(static_cast<int>(rough.size()), budget + outcome.subModelFits);
    // The lowest rough minima of this batch run to the end.
    std::vector<std::size_t> order(rough.size() - from);
    std::iota(order.begin(), order.end(), from);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return rough[a].chiSquare < rough[b].chiSquare; });
    const double lowest = order.empty() ? lastBest : std::min(rough[order[0]].chiSquare, lastBest);
    std::vector<std::size_t> chosen;
    for (std::size_t i : order) {
      if (rough[i].status == SolverStatus::Failed && !(polished.empty() && chosen.empty())) continue;
      if (chosen.size() >= mostPolished || (!chosen.empty() && rough[i].chiSquare > kPolishRange * lowest)) break;
      chosen.push_back(i);
      wasPolished[i] = true;
    }
    const std::size_t before = polished.size();
    polished.resize(before + chosen.size());
    polishedStart.insert(polishedStart.end(), chosen.begin(), chosen.end());
    ForEachIndex(chosen.size(), RunsWork(problem.rows.size(), chosen.size() * 4), [&](std::size_t c) {
      const LocalFit& fit = rough[chosen[c]];
      polished[before + c] = fit.status == SolverStatus::Failed ? fit : RunLocal(problem, fit.state, polish);
    });
    if (polished.empty()) break;
    const LocalFit& best = BestOf(polished, polishedStart);
    outcome.startsAtBest = AtBest(problem, polished, rough, wasPolished, best.chiSquare);
    const double floor = kExactFloor * problem.spread * problem.spread * static_cast<double>(Count(problem));
    const bool improved = best.chiSquare < lastBest * (1.0 - kSameMinimum) - floor;
    lastBest = std::min(lastBest, best.chiSquare);
    // Several starts agree, and a whole batch past the first found nothing
    // lower: agreement within the first batch alone proved false too often.
    // A model of one part has no such traps: there agreement in the first batch holds.
    const bool simple = PartCount(problem.model) == 1;
    outcome.agreed = outcome.startsAtBest >= kAgreeingStarts && (simple ? first || !improved : !first && !improved);
    if ((settings.adaptive && outcome.agreed) || spread >= budget) break;
  }
  outcome.startsTried = static_cast<int>(rough.size());
  outcome.best = BestOf(polished, polishedStart);

  // A sub-model lower still (the solver did not find the way down): its
  // optimum with the part held at 0.
  for (std::size_t part = 0; part < subModels.size(); ++part) {
    if (!subModelRan[part] || !(subModels[part].chiSquare < outcome.best.chiSquare * (1.0 - kSameMinimum))) continue;
    State state =
        FreshState(problem, WithPart(problem, subModels[part].state.values, static_cast<int>(part), data, true));
    const int terms = static_cast<int>(problem.model.terms.size());
    for (std::size_t s = 0; s < problem.slots.size(); ++s) {
      const ParameterSlot& slot = problem.slots[s];
      const bool amplitude =
          (static_cast<int>(part) < terms && slot.kind == ParameterKind::Strength &&
           slot.term == static_cast<int>(part)) ||
          (static_cast<int>(part) == terms && problem.model.conductivity && slot.kind == ParameterKind::Sigma) ||
          (static_cast<int>(part) >= terms && !(static_cast<int>(part) == terms && problem.model.conductivity) &&
           slot.kind == ParameterKind::ElectrodeAmplitude);
      if (!amplitude || state.role[s] != ParameterRole::Free) continue;
      ValueOf(state.values, slot) = 0.0;
      state.role[s] = ParameterRole::AtBound;
      for (std::size_t d = 0; d < problem.slots.size(); ++d) {
        if (DependsOn(problem.slots[d], slot)) state.role[d] = ParameterRole::Unused;
      }
    }
    const LocalFit held = RunLocal(problem, state, polish);
    if (held.status == SolverStatus::Converged && held.chiSquare < outcome.best.chiSquare) outcome.best = held;
  }
  return outcome;
}

}  // namespace kvt::fit_engine
