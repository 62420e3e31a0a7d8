// The Kohlrausch-Williams-Watts term of a fit: delta_eps F(omega tau; beta)
// (kww_response.h), beta the stretching exponent in (0, 1]; beta = 1 is Debye.
#pragma once

#include "relaxation/relaxation_terms.h"

namespace kvt {

void PrepareKww(const TermValues& term, TermConstants& constants);
void EvaluateKww(const TermValues& term, const TermConstants& constants, double logOmega, bool derivatives,
                 TermPoint& point);

}  // namespace kvt
