/*
 * Evaluates the Havriliak-Negami term of a fit at given ln omega, with its derivatives on request.
 * What depends only on tau and alpha is prepared once and shared by the evaluations, so it must be
 * prepared again whenever either changes. Many rows go through the vector lanes where these are
 * built in and available, and otherwise one by one through the single-point function.
 */
#include "relaxation/hn_term.h"

#include <cmath>
#include <numbers>

#include "relaxation/hn_formula.h"
#include "relaxation/vector_lanes.h"
#ifdef KVT_AVX2_LANES
#include "relaxation/hn_term_avx2.h"
#endif

namespace kvt {

namespace {

constexpr double kPi = std::numbers::pi;

std::complex<double> Of(const hn_formula::Pair<double>& z) { return {z.re, z.im}; }

}  // namespace

// ln tau, 1 - alpha and the phase of j^(1-alpha).
void PrepareHavriliakNegami(const TermValues& term, TermConstants& constants) {
  const double exponent = 1.0 - term.alpha;
  constants.value[0] = std::log(term.tau);
  constants.value[1] = exponent;
  constants.value[2] = std::cos(exponent * kPi / 2.0);
  constants.value[3] = std::sin(exponent * kPi / 2.0);
}

void EvaluateHavriliakNegami(const TermValues& term, const TermConstants& constants, double logOmega, bool derivatives,
                             TermPoint& point) {
  hn_formula::Point<double> p;
  hn_formula::At(hn_formula::SharedOf<double>(term, constants), hn_formula::ScalarMath(), logOmega, derivatives, p);
  point.value = Of(p.value);
  // Without derivatives the by... members keep whatever they held before.
  if (!derivatives) return;
  point.byStrength = Of(p.byStrength);
  point.byTau = Of(p.byTau);
  point.byAlpha = Of(p.byAlpha);
  point.byBeta = Of(p.byBeta);
}

void EvaluateHavriliakNegamiRows(const TermValues& term, const TermConstants& constants,
                                 std::span<const double> logOmega, bool derivatives, TermRows& rows) {
#ifdef KVT_AVX2_LANES
  // This test must come first: the AVX2 routine dereferences VectorMath4Available() without a
  // check of its own.
  if (VectorLanesAvailable()) {
    EvaluateHavriliakNegamiRowsAvx2(term, constants, logOmega.data(), logOmega.size(), derivatives, rows);
    return;
  }
#endif
  EvaluateEachRow<EvaluateHavriliakNegami>(term, constants, logOmega, derivatives, rows);
}

}  // namespace kvt
