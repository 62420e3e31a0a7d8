/*
 * Turns the result of a readings check into one English sentence without the program's name or a
 * final full stop. Only the two cases outside the measured range use the bounds; the others are
 * fixed texts.
 */
#include "messages/english.h"

#include "model/fixed_point.h"

namespace kvt::english {

std::string ReadingsRefusal(const ReadingsCheck& check) {
  // The bounds must be filled in by the check whenever it reports a reading outside the measured
  // values, since they are printed as they stand.
  const ReadingBounds& b = check.bounds;
  switch (check.problem) {
    case ReadingsProblem::None: return "";
    case ReadingsProblem::RealOutsideMeasured:
      return "the reading lies outside the measured values: ε' must lie within " + FormatFixed(b.realMin, 3) + " to " +
             FormatFixed(b.realMax, 3);
    case ReadingsProblem::ImagOutsideMeasured:
      return "the reading lies outside the measured values: ε'' must lie within " + FormatFixed(b.imagMin, 3) + " to " +
             FormatFixed(b.imagMax, 3);
    case ReadingsProblem::ZeroTau: return "tau must not be 0";
    case ReadingsProblem::PointAtEpsInfinity:
      return "these readings have no defined result: the reading lies at eps_infinity";
    case ReadingsProblem::RealAtEpsInfinity:
      return "these readings have no defined result: eps' of the reading equals eps_infinity";
    case ReadingsProblem::ZeroLoss: return "these readings have no defined result: eps'' of the reading is 0";
    case ReadingsProblem::LimitsNotOrdered:
      return "these readings have no defined result: eps_static is not above eps_infinity for this material";
    case ReadingsProblem::NegativeTau: return "these readings have no defined result: tau is negative";
    case ReadingsProblem::NegativeFrequency:
      return "these readings have no defined result: the material has a negative frequency";
    case ReadingsProblem::NonFiniteResult:
      return "these readings have no defined result: the computation overflows for these readings";
  }
  // Reached only by a value outside the enumeration, which then reads like no problem at all.
  return "";
}

}  // namespace kvt::english
