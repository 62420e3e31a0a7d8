// The Havriliak-Negami term of a fit (Debye, Cole-Cole and Cole-Davidson are
// its cases): delta_eps / [1 + (j omega tau)^(1-alpha)]^beta. Its formula is
// written once, in hn_formula.h; the teaching evaluation keeps its own
// (hn_model.h).
#pragma once

#include <span>

#include "relaxation/relaxation_terms.h"

namespace kvt {

void PrepareHavriliakNegami(const TermValues& term, TermConstants& constants);
void EvaluateHavriliakNegami(const TermValues& term, const TermConstants& constants, double logOmega, bool derivatives,
                             TermPoint& point);
// At many rows: four at a time where VectorLanesAvailable(), each value
// then within a relative 1e-13 or so of the row-by-row one (the vector
// library's exp, log, atan, sin and cos are within 4 ulp).
void EvaluateHavriliakNegamiRows(const TermValues& term, const TermConstants& constants,
                                 std::span<const double> logOmega, bool derivatives, TermRows& rows);

}  // namespace kvt
