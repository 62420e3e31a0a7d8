/*
 * Turns measured points and fit settings into the Problem that the solver and the starts work on.
 * SetUp copies the settings, keeps the points inside the frequency window, computes per-row
 * frequency terms and sorts the rows by rising frequency. It then refuses data that cannot carry
 * the fit, and last derives the scales, the range of tau and the weights, which need the sorted,
 * non-empty rows. A returned string is the reason for refusal and nullopt means success; after a
 * refusal the Problem may be partly filled.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "model/number_text.h"
#include "relaxation/fit_parallel.h"
#include "relaxation/fit_problem.h"

namespace kvt::fit_engine {

namespace {

// work(first, last) over [0, rows), in chunks on the cores for many rows.
void InChunks(std::size_t rows, const std::function<void(std::size_t, std::size_t)>& work) {
  if (rows < kParallelRows) {
    work(0, rows);
    return;
  }
  // The block number is dropped, so work must keep to elements of its own range: blocks may run at
  // the same time.
  ForEachRowBlock(rows, [&](std::size_t, std::size_t first, std::size_t last) { work(first, last); });
}

}  // namespace

std::optional<std::string> SetUp(std::span<const MeasurementPoint> points, const SpectrumFitSettings& settings,
                                 Problem& problem, std::vector<std::string>& warnings) {
  problem.model = settings.model;
  problem.weighting = settings.weighting;
  problem.maxIterations = settings.maxIterations;
  // The slots come from the model and must stand before HeldProblem checks the held parameters
  // against them.
  problem.slots = SpectrumParameters(settings.model);
  if (settings.model.terms.empty() && !settings.model.conductivity && !settings.model.electrode) {
    return std::string("the model has no term");
  }
  if (const auto why = HeldProblem(settings, problem.slots)) return why;
  problem.held = settings.held;
  problem.heldStatic = settings.heldStatic;
  std::vector<std::size_t> kept;
  kept.reserve(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    const MeasurementPoint& p = points[i];
    // The negated comparison also skips a frequency that is NaN when a limit is set; without
    // limits such a row is reported below. Rows outside the window are skipped before their eps
    // values are looked at.
    if (settings.fMin && !(p.f >= *settings.fMin)) continue;
    if (settings.fMax && !(p.f <= *settings.fMax)) continue;
    if (!std::isfinite(p.f) || !std::isfinite(p.epsReal) || !std::isfinite(p.epsImag)) {
      // Row numbers count from 1 in the caller's table, skipped rows included.
      return "row " + std::to_string(i + 1) + " holds a value that is not a number";
    }
    if (!(p.f > 0.0)) return "row " + std::to_string(i + 1) + " has a frequency that is not above 0";
    kept.push_back(i);
  }
  // Sized before the chunks run, so that they only write to existing elements and no reallocation
  // can happen under them.
  problem.rows.resize(kept.size());
  const auto build = [&](std::size_t first, std::size_t last) {
    for (std::size_t k = first; k < last; ++k) {
      const MeasurementPoint& p = points[kept[k]];
      Row& row = problem.rows[k];
      row.f = p.f;
      row.omega = 2.0 * kPi * p.f;
      row.logOmega = std::log(row.omega);
      row.logConductivityUnit = std::log(kElectricConstant * row.omega);
      row.conductionUnit = 1.0 / (kElectricConstant * row.omega);
      row.epsReal = p.epsReal;
      row.epsImag = p.epsImag;
    }
  };
  InChunks(kept.size(), build);
  // Most tables come sorted, rising or falling.
  const auto byF = [](const Row& a, const Row& b) { return a.f < b.f; };
  // A strictly falling table is just reversed. With equal frequencies it goes to the stable sort
  // instead, which keeps equal rows in their measured order.
  if (std::is_sorted(problem.rows.rbegin(), problem.rows.rend(), byF) &&
      std::adjacent_find(problem.rows.begin(), problem.rows.end(),
                         [](const Row& a, const Row& b) { return a.f == b.f; }) == problem.rows.end()) {
    std::reverse(problem.rows.begin(), problem.rows.end());
  } else if (!std::is_sorted(problem.rows.begin(), problem.rows.end(), byF)) {
    std::stable_sort(problem.rows.begin(), problem.rows.end(), byF);
  }
  if (problem.rows.empty()) return std::string("no row lies inside the frequency window");
  // Sorted: rows of one frequency lie side by side.
  std::size_t frequencies = 1;
  // Adds 1 at each change of frequency: 1, 1, 2 Hz gives 2.
  for (std::size_t i = 1; i < problem.rows.size(); ++i) frequencies += problem.rows[i].f != problem.rows[i - 1].f;
  if (frequencies < 2) return std::string("the rows fitted hold only one frequency");
  if (frequencies < problem.rows.size()) {
    // Two readings at one frequency: a repeated sweep or a typing slip; which to fit is the caller's choice.
    std::vector<std::size_t> same;
    // Searches the caller's points, not the sorted rows, because the message needs the original
    // row numbers. The quadratic search runs only on this failing path.
    for (std::size_t i = 0; i < points.size(); ++i) {
      const double f = points[i].f;
      for (std::size_t j = i + 1; j < points.size() && same.empty(); ++j) {
        if (points[j].f == f && (!settings.fMin || f >= *settings.fMin) && (!settings.fMax || f <= *settings.fMax)) {
          same = {i, j};
        }
      }
      if (!same.empty()) break;
    }
    if (same.empty()) return std::string("two rows have the same frequency: keep one of them");
    return "rows " + std::to_string(same[0] + 1) + " and " + std::to_string(same[1] + 1) +
           " have the same frequency, " + SignificantNumber(points[same[0]].f, 6) + " Hz: keep one of them";
  }
  const std::size_t n = Count(problem);
  // Held parameters are not fitted, and a held static value takes one more freedom away when the
  // model has terms.
  const std::size_t free =
      problem.slots.size() - problem.held.size() - (problem.heldStatic && !problem.model.terms.empty() ? 1 : 0);
  // Equality is refused too, since at least one value must be left over to judge the fit: 6 values
  // cannot carry 6 free parameters.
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
  // Above 0 here, because lossMax was checked.
  problem.spread = std::max(realMax - realMin, lossMax);
  std::vector<double> magnitudes(problem.rows.size());
  InChunks(problem.rows.size(), [&](std::size_t first, std::size_t last) {
    for (std::size_t i = first; i < last; ++i)
      magnitudes[i] = std::hypot(problem.rows[i].epsReal, problem.rows[i].epsImag);
  });
  // Starts from the spread and skips zero magnitudes, so it stays above 0 and can serve as a floor
  // for amplitudes.
  problem.smallest = problem.spread;
  for (double magnitude : magnitudes) {
    if (magnitude > 0.0) problem.smallest = std::min(problem.smallest, magnitude);
  }
  problem.fMin = problem.rows.front().f;
  problem.fMax = problem.rows.back().f;
  // The tau range is 1/(2 pi f) at the window's ends, with kTauDecades applied as a plain factor
  // on tau, not as a count of decades.
  problem.logTauMin = std::log(1.0 / (2.0 * kPi * problem.fMax) / kTauDecades);
  problem.logTauMax = std::log(kTauDecades / (2.0 * kPi * problem.fMin));

  // Weights: constants chosen so that the weighted residuals keep the size of eps.
  std::vector<double> sorted = magnitudes;
  // Works on a copy because nth_element reorders, while magnitudes must stay in row order. For an
  // even count this is the upper middle value: the third smallest of 4.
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
    // Brings a row to the typical size: with typical 10, a row of |eps*| = 2 gets weight 5.
    row.weight = typical / magnitudes[i];
    // The scaled inverse of eps*; its size equals typical for a row whose |eps*| is typical.
    if (settings.weighting == Weighting::Modulus)
      row.modulus = problem.modulusScale / Complex(row.epsReal, -row.epsImag);
  }
  return std::nullopt;
}

}  // namespace kvt::fit_engine
