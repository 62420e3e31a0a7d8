// The Havriliak-Negami term at many rows, four at a time (hn_term_avx2.cpp,
// built with AVX2): only after VectorLanesAvailable().
#pragma once

#include <cstddef>

#include "relaxation/relaxation_terms.h"

namespace kvt {

void EvaluateHavriliakNegamiRowsAvx2(const TermValues& term, const TermConstants& constants, const double* logOmega,
                                     std::size_t count, bool derivatives, TermRows& rows);

}  // namespace kvt
