/*
 * Evaluates Jonscher's response as a permittivity, with analytic derivatives on request. The
 * constants hold what depends only on tau and s, and must be prepared anew when either changes.
 */
#include "relaxation/jonscher_term.h"

#include <cmath>
#include <numbers>

namespace kvt {

namespace {

using Complex = std::complex<double>;
constexpr double kPi = std::numbers::pi;

}  // namespace

// ln tau, s, and the phase of j^(s-1).
void PrepareJonscher(const TermValues& term, TermConstants& constants) {
  constants.value[0] = std::log(term.tau);
  constants.value[1] = term.beta;
  constants.value[2] = std::cos((term.beta - 1.0) * kPi / 2.0);
  constants.value[3] = std::sin((term.beta - 1.0) * kPi / 2.0);
}

// z = j omega tau: eps* = delta (z^-1 + z^(s-1)).
void EvaluateJonscher(const TermValues& term, const TermConstants& constants, double logOmega, bool derivatives,
                      TermPoint& point) {
  const double logX = logOmega + constants.value[0], s = constants.value[1];
  // 1 / (j x) = -j / x: the dc conduction, which is pure loss.
  const Complex inverse(0.0, -std::exp(-logX));  // z^-1
  const double magnitude = std::exp((s - 1.0) * logX);
  const Complex power(magnitude * constants.value[2], magnitude * constants.value[3]);  // z^(s-1)
  const Complex unit = inverse + power;
  point.value = term.strength * unit;
  if (!derivatives) return;
  point.byStrength = unit;
  // Each power of z brings down its exponent, -1 and s - 1, and dz/dtau = z / tau.
  point.byTau = term.strength * (-inverse + (s - 1.0) * power) / term.tau;
  point.byAlpha = 0.0;
  // d/ds z^(s-1) = z^(s-1) ln z, with ln z = ln(omega tau) + j pi / 2.
  point.byBeta = term.strength * power * Complex(logX, kPi / 2.0);
}

}  // namespace kvt
