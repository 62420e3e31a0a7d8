/*
 * Fits a sum of relaxation terms, with optional conductivity and electrode parts, to measured
 * points and judges how far the result can be relied on. The points become a Problem, a search
 * over many starts gives the best state, and amplitudes that cannot be told from zero are then
 * fixed at 0. The terms are next sorted by tau, and errors, correlations, intervals and the check
 * of each part follow from that one state. Roles, errors and covariance are all indexed by the
 * problem's slots, so the sorting has to come before anything that is reported per slot. The
 * verdict comes last because it draws on all of these.
 */
#include "relaxation/spectrum_fit.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numeric>
#include <set>

#include "relaxation/fit_problem.h"
#include "relaxation/residual_runs.h"

namespace kvt {

using namespace fit_engine;

namespace {

// The fit of a model with one part left out, from the full fit's values: its BIC.
std::optional<double> BicWithout(const Problem& problem, const State& best, int part) {
  Problem reduced = WithoutPart(problem, part);
  SpectrumValues values = WithoutPartValues(problem, best.values, part);
  if (reduced.model.terms.empty() && !reduced.model.conductivity && !reduced.model.electrode) return std::nullopt;
  // Roles and values are looked up by slot, and the full model's slots no longer match once a part
  // is gone, so they are derived again from the reduced model before a state is built on them.
  reduced.slots = SpectrumParameters(reduced.model);
  MoveInside(reduced, values);
  const LocalFit fit = RunLocal(reduced, FreshState(reduced, values), kCheckTolerances);
  // A refit that stopped early may have too large a chi-square, which would make the missing part
  // look more needed than it is. No BIC is given then, and the caller draws no conclusion.
  if (fit.status != SolverStatus::Converged) return std::nullopt;
  return Bic(fit.chiSquare, Count(reduced), SlotsWith(fit.state, ParameterRole::Free).size());
}

// Rows the search of a long table runs on: kRowsPerParameter a parameter
// (kFewestSearchRows at least), half of them evenly by index (where the
// table is dense), half evenly in log f (so that a linear sweep keeps its low
// decades), the lowest and highest frequency always. A table of more than
// twice that is searched on the selection.
constexpr std::size_t kRowsPerParameter = 16, kFewestSearchRows = 64;

// With 3 slots, 48 rows are raised to 64, so a table is thinned from 129 rows on; with 6 slots it
// is 96 rows, and thinning starts at 193.
std::size_t SearchRows(const Problem& problem) {
  return std::max(kFewestSearchRows, kRowsPerParameter * problem.slots.size());
}

// Needs rows in increasing logOmega, since the second half is found by binary search. The floor of
// 64 search rows keeps half at 32 or more, so the divisions by half - 1 are sound.
Problem SearchSelection(const Problem& problem) {
  const std::size_t n = problem.rows.size(), half = SearchRows(problem) / 2;
  std::vector<std::size_t> chosen;
  // Integer steps that hit both ends: with n = 1000 and half = 32, i = 1 gives row 32 and i = 31
  // gives row 999.
  for (std::size_t i = 0; i < half; ++i) chosen.push_back(i * (n - 1) / (half - 1));
  const double low = problem.rows.front().logOmega, high = problem.rows.back().logOmega;
  for (std::size_t i = 0; i < half; ++i) {
    const double target = low + (high - low) * static_cast<double>(i) / static_cast<double>(half - 1);
    const auto at = std::lower_bound(problem.rows.begin(), problem.rows.end(), target,
                                     [](const Row& row, double logOmega) { return row.logOmega < logOmega; });
    // Rounding can put the last target just above the highest logOmega, where lower_bound returns
    // the end; the min brings it back to the last row.
    chosen.push_back(std::min<std::size_t>(static_cast<std::size_t>(at - problem.rows.begin()), n - 1));
  }
  // The two halves share at least the first and last rows, and sparse decades give the same row
  // for several targets. A row kept twice would count twice in the fit, so the selection may be
  // smaller than SearchRows.
  std::sort(chosen.begin(), chosen.end());
  chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
  // Copied field by field to avoid copying all the rows. Window, spread and scales stay those of
  // the full table, so the search works within the same limits as the final fit. A field added to
  // Problem must be added here too, or the search runs with its default.
  Problem selection;
  selection.model = problem.model;
  selection.weighting = problem.weighting;
  selection.slots = problem.slots;
  selection.logTauMin = problem.logTauMin;
  selection.logTauMax = problem.logTauMax;
  selection.fMin = problem.fMin;
  selection.fMax = problem.fMax;
  selection.spread = problem.spread;
  selection.smallest = problem.smallest;
  selection.modulusScale = problem.modulusScale;
  selection.maxIterations = problem.maxIterations;
  selection.held = problem.held;
  selection.heldStatic = problem.heldStatic;
  for (std::size_t i : chosen) selection.rows.push_back(problem.rows[i]);
  return selection;
}

// Reorders the terms (values, shapes, roles) by tau.
void OrderByTau(Problem& problem, State& state) {
  // order[k] is the old index of the term that becomes term k: taus 1e-2, 1e-5, 1e-3 give order 1,
  // 2, 0. Terms of equal tau keep their order.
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
  // Terms of different shapes can have different parameters, so slots cannot simply be swapped.
  // They are derived from the sorted model, and each one finds its old role and bound side by kind
  // and old term; slots without a term match as they are.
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
  // Held values need the inverse mapping, from old index to new: with order 1, 2, 0 a value held
  // on old term 0 now belongs to term 2.
  for (HeldValue& h : problem.held) {
    if (h.slot.term < 0) continue;
    const auto at = std::find(order.begin(), order.end(), static_cast<std::size_t>(h.slot.term));
    h.slot.term = static_cast<int>(at - order.begin());
  }
  // Assigned only now, because the loops above still read the old model, slots and roles.
  problem.model = model;
  problem.slots = slots;
  state.values = values;
  state.role = role;
  state.upper = upper;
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

// Compares with WeightingName, so the two directions cannot drift apart in spelling; a new
// weighting must also join this list to be found. The match is exact, case included.
std::optional<Weighting> WeightingNamed(const std::string& name) {
  for (Weighting w : {Weighting::None, Weighting::Relative, Weighting::Modulus}) {
    if (name == WeightingName(w)) return w;
  }
  return std::nullopt;
}

// Two starts a part, at least 4: a single term gets 4, two terms with conductivity get 6.
int DefaultStarts(const SpectrumModel& model) {
  const int parts = static_cast<int>(model.terms.size()) + (model.conductivity ? 1 : 0) + (model.electrode ? 1 : 0);
  return std::clamp(2 * parts, 4, kMaxStarts);
}

// Only the model is set, so the start is made under the default settings, without the caller's
// weighting or held values. When SetUp refuses the points, its reason is dropped along with the
// warnings and the caller just gets nothing.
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

// Parameters outside the terms are asked for with term -1. The result is null when the model has
// no such parameter; otherwise it points into fit.parameters and lasts only as long as that vector
// is left alone.
const ParameterFit* FindParameter(const SpectrumFit& fit, ParameterKind kind, int term) {
  for (const ParameterFit& p : fit.parameters) {
    if (p.slot.kind == kind && p.slot.term == term) return &p;
  }
  return nullptr;
}

// There are two ways to fail. If SetUp refuses the points, the result returns with the reason
// before `ran` is set. If the solver does not converge, `ran` is true and values, errors and
// components are filled in, but the verdict is DidNotConverge.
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

  // The search: the caller's start, the data's, every sub-model's optimum and the multistart.
  SearchSettings search;
  search.budget = settings.starts;
  search.adaptive = settings.starts == 0;
  // A start with another number of terms is passed over without a warning, and the search goes on
  // from its other starts.
  if (settings.start && settings.start->terms.size() == problem.model.terms.size()) search.callerStart = settings.start;
  search.progress = settings.progress;
  // Many rows: the search runs on a selection of them, and its optimum is
  // then run to the end on every row.
  SearchOutcome found;
  if (problem.rows.size() > 2 * SearchRows(problem)) {
    found = Search(SearchSelection(problem), search);
    // RunLocal replaces the whole LocalFit, so the iterations spent so far are saved and added
    // back to report the total.
    const int iterations = found.best.iterations;
    found.best = RunLocal(problem, found.best.state, {1e-10, 1e-10, 1e-12, problem.maxIterations});
    found.best.iterations += iterations;
  } else {
    found = Search(problem, search);
  }
  result.start = found.start;
  result.startsTried = found.startsTried;
  result.startsAtBest = found.startsAtBest;
  result.startsAgreed = found.agreed;
  result.startsBudget = found.budget;
  result.subModelStarts = found.subModelFits;
  LocalFit best = found.best;
  const SolverTolerances polish{1e-10, 1e-10, 1e-12, problem.maxIterations};
  // A conduction or electrode amplitude within one standard error of 0: the
  // data cannot tell it from none; held there, the rest fitted again.
  while (best.status == SolverStatus::Converged && (problem.model.conductivity || problem.model.electrode)) {
    // Fixing one amplitude changes the errors of the others, so the test is repeated on each new
    // fit until a pass fixes nothing.
    const std::vector<std::size_t> free = SlotsWith(best.state, ParameterRole::Free);
    const Errors errors = ErrorsOver(problem, best.state, free, best.chiSquare);
    State held = best.state;
    bool any = false;
    for (std::size_t s : free) {
      const ParameterSlot& slot = problem.slots[s];
      const bool amplitude = slot.kind == ParameterKind::Sigma || slot.kind == ParameterKind::ElectrodeAmplitude;
      // An amplitude of 3e-12 with an error of 5e-12 is fixed at 0; with an error of 2e-12 it
      // stays. Written as a negated comparison, so that a NaN error leaves the amplitude alone.
      if (!amplitude || !(ValueOf(held.values, slot) < errors.error[s])) continue;
      ValueOf(held.values, slot) = 0.0;
      // With the amplitude at 0 its dependent parameters no longer shape the curve, so they leave
      // the fit as Unused; left free, they would make the covariance singular.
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

  // From here on slot and term indices mean the sorted order. Errors, parameters and components
  // are all computed after this point and so agree with each other.
  OrderByTau(problem, best.state);
  result.model = problem.model;
  result.values = best.state.values;
  result.chiSquare = best.chiSquare;
  const std::size_t n = Count(problem);
  std::vector<double> fitted(n);
  {
    // The unweighted residuals, for the rms and the misfit; as fitted
    // (weighted), for their structure.
    Residuals(problem, best.state.values, fitted);
    std::vector<double> plainResiduals;
    // Without weighting the fitted residuals are already the plain ones, and the second evaluation
    // is skipped.
    if (problem.weighting != Weighting::None) {
      Problem plain = problem;
      plain.weighting = Weighting::None;
      plainResiduals.resize(n);
      Residuals(plain, best.state.values, plainResiduals);
    }
    const std::vector<double>& residuals = plainResiduals.empty() ? fitted : plainResiduals;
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
  // Leaving out columns can only help when some parameter is at a bound; otherwise the free set is
  // the same set. The conditional errors are taken only if they are not singular themselves.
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
    // A parameter held by the caller is a given, never undetermined; an Unused one has nothing in
    // the data to fix it.
    p.undetermined = p.role == ParameterRole::Unused || (p.role != ParameterRole::Held && errors.undetermined[s]);
    if (p.role == ParameterRole::Free && !p.undetermined && p.error > 0.0) {
      const ParameterKind kind = p.slot.kind;
      const bool atOne = kind == ParameterKind::Beta || kind == ParameterKind::SigmaExponent ||
                         kind == ParameterKind::ElectrodeExponent;
      // Near means within one standard error of the limit, 0 for alpha and 1 for beta and the
      // exponents. Beta = 0.97 with error 0.05 is near its upper bound; alpha = 0.02 with error
      // 0.05 is near its lower one.
      p.nearBound = (kind == ParameterKind::Alpha && p.value < p.error) || (atOne && 1.0 - p.value < p.error);
      if (p.nearBound) p.upperBound = atOne;
    }
    result.parameters.push_back(p);
  }

  // Strongly correlated pairs of fitted parameters.
  const std::size_t slots = problem.slots.size();
  for (std::size_t i = 0; i < slots; ++i) {
    for (std::size_t j = i + 1; j < slots; ++j) {
      if (result.parameters[i].role != ParameterRole::Free || result.parameters[j].role != ParameterRole::Free)
        continue;
      const double vi = errors.covariance[i * slots + i], vj = errors.covariance[j * slots + j];
      // Without two positive variances there is no correlation to speak of; the negated form also
      // skips NaN.
      if (!(vi > 0.0) || !(vj > 0.0)) continue;
      const double r = errors.covariance[i * slots + j] / std::sqrt(vi * vj);
      if (std::isfinite(r) && std::fabs(r) >= kStrongCorrelation) {
        // Rounding can push r slightly past 1 in size, hence the clamp.
        result.correlations.push_back({problem.slots[i], problem.slots[j], std::clamp(r, -1.0, 1.0)});
      }
    }
  }
  std::stable_sort(result.correlations.begin(), result.correlations.end(),
                   [](const CorrelatedPair& a, const CorrelatedPair& b) { return std::fabs(a.r) > std::fabs(b.r); });
  if (problem.model.conductivity && problem.model.electrode) {
    const ParameterFit* lambda = FindParameter(result, ParameterKind::ElectrodeExponent);
    const ParameterFit* exponent = FindParameter(result, ParameterKind::SigmaExponent);
    const bool lambdaNearOne = lambda &&
                               (lambda->role == ParameterRole::Free || lambda->role == ParameterRole::AtBound) &&
                               lambda->upperBound && (lambda->role == ParameterRole::AtBound || lambda->nearBound);
    // Conduction counts as plain when its exponent is absent, at or near its upper bound, or close
    // to 1 in value. Only then can an electrode term with lambda near 1 take its place.
    const bool plainConduction = !exponent || exponent->upperBound || exponent->value > 1.0 - kBoundDistance;
    const bool correlated = std::any_of(result.correlations.begin(), result.correlations.end(), [](const auto& c) {
      const auto pair = [&](ParameterKind x, ParameterKind y) {
        return (c.a.kind == x && c.b.kind == y) || (c.a.kind == y && c.b.kind == x);
      };
      return pair(ParameterKind::Sigma, ParameterKind::ElectrodeAmplitude);
    });
    // A correlation alone is no sameness: with lambda well below 1 the
    // electrode term also moves eps', which conduction never does.
    const bool lambdaCloseToOne = lambda && lambda->value > 1.0 - kInterchangeableLambda;
    result.conductionElectrodeInterchangeable = plainConduction && (lambdaNearOne || (correlated && lambdaCloseToOne));
  }
  {
    // The residuals' structure, as fitted (weighted).
    std::vector<double> f;
    for (const Row& row : problem.rows) f.push_back(row.f);
    if (result.misfit > kRunsFloor) result.systematicMiss = FindSystematicMiss(fitted, f, kRunsSigma);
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
  // A flat valley passes as converged for the intervals and part checks, but it can never end as
  // Trustworthy: the free, undetermined parameter that defines it also sets `undetermined` below.
  const bool converged = best.status == SolverStatus::Converged || flatValley;
  if (converged && settings.intervals == IntervalMethod::Profile && n > free.size()) {
    // The residual variance per degree of freedom, which the n > free.size() test keeps from
    // dividing by zero: chi-square 12 with 64 residuals and 4 free parameters gives 0.2.
    const double unit = best.chiSquare / static_cast<double>(n - free.size());
    int ticks = 0;
    // Two sides for each free parameter, each with its full allowance of steps. The tick caps its
    // count at this total, so the progress shown cannot run past the end.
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
  // Fills in one part's check. `part` counts along the sum, terms first, then conductivity, with
  // the electrode last, and tells BicWithout what to leave out. `also` names further parameters
  // that must be determined for the part to be so.
  const auto partOf = [&](ComponentCheck& check, ParameterKind amplitude, int term, int part,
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
    // When conduction and electrode can stand in for each other, leaving out either lets the other
    // take over, and both would look unneeded. The comparison is skipped for them and the
    // ambiguity reaches the verdict through its own flag.
    const bool interchangeable = result.conductionElectrodeInterchangeable && term < 0;
    if (converged && parts > 1 && amplitudeFree && !interchangeable) {
      check.bicWithout = BicWithout(problem, best.state, part);
      // Lower BIC is better, and a tie goes to the smaller model: with 105 for the full fit, 103
      // without the part marks it as not significant, while 120 shows it is needed.
      check.notSignificant = check.bicWithout && *check.bicWithout <= result.bic;
    }
  };
  for (std::size_t k = 0; k < problem.model.terms.size(); ++k) {
    ComponentCheck check;
    check.term = static_cast<int>(k);
    check.name = "term " + std::to_string(k + 1) + " (" + TermShapeName(problem.model.terms[k]) + ")";
    partOf(check, ParameterKind::Strength, check.term, check.term, {ParameterKind::Tau});
    const double tau = result.values.terms[k].tau;
    // For data from 1 Hz to 1 MHz the window runs from about 1.6e-7 s to 0.16 s. A tau outside it
    // is reported on the component but does not change the verdict.
    check.outsideWindow = tau < 1.0 / (2.0 * kPi * problem.fMax) || tau > 1.0 / (2.0 * kPi * problem.fMin);
    result.components.push_back(check);
  }
  if (problem.model.conductivity) {
    ComponentCheck check;
    check.name = "conductivity";
    partOf(check, ParameterKind::Sigma, -1, static_cast<int>(problem.model.terms.size()), {});
    result.components.push_back(check);
  }
  if (problem.model.electrode) {
    ComponentCheck check;
    check.name = "electrode";
    partOf(check, ParameterKind::ElectrodeAmplitude, -1, PartCount(problem.model) - 1, {});
    result.components.push_back(check);
  }

  if (!converged) {
    result.verdict = FitVerdict::DidNotConverge;
    result.failure = best.failure;
    return result;
  }
  bool undetermined = false, atBound = false;
  for (const ParameterFit& p : result.parameters) {
    // Unused parameters are left out because they only follow from an amplitude fixed at 0.
    // Counting them would turn that finding, AtBound, into Undetermined.
    undetermined = undetermined || (p.undetermined && p.role != ParameterRole::Unused);
    atBound = atBound || p.role == ParameterRole::AtBound || p.nearBound;
  }
  for (const ComponentCheck& c : result.components) undetermined = undetermined || c.undetermined || c.notSignificant;
  undetermined = undetermined || result.conductionElectrodeInterchangeable;
  // With values held by the caller a systematic miss is theirs: said, but the
  // verdict judges the parameters fitted.
  const bool missCounts = result.systematicMiss && problem.held.empty() && !problem.heldStatic;
  // The first match wins, from the gravest down: a model that misses the data is a PoorFit even if
  // some parameters are also undetermined or at a bound. A large misfit counts in any case, a
  // systematic miss only when the caller held nothing.
  result.verdict = result.misfit > kPoorFitFraction || missCounts ? FitVerdict::PoorFit
                   : undetermined                                 ? FitVerdict::Undetermined
                   : atBound                                      ? FitVerdict::AtBound
                                                                  : FitVerdict::Trustworthy;
  return result;
}

}  // namespace kvt
