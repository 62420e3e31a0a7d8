/*
 * Packs what depends on tau and beta into the constants, from which each evaluation at a frequency
 * rebuilds the table weights; a changed tau or beta needs PrepareKww again, a changed strength
 * does not.
 */
#include "relaxation/kww_term.h"

#include <cmath>

#include "relaxation/kww_response.h"

namespace kvt {

// ln tau, then the table's weights of beta.
void PrepareKww(const TermValues& term, TermConstants& constants) {
  const KwwWeights w = KwwWeightsOf(term.beta);
  constants.value[0] = std::log(term.tau);
  // Beta as clamped to the table's range, which the weights belong to.
  constants.value[1] = w.beta;
  constants.value[2] = w.first;
  for (std::size_t i = 0; i < 4; ++i) {
    constants.value[3 + i] = w.weight[i];
    constants.value[7 + i] = w.perBeta[i];
  }
}

void EvaluateKww(const TermValues& term, const TermConstants& constants, double logOmega, bool derivatives,
                 TermPoint& point) {
  KwwWeights w;
  w.beta = constants.value[1];
  w.first = static_cast<int>(constants.value[2]);
  for (std::size_t i = 0; i < 4; ++i) {
    w.weight[i] = constants.value[3 + i];
    w.perBeta[i] = constants.value[7 + i];
  }
  const KwwValue f = KwwAt(logOmega + constants.value[0], w);
  point.value = term.strength * f.value;
  if (!derivatives) return;
  point.byStrength = f.value;
  // tau enters F only through ln x = ln omega + ln tau, hence the division.
  point.byTau = term.strength * f.perLogX / term.tau;
  point.byAlpha = 0.0;
  point.byBeta = term.strength * f.perBeta;
}

}  // namespace kvt
