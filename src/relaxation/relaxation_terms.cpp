#include "relaxation/relaxation_terms.h"

#include "relaxation/hn_term.h"
#include "relaxation/jonscher_term.h"
#include "relaxation/kww_term.h"

namespace kvt {

namespace {

// Debye holds alpha = 0 and beta = 1, Cole-Cole beta = 1, Cole-Davidson alpha = 0.
constexpr TermKind kKinds[] = {
    {TermShape::Debye, "debye", false, false, PrepareHavriliakNegami, EvaluateHavriliakNegami},
    {TermShape::ColeCole, "cole-cole", true, false, PrepareHavriliakNegami, EvaluateHavriliakNegami},
    {TermShape::ColeDavidson, "cole-davidson", false, true, PrepareHavriliakNegami, EvaluateHavriliakNegami},
    {TermShape::HavriliakNegami, "hn", true, true, PrepareHavriliakNegami, EvaluateHavriliakNegami},
    // beta is the stretching exponent of exp(-(t/tau)^beta).
    {TermShape::Kww, "kww", false, true, PrepareKww, EvaluateKww},
    // beta is Jonscher's exponent s of sigma_dc [1 + (j omega tau)^s].
    {TermShape::Jonscher, "jonscher", false, true, PrepareJonscher, EvaluateJonscher},
};

}  // namespace

std::span<const TermKind> TermKinds() { return kKinds; }

const TermKind& KindOf(TermShape shape) {
  for (const TermKind& kind : kKinds) {
    if (kind.shape == shape) return kind;
  }
  return kKinds[3];
}

}  // namespace kvt
