// Jonscher's universal response as a term of a fit: the conductivity
// sigma*(omega) = sigma_dc [1 + (j omega tau)^s], tau = 1 / omega_c, written as
// a permittivity,
//   eps* = delta_eps [1 + (j omega tau)^s] / (j omega tau),  sigma_dc = eps0 delta_eps / tau,
// so that sigma' = sigma_dc (1 + (omega / omega_c)^s cos(s pi / 2)). The
// exponent s takes the place of beta, in (0, 1]. The term holds a dc
// conduction of its own: it goes without --conductivity.
#pragma once

#include "relaxation/relaxation_terms.h"

namespace kvt {

void PrepareJonscher(const TermValues& term, TermConstants& constants);
void EvaluateJonscher(const TermValues& term, const TermConstants& constants, double logOmega, bool derivatives,
                      TermPoint& point);

}  // namespace kvt
