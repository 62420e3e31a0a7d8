/*
 * Builds the rows of one exercise material from a parameter specification and a seed. The
 * specification is checked first, the frequency range comes from tau where it is left open, and
 * the model is evaluated at each rounded frequency before noise is applied.
 */
#include "cli/exercise_generator.h"

#include <cmath>
#include <numbers>
#include <random>
#include <string>

#include "cli/user_messages.h"
#include "evaluation/hn_model.h"

namespace kvt {

MaterialPoints GenerateRows(const GeneratorSpec& spec) {
  const ModelSpec& m = spec.model;
  // The negated comparison refuses NaN too, which a plain tau <= 0 would let through.
  if (!(m.tau > 0.0) || !std::isfinite(m.tau)) throw CommandError("--tau must be a positive number of seconds");
  if (!(m.alpha >= 0.0 && m.alpha < 1.0)) throw CommandError("--alpha must be at least 0 and below 1");
  if (!(m.beta > 0.0)) throw CommandError("--beta must be positive");
  if (!(m.epsStatic > m.epsInfinity)) throw CommandError("--eps-static must be above --eps-infinity");
  if (spec.noise < 0.0) throw CommandError("--noise must not be negative");

  const double fr = 1.0 / (2.0 * std::numbers::pi * m.tau);
  // With tau = 0.001 s, fr is about 159 Hz and the default range runs from about 1.59 Hz to 15915
  // Hz.
  const double fMin = spec.fMin.value_or(fr / 100.0);
  const double fMax = spec.fMax.value_or(fr * 100.0);
  if (!(fMin > 0.0) || !(fMax > fMin)) throw CommandError("the frequency range needs 0 < f-min < f-max");

  std::mt19937_64 random(spec.seed);
  std::normal_distribution<double> gauss(0.0, 1.0);
  MaterialPoints rows;
  const double step = std::log10(fMax / fMin) / (RowsPerMaterial - 1);
  for (int i = 1; i <= RowsPerMaterial; ++i) {
    const double f = std::round(fMin * std::pow(10.0, step * (i - 1)));
    // Neighbours such as 1.0 and 1.3 Hz both round to 1.
    if (i > 1 && f <= rows[i - 1].f) {
      throw CommandError("the range " + std::to_string(fMin) + " to " + std::to_string(fMax) +
                         " Hz is too narrow: rounded to whole hertz its 20 frequencies repeat");
    }
    const ModelPoint p = EvaluateHnModel(f, m.epsStatic, m.epsInfinity, m.tau, m.alpha, m.beta, std::numbers::pi);
    rows[i] = {f, p.epsReal, p.epsImag};
    if (spec.noise > 0.0) {
      // The real part draws first; swapping the draws would change the rows of every seed.
      rows[i].epsReal *= 1.0 + spec.noise * gauss(random);
      rows[i].epsImag *= 1.0 + spec.noise * gauss(random);
    }
  }
  return rows;
}

}  // namespace kvt
