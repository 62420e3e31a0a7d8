// The Havriliak-Negami term of a fit, the one place its formula is written
// for the fit engine (Debye, Cole-Cole and Cole-Davidson are its cases):
//   delta_eps / [1 + (j omega tau)^(1-alpha)]^beta.
// The teaching evaluation keeps its own formula (hn_model.h).
#pragma once

#include "relaxation/relaxation_terms.h"

namespace kvt {

void PrepareHavriliakNegami(const TermValues& term, TermConstants& constants);
void EvaluateHavriliakNegami(const TermValues& term, const TermConstants& constants, double logOmega, bool derivatives,
                             TermPoint& point);

}  // namespace kvt
