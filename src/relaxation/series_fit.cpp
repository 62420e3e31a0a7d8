#include "relaxation/series_fit.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>
#include <thread>

namespace kvt {

namespace {

// Runs job(i) for i in [0, n) on up to `threads` threads; each i writes only its own slot.
template <typename Job>
void ForEachIndex(std::size_t n, unsigned threads, const Job& job) {
  const unsigned count = std::max(1u, std::min<unsigned>(threads, static_cast<unsigned>(n)));
  if (count <= 1) {
    for (std::size_t i = 0; i < n; ++i) job(i);
    return;
  }
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < count; ++t) {
    workers.emplace_back([&] {
      for (std::size_t i = next++; i < n; i = next++) job(i);
    });
  }
  for (std::thread& w : workers) w.join();
}

// How far a fit's taus lie from the middle of the window, in decades; the
// largest over its terms. Infinite for a fit that did not run.
double DistanceFromMiddle(const TemperatureFit& fit, std::span<const MeasurementPoint> rows) {
  if (!fit.ran || fit.terms.empty() || rows.empty()) return std::numeric_limits<double>::infinity();
  double fMin = rows.front().f, fMax = fMin;
  for (const MeasurementPoint& p : rows) fMin = std::min(fMin, p.f), fMax = std::max(fMax, p.f);
  const double middle = 0.5 * (std::log10(fMin) + std::log10(fMax));
  double distance = 0.0;
  for (const TermPosition& term : fit.terms) {
    const double f = 1.0 / (2.0 * 3.141592653589793 * term.tau);
    distance = std::max(distance, std::fabs(std::log10(f) - middle));
  }
  return distance;
}

// Relative errors of tau within this factor of each other are as good; below kRoundOffError, none.
constexpr double kSameError = 2.0;
constexpr double kRoundOffError = 1e-6;

// The largest relative error of tau over a fit's terms; infinite without one.
double RelativeTauError(const TemperatureFit& fit) {
  if (!fit.ran || fit.terms.empty()) return std::numeric_limits<double>::infinity();
  double largest = 0.0;
  for (const TermPosition& term : fit.terms) {
    if (!(term.tauError > 0.0) || !(term.tau > 0.0)) return std::numeric_limits<double>::infinity();
    largest = std::max(largest, term.tauError / term.tau);
  }
  return largest;
}

int AnchorOf(const std::vector<TemperatureFit>& fits, const std::vector<SeriesTemperature>& temperatures) {
  int anchor = -1;
  double bestError = std::numeric_limits<double>::infinity(), bestDistance = bestError;
  bool bestTrusted = false;
  for (std::size_t i = 0; i < fits.size(); ++i) {
    if (!fits[i].ran) continue;
    const double error = std::max(RelativeTauError(fits[i]), kRoundOffError);
    const double distance = DistanceFromMiddle(fits[i], temperatures[i].rows);
    const bool trusted = fits[i].trustworthy;
    const bool better = anchor < 0 || (trusted && !bestTrusted) ||
                        (trusted == bestTrusted && (error < bestError / kSameError ||
                                                    (!(error > bestError * kSameError) && distance < bestDistance)));
    if (better) {
      anchor = static_cast<int>(i);
      bestError = error;
      bestDistance = distance;
      bestTrusted = trusted;
    }
  }
  return anchor;
}

bool SameCost(double a, double b) { return std::fabs(a - b) <= kSameCost * std::max(std::fabs(a), std::fabs(b)); }

// Where the terms of the neighbour (at tNeighbour) should lie at t: on the
// line in ln tau against 1/T through the neighbour and the one before it
// (at tBefore), when that one ran with as many terms; else at the neighbour's.
std::vector<TermPosition> Predicted(const TemperatureFit& neighbour, double tNeighbour, const TemperatureFit* before,
                                    double tBefore, double t) {
  std::vector<TermPosition> predicted = neighbour.terms;
  if (before == nullptr || !before->ran || before->terms.size() != neighbour.terms.size()) return predicted;
  const double step = 1.0 / tNeighbour - 1.0 / tBefore;
  if (!(std::fabs(step) > 0.0)) return predicted;
  const double ahead = (1.0 / t - 1.0 / tNeighbour) / step;
  for (std::size_t k = 0; k < predicted.size(); ++k) {
    const double slope = std::log(neighbour.terms[k].tau / before->terms[k].tau);
    const double tau = neighbour.terms[k].tau * std::exp(slope * ahead);
    if (std::isfinite(tau) && tau > 0.0) predicted[k].tau = tau;
  }
  return predicted;
}

// Whether a term lies more than kJumpDecades from where it was expected.
bool Jumps(const TemperatureFit& fit, const std::vector<TermPosition>& expected) {
  if (fit.terms.size() != expected.size()) return false;
  for (std::size_t k = 0; k < expected.size(); ++k) {
    if (!(std::fabs(std::log10(fit.terms[k].tau / expected[k].tau)) <= kJumpDecades)) return true;
  }
  return false;
}

// The fit of a temperature kept, of its own (its terms put in the order of
// the expected positions) and the one from its neighbour's result.
TemperatureFit Choose(const TemperatureFit& own, TemperatureFit fromNeighbour,
                      const std::vector<TermPosition>& expected) {
  TemperatureFit ownOrdered = own;
  if (own.ran && own.terms.size() == expected.size()) {
    ownOrdered = WithTermOrder(own, NearestTermOrder(expected, own.terms));
  }
  // A fit that orders its terms by tau may have reordered the neighbour's too.
  if (fromNeighbour.ran && fromNeighbour.terms.size() == expected.size()) {
    fromNeighbour = WithTermOrder(fromNeighbour, NearestTermOrder(expected, fromNeighbour.terms));
  }
  fromNeighbour.fromNeighbour = true;
  const bool ownJumps = Jumps(ownOrdered, expected), neighbourJumps = Jumps(fromNeighbour, expected);
  ownOrdered.jumped = ownOrdered.ran && ownJumps;
  fromNeighbour.jumped = fromNeighbour.ran && neighbourJumps;
  if (!fromNeighbour.ran) return ownOrdered;
  if (!ownOrdered.ran) return fromNeighbour;
  if (ownJumps && !neighbourJumps && !fromNeighbour.poorFit) return fromNeighbour;
  if (neighbourJumps && !ownJumps && !ownOrdered.poorFit) return ownOrdered;
  if (SameCost(ownOrdered.cost, fromNeighbour.cost)) return fromNeighbour;
  if (ownOrdered.cost < fromNeighbour.cost) return ownOrdered;
  return fromNeighbour;
}

}  // namespace

std::vector<int> NearestTermOrder(const std::vector<TermPosition>& reference,
                                  const std::vector<TermPosition>& candidate) {
  std::vector<int> order(candidate.size());
  std::iota(order.begin(), order.end(), 0);
  if (reference.size() != candidate.size() || candidate.size() > 6) return order;
  std::vector<int> best = order;
  double bestDistance = std::numeric_limits<double>::infinity();
  do {
    double distance = 0.0;
    for (std::size_t i = 0; i < order.size(); ++i) {
      const double d = std::log(candidate[static_cast<std::size_t>(order[i])].tau / reference[i].tau);
      distance += d * d;
    }
    if (distance < bestDistance) bestDistance = distance, best = order;
  } while (std::next_permutation(order.begin(), order.end()));
  return best;
}

TemperatureFit WithTermOrder(const TemperatureFit& fit, const std::vector<int>& order) {
  if (order.size() != fit.terms.size()) return fit;
  // Each term's parameters, in the fit's order; terms may only trade places
  // with terms of the same parameters.
  std::vector<std::vector<std::size_t>> parametersOf(fit.terms.size());
  for (std::size_t p = 0; p < fit.termOf.size(); ++p) {
    if (fit.termOf[p] >= 0 && static_cast<std::size_t>(fit.termOf[p]) < fit.terms.size()) {
      parametersOf[static_cast<std::size_t>(fit.termOf[p])].push_back(p);
    }
  }
  for (std::size_t i = 0; i < order.size(); ++i) {
    const auto& a = parametersOf[i];
    const auto& b = parametersOf[static_cast<std::size_t>(order[i])];
    if (a.size() != b.size()) return fit;
    for (std::size_t k = 0; k < a.size(); ++k) {
      if (fit.names[a[k]] != fit.names[b[k]]) return fit;
    }
  }
  TemperatureFit out = fit;
  for (std::size_t i = 0; i < order.size(); ++i) {
    const auto from = static_cast<std::size_t>(order[i]);
    out.terms[i] = fit.terms[from];
    for (std::size_t k = 0; k < parametersOf[i].size(); ++k) {
      out.values[parametersOf[i][k]] = fit.values[parametersOf[from][k]];
      if (parametersOf[from][k] < fit.errors.size() && parametersOf[i][k] < out.errors.size()) {
        out.errors[parametersOf[i][k]] = fit.errors[parametersOf[from][k]];
      }
      if (parametersOf[from][k] < fit.held.size() && parametersOf[i][k] < out.held.size()) {
        out.held[parametersOf[i][k]] = fit.held[parametersOf[from][k]];
      }
    }
  }
  return out;
}

SeriesFit FitSeries(const std::vector<SeriesTemperature>& temperatures, const TemperatureFitter& fitter,
                    unsigned threads) {
  // By default the machine's cores, but no thread for fewer than four temperatures: a fit takes about a
  // millisecond, and more threads than that cost more to start than they save.
  if (threads == 0) {
    const auto enough = static_cast<unsigned>(std::max<std::size_t>(1, temperatures.size() / 4));
    threads = std::min(std::max(1u, std::thread::hardware_concurrency()), enough);
  }
  SeriesFit series;
  const std::size_t n = temperatures.size();
  std::vector<TemperatureFit> own(n);
  ForEachIndex(n, threads, [&](std::size_t i) { own[i] = fitter(temperatures[i].rows, nullptr); });
  series.anchor = AnchorOf(own, temperatures);
  series.fits = own;
  if (series.anchor < 0) return series;
  const auto anchor = static_cast<std::size_t>(series.anchor);
  // Each walk writes only the slots on its side of the anchor.
  // A temperature whose fit did not run passes the start on from the last that did.
  const auto walk = [&](int direction) {
    std::optional<std::size_t> last = anchor, beforeLast;
    for (std::size_t i = anchor;;) {
      if ((direction > 0 && i + 1 >= n) || (direction < 0 && i == 0)) break;
      const std::size_t next = direction > 0 ? i + 1 : i - 1;
      const TemperatureFit& neighbour = series.fits[*last];
      const std::vector<TermPosition> expected =
          Predicted(neighbour, temperatures[*last].kelvin, beforeLast ? &series.fits[*beforeLast] : nullptr,
                    beforeLast ? temperatures[*beforeLast].kelvin : 0.0, temperatures[next].kelvin);
      series.fits[next] = Choose(own[next], fitter(temperatures[next].rows, &neighbour.values), expected);
      if (series.fits[next].ran && !series.fits[next].jumped) beforeLast = last, last = next;
      i = next;
    }
  };
  if (threads > 1) {
    std::thread down([&] { walk(-1); });
    walk(+1);
    down.join();
  } else {
    walk(-1);
    walk(+1);
  }
  return series;
}

}  // namespace kvt
