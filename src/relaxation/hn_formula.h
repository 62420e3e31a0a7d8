// The Havriliak-Negami term of a fit and its derivatives, written once for
// one row (V = double) and for several rows side by side (a vector of lanes
// with the same operators, hn_term_avx2.cpp):
//   eps* = delta_eps q^-beta,  q = 1 + z,  z = (j omega tau)^(1-alpha).
// In real arithmetic, in the order of the complex products it replaces, so
// that one row gives the same bits as those products did. `math` gives Exp,
// Log, Atan, Sin and Cos of V.
#pragma once

#include <cmath>
#include <numbers>

#include "relaxation/relaxation_terms.h"

namespace kvt::hn_formula {

// One row at a time: the C library's functions.
struct ScalarMath {
  static double Exp(double x) { return std::exp(x); }
  static double Log(double x) { return std::log(x); }
  static double Atan(double x) { return std::atan(x); }
  static double Sin(double x) { return std::sin(x); }
  static double Cos(double x) { return std::cos(x); }
};

// What every row of one term shares, as V (each lane the same).
template <class V>
struct Shared {
  V logTau, exponent, phaseCos, phaseSin;  // ln tau, 1 - alpha, the phase of j^(1-alpha)
  V beta, negativeBeta, strength, negativeStrength;
  V strengthBeta;  // beta delta_eps
  V tauFactor;     // -(1 - alpha) / tau
};

// From the term and what PrepareHavriliakNegami worked out.
template <class V>
Shared<V> SharedOf(const TermValues& term, const TermConstants& constants) {
  const double exponent = constants.value[1], beta = term.beta, strength = term.strength;
  return {V(constants.value[0]), V(exponent),  V(constants.value[2]), V(constants.value[3]),  V(beta), V(-beta),
          V(strength),           V(-strength), V(beta * strength),    V(-exponent / term.tau)};
}

// A complex number as two V.
template <class V>
struct Pair {
  V re, im;
};

template <class V>
struct Point {
  Pair<V> value, byStrength, byTau, byAlpha, byBeta;
};

template <class V>
Pair<V> Times(const Pair<V>& a, const Pair<V>& b) {
  return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

template <class V>
Pair<V> Scaled(const V& s, const Pair<V>& a) {
  return {a.re * s, a.im * s};
}

template <class V, class Math>
void At(const Shared<V>& c, const Math& math, const V& logOmega, bool derivatives, Point<V>& point) {
  const V logX = logOmega + c.logTau;                                                 // ln omega tau
  const V m = math.Exp(c.exponent * logX);                                            // |z|
  const V zr = m * c.phaseCos, qr = V(1.0) + zr, qi = m * c.phaseSin;                 // q = 1 + z, qr >= 1
  const V logAbs = V(0.5) * math.Log(qr * qr + qi * qi), theta = math.Atan(qi / qr);  // ln q
  const V amplitude = math.Exp(c.negativeBeta * logAbs);
  const V turn = c.beta * theta;
  const Pair<V> power{amplitude * math.Cos(turn), -amplitude * math.Sin(turn)};  // q^-beta
  point.value = Scaled(c.strength, power);
  if (!derivatives) return;
  point.byStrength = power;
  // beta delta q^(-beta-1) z = beta delta q^-beta conj(q) / |q|^2 z, times
  // -(1-alpha)/tau or ln(j omega tau).
  const Pair<V> toward = Times(Scaled(c.strengthBeta, power), Pair<V>{qr, -qi});
  const V norm = qr * qr + qi * qi;
  const Pair<V> common = Times(Pair<V>{toward.re / norm, toward.im / norm}, Pair<V>{zr, qi});
  point.byTau = Scaled(c.tauFactor, common);
  point.byAlpha = Times(Pair<V>{logX, V(std::numbers::pi / 2.0)}, common);
  point.byBeta = Times(Scaled(c.negativeStrength, power), Pair<V>{logAbs, theta});
}

}  // namespace kvt::hn_formula
