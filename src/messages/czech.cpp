/*
 * Maps each problem of the readings to the short Czech text that the screens show.
 */
#include "messages/czech.h"

namespace kvt::czech {

std::string_view ReadingsProblemText(ReadingsProblem problem) {
  switch (problem) {
    case ReadingsProblem::None: return {};
    // Both cases share one text, since in both the real part equals the value at the highest
    // frequency.
    case ReadingsProblem::PointAtEpsInfinity:
    case ReadingsProblem::RealAtEpsInfinity: return "ε' se nesmí rovnat ε' při nejvyšší frekvenci !"_cp;
    case ReadingsProblem::ZeroLoss: return "ε\" se nesmí rovnat nule !"_cp;
    case ReadingsProblem::LimitsNotOrdered: return "ε' při nejnižší frekvenci není větší než při nejvyšší !"_cp;
    case ReadingsProblem::NegativeTau: return "Hodnota TAU nesmí být záporná !"_cp;
    case ReadingsProblem::NegativeFrequency: return "Materiál obsahuje zápornou frekvenci !"_cp;
    case ReadingsProblem::NonFiniteResult: return "Z těchto hodnot nelze alfa a beta vypočítat !"_cp;
    // The prompts take no such readings; the explore screen's Enter may meet them.
    case ReadingsProblem::RealOutsideMeasured: return "ε' leží mimo naměřené hodnoty !"_cp;
    case ReadingsProblem::ImagOutsideMeasured: return "ε\" leží mimo naměřené hodnoty !"_cp;
    case ReadingsProblem::ZeroTau: return "Hodnota TAU nesmí být nulová !"_cp;
  }
  // No case falls through to here; it answers a value outside the enumeration with an empty text,
  // as for None.
  return {};
}

}  // namespace kvt::czech
