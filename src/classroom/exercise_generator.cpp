#include "classroom/exercise_generator.h"

#include <cmath>
#include <numbers>
#include <random>
#include <string>

#include "classroom/reading_evaluation.h"
#include "model/command_error.h"
#include "model/fixed_point.h"
#include "relaxation/hn_model.h"

namespace kvt {

namespace {

// The share the planned ends aim at, inside kEndRowShare.
constexpr double kPlannedShare = 0.003;
// The smallest share the high end is taken to when β would show above 1.
constexpr double kSmallestShare = 1e-6;
// The most decades the default range reaches on either side of fr.
constexpr double kMaxDecades = 12.0;

ModelPoint ExactModel(const ModelSpec& m, double f) {
  return EvaluateHnModel(f, m.epsStatic, m.epsInfinity, m.tau, m.alpha, m.beta, std::numbers::pi);
}

// Decades below fr where eps' comes within kPlannedShare of eps_s, and above
// fr where it comes within it of eps_inf (bisection: eps' falls with f).
struct ShapeDecades {
  double below = kMaxDecades, above = kMaxDecades;
};

ShapeDecades DecadesTheShapeNeeds(const ModelSpec& m, double fr, double share = kPlannedShare) {
  const double strength = m.epsStatic - m.epsInfinity;
  const auto staticGap = [&](double u) {
    return (m.epsStatic - ExactModel(m, fr * std::pow(10.0, -u)).epsReal) / strength;
  };
  const auto infinityGap = [&](double u) {
    return (ExactModel(m, fr * std::pow(10.0, u)).epsReal - m.epsInfinity) / strength;
  };
  ShapeDecades d;
  const auto solve = [share](auto gap) {
    if (gap(kMaxDecades) > share) return kMaxDecades;
    double lo = 0.0, hi = kMaxDecades;  // gap(lo) > share >= gap(hi)
    for (int i = 0; i < 60; ++i) {
      const double mid = (lo + hi) / 2;
      (gap(mid) > share ? lo : hi) = mid;
    }
    return hi;
  };
  d.below = solve(staticGap);
  d.above = solve(infinityGap);
  return d;
}

std::string Hz(double f) { return FormatFixed(f, 0) + " Hz"; }

// Whole-hertz frequencies: `below` decades under fr in k equal steps, fr, and
// `above` decades over it in 19 - k equal steps, k chosen so that the two steps
// are as alike as can be. Sets relaxationRow.
std::vector<double> FrequenciesAround(double fr, double below, double above, int& relaxationRow) {
  constexpr int last = RowsPerMaterial - 1;
  int k = 0;
  if (above <= 1e-12) {
    k = last;
  } else if (below > 1e-12) {
    double best = HUGE_VAL;
    for (int candidate = 1; candidate < last; ++candidate) {
      const double mismatch = std::abs(std::log((below / candidate) / (above / (last - candidate))));
      if (mismatch < best) {
        best = mismatch;
        k = candidate;
      }
    }
  }
  std::vector<double> f(RowsPerMaterial);
  for (int i = 0; i < RowsPerMaterial; ++i) {
    const int j = i - k;
    const double u = j < 0 ? j * (below / k) : j == 0 ? 0.0 : j * (above / (last - k));
    f[static_cast<std::size_t>(i)] = std::round(fr * std::pow(10.0, u));
  }
  relaxationRow = k + 1;
  return f;
}

std::vector<double> FrequenciesBetween(double fMin, double fMax) {
  std::vector<double> f(RowsPerMaterial);
  const double step = std::log10(fMax / fMin) / (RowsPerMaterial - 1);
  for (int i = 0; i < RowsPerMaterial; ++i)
    f[static_cast<std::size_t>(i)] = std::round(fMin * std::pow(10.0, step * i));
  return f;
}

bool DistinctAndPositive(const std::vector<double>& f) {
  if (!(f[0] > 0.0)) return false;
  for (std::size_t i = 1; i < f.size(); ++i) {
    if (!(f[i] > f[i - 1])) return false;
  }
  return true;
}

void CheckModel(const GeneratorSpec& spec) {
  const ModelSpec& m = spec.model;
  if (!(m.tau > 0.0) || !std::isfinite(m.tau)) throw CommandError("--tau must be a positive number of seconds");
  if (!(m.alpha >= 0.0 && m.alpha < 1.0)) throw CommandError("--alpha must be at least 0 and below 1");
  if (!(m.beta > 0.0) || !std::isfinite(m.beta)) throw CommandError("--beta must be positive");
  if (!(m.epsStatic > m.epsInfinity) || !std::isfinite(m.epsStatic) || !std::isfinite(m.epsInfinity)) {
    throw CommandError("--eps-static must be above --eps-infinity");
  }
  if (!(spec.noise >= 0.0) || !std::isfinite(spec.noise)) throw CommandError("--noise must not be negative");
}

// The evaluation takes ε∞ from the highest row, which lies a little above the
// true ε∞; with a β at or near 1 that alone makes the exact point give a β
// above 1 (1.005 for the Cole-Cole example at 0.3 %), which no model has.
bool ShowsBetaAboveOne(const ModelSpec& m, double fr, const std::vector<double>& f) {
  MaterialPoints rows;
  for (int i = 1; i <= RowsPerMaterial; ++i) {
    const double fi = f[static_cast<std::size_t>(i - 1)];
    const ModelPoint p = ExactModel(m, fi);
    rows[i] = {fi, p.epsReal, p.epsImag};
  }
  const ModelPoint exact = ExactModel(m, fr);
  const ReadingOutcome outcome = EvaluateReading(
      RowsAsWritten(rows), {TypedWithThreeDecimals(exact.epsReal), TypedWithThreeDecimals(exact.epsImag), m.tau});
  return outcome.accepted() && TypedWithThreeDecimals(outcome.parameters.beta) > 1.0;
}

std::vector<double> DefaultFrequencies(const GeneratorSpec& spec, double fr, GeneratedExercise& out) {
  const ShapeDecades need = DecadesTheShapeNeeds(spec.model, fr);
  double below = need.below, above = need.above;
  if (need.below >= kMaxDecades || need.above >= kMaxDecades) {
    out.notes.push_back("the shape needs more than " + FormatFixed(kMaxDecades, 0) +
                        " decades on one side of 1/(2πτ); the range stops there");
  }
  bool clipped = false;
  if (spec.coveredMin && fr > *spec.coveredMin && std::log10(fr / *spec.coveredMin) < below) {
    below = std::log10(fr / *spec.coveredMin);
    clipped = true;
  }
  if (spec.coveredMax && fr < *spec.coveredMax && std::log10(*spec.coveredMax / fr) < above) {
    above = std::log10(*spec.coveredMax / fr);
    clipped = true;
  }
  if (clipped) {
    const std::string from = spec.coveredMin ? "from " + FormatFixed(*spec.coveredMin, 0) + " " : "";
    const std::string to =
        spec.coveredMax ? (from.empty() ? "up to " : "to ") + FormatFixed(*spec.coveredMax, 0) + " " : "";
    out.notes.push_back("the source covers frequencies " + from + to + "Hz");
  }
  const double aboveLimit = spec.coveredMax && fr < *spec.coveredMax ? std::log10(*spec.coveredMax / fr) : kMaxDecades;
  bool raised = false;
  for (double share = kPlannedShare;;) {
    std::vector<double> f = FrequenciesAround(fr, below, above, out.relaxationRow);
    if (!DistinctAndPositive(f)) {
      if (below <= 0.0) break;
      below = std::max(0.0, below - 0.02);
      raised = true;
      continue;
    }
    // The high end goes on while the evaluation would show the exact point's
    // β above 1, as far as the shape and the source allow.
    share /= 4;
    const double wider = std::min(DecadesTheShapeNeeds(spec.model, fr, share).above, aboveLimit);
    if (!ShowsBetaAboveOne(spec.model, fr, f) || share < kSmallestShare || !(wider > above)) {
      if (raised) out.notes.push_back("whole-hertz rounding keeps the rows from going below " + Hz(f[0]));
      return f;
    }
    above = wider;
  }
  throw CommandError("tau " + FormatFixed(spec.model.tau, 6) + " s is too long: 1/(2πτ) = " + Hz(fr) +
                     " leaves no room for 20 different whole-hertz frequencies");
}

}  // namespace

GeneratedExercise GenerateExercise(const GeneratorSpec& spec) {
  CheckModel(spec);
  const ModelSpec& m = spec.model;
  GeneratedExercise out;
  const double fr = 1.0 / (2.0 * std::numbers::pi * m.tau);
  out.relaxationFrequency = fr;

  std::vector<double> f;
  if (spec.fMin || spec.fMax) {
    if (!spec.fMin || !spec.fMax) throw CommandError("give both --f-min and --f-max, or neither");
    const double fMin = *spec.fMin, fMax = *spec.fMax;
    if (!(fMin > 0.0) || !(fMax > fMin) || !std::isfinite(fMax)) {
      throw CommandError("the frequency range needs 0 < f-min < f-max");
    }
    if (fr >= fMin && fr <= fMax) {
      f = FrequenciesAround(fr, std::log10(fr / fMin), std::log10(fMax / fr), out.relaxationRow);
    } else {
      f = FrequenciesBetween(fMin, fMax);
      out.notes.push_back("1/(2πτ) = " + Hz(fr) + " lies outside the range, so no row lies at ωτ = 1");
    }
    if (!DistinctAndPositive(f)) {
      throw CommandError("the range " + FormatFixed(fMin, 3) + " to " + FormatFixed(fMax, 3) +
                         " Hz is too narrow: rounded to whole hertz its 20 frequencies repeat");
    }
  } else {
    f = DefaultFrequencies(spec, fr, out);
  }

  std::mt19937_64 random(spec.seed);
  std::normal_distribution<double> gauss(0.0, 1.0);
  for (int i = 1; i <= RowsPerMaterial; ++i) {
    const double fi = f[static_cast<std::size_t>(i - 1)];
    const ModelPoint p = ExactModel(m, fi);
    out.exactRows[i] = {fi, p.epsReal, p.epsImag};
    out.rows[i] = out.exactRows[i];
    if (spec.noise > 0.0) {
      out.rows[i].epsReal *= 1.0 + spec.noise * gauss(random);
      out.rows[i].epsImag *= 1.0 + spec.noise * gauss(random);
    }
  }
  return out;
}

MaterialPoints GenerateRows(const GeneratorSpec& spec) { return GenerateExercise(spec).rows; }

}  // namespace kvt
