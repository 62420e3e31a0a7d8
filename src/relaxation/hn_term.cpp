#include "relaxation/hn_term.h"

#include <cmath>
#include <numbers>

namespace kvt {

namespace {

using Complex = std::complex<double>;
constexpr double kPi = std::numbers::pi;

}  // namespace

// ln tau, 1 - alpha and the phase of j^(1-alpha).
void PrepareHavriliakNegami(const TermValues& term, TermConstants& constants) {
  const double exponent = 1.0 - term.alpha;
  constants.value[0] = std::log(term.tau);
  constants.value[1] = exponent;
  constants.value[2] = std::cos(exponent * kPi / 2.0);
  constants.value[3] = std::sin(exponent * kPi / 2.0);
}

// In real arithmetic where it saves transcendental calls: the fit calls this most.
void EvaluateHavriliakNegami(const TermValues& term, const TermConstants& constants, double logOmega, bool derivatives,
                             TermPoint& point) {
  const double logTau = constants.value[0], exponent = constants.value[1];
  const double phaseCos = constants.value[2], phaseSin = constants.value[3];
  const double logX = logOmega + logTau;                    // ln omega tau
  const double m = std::exp(exponent * logX);               // |z|, z = (j omega tau)^(1-alpha)
  const double qr = 1.0 + m * phaseCos, qi = m * phaseSin;  // q = 1 + z, qr >= 1
  const double logAbs = 0.5 * std::log(qr * qr + qi * qi), theta = std::atan(qi / qr);  // ln q
  const double amplitude = std::exp(-term.beta * logAbs);
  const Complex power(amplitude * std::cos(term.beta * theta), -amplitude * std::sin(term.beta * theta));  // q^-beta
  point.value = term.strength * power;
  if (!derivatives) return;
  point.byStrength = power;
  const Complex z(m * phaseCos, m * phaseSin), q(qr, qi);
  // beta delta q^(-beta-1) z, times -(1-alpha)/tau or ln(j omega tau).
  const Complex common = term.beta * term.strength * power * std::conj(q) / std::norm(q) * z;
  point.byTau = -exponent / term.tau * common;
  point.byAlpha = Complex(logX, kPi / 2.0) * common;
  point.byBeta = -term.strength * power * Complex(logAbs, theta);
}

}  // namespace kvt
