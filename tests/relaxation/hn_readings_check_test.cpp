/*
 * Checks which readings taken off a relaxation curve are refused, for what reason, and which
 * reason wins when there are several. The rows come from ExactRows on one HN curve, and a case
 * then spoils one thing, or two to fix their order. A table drives FindReadingsProblem with limits
 * given by hand. Later tests compare it with FindMaterialProblem, pass an accepted reading on to
 * SolveAlphaBeta and ComputeModelCurve, and go through CheckReadings, which finds bounds and
 * limits from the rows itself.
 */
#include "relaxation/hn_readings_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include "exact_hn.h"
#include "relaxation/hn_alpha_beta.h"
#include "relaxation/hn_limits.h"
#include "relaxation/hn_model.h"

namespace kvt {
namespace {

using testing::ExactRows;
using testing::HnCurve;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

struct ReadingsCase {
  std::string name;
  double epsReal1;
  double epsImag1;
  double epsStatic;
  double epsInfinity;
  double tau;
  int negativeRow;  // row whose frequency is made negative; 0 for none
  ReadingsProblem expected;
  friend void PrintTo(const ReadingsCase& c, std::ostream* os) { *os << c.name; }
};

class FindReadingsProblemTest : public ::testing::TestWithParam<ReadingsCase> {};

TEST_P(FindReadingsProblemTest, ReportsTheFirstProblem) {
  const ReadingsCase& c = GetParam();
  MaterialPoints rows = ExactRows(HnCurve{10.0, 3.0, 1e-4, 0.2, 0.6}, 1.0, 1e7, true, SystemPi);
  // Only the sign changes, so the size of the frequency cannot be the reason for a refusal. Row 0
  // cannot be chosen, as 0 stands for no change.
  if (c.negativeRow != 0) rows[c.negativeRow].f = -rows[c.negativeRow].f;

  EXPECT_EQ(FindReadingsProblem(rows, c.epsReal1, c.epsImag1, c.epsStatic, c.epsInfinity, c.tau), c.expected);
}

using P = ReadingsProblem;
// Finite itself, as is 2 * Huge, but its square would be 1e400, beyond the largest double of about
// 1.8e308.
const double Huge = 1e200;

// Cases with two faults pin the order: with zero loss and limits of 3 and 10, LimitsNotOrdered
// wins. In OmegaTauOverflows tau is finite, but 2 pi * 1e7 * 1e305 is about 6e312 and overflows. A
// NaN makes ordered comparisons false, so it passes tests such as tau < 0 and has to be caught as
// a result that is not finite.
INSTANTIATE_TEST_SUITE_P(
    Readings, FindReadingsProblemTest,
    ::testing::Values(ReadingsCase{"Typical", 6.0, 2.5, 10.0, 3.0, 1e-4, 0, P::None},
                      ReadingsCase{"LeftOfEpsInfinity", 2.0, 1.0, 10.0, 3.0, 1e-4, 0, P::None},
                      ReadingsCase{"ZeroTau", 6.0, 2.5, 10.0, 3.0, 0.0, 0, P::None},
                      ReadingsCase{"PointAtEpsInfinity", 3.0, 0.0, 10.0, 3.0, 1e-4, 0, P::PointAtEpsInfinity},
                      ReadingsCase{"RealAtEpsInfinity", 3.0, 2.5, 10.0, 3.0, 1e-4, 0, P::RealAtEpsInfinity},
                      ReadingsCase{"ZeroLoss", 6.0, 0.0, 10.0, 3.0, 1e-4, 0, P::ZeroLoss},
                      ReadingsCase{"LimitsEqual", 6.0, 2.5, 3.0, 3.0, 1e-4, 0, P::LimitsNotOrdered},
                      ReadingsCase{"LimitsReversed", 6.0, 2.5, 3.0, 10.0, 1e-4, 0, P::LimitsNotOrdered},
                      ReadingsCase{"NegativeTau", 6.0, 2.5, 10.0, 3.0, -1e-4, 0, P::NegativeTau},
                      ReadingsCase{"NegativeFrequencyInLastRow", 6.0, 2.5, 10.0, 3.0, 1e-4, 20, P::NegativeFrequency},
                      // Negative tau and negative f would multiply to a positive omega tau;
                      // both are still refused, the material's problem first.
                      ReadingsCase{"NegativeTauAndFrequency", 6.0, 2.5, 10.0, 3.0, -1e-4, 3, P::NegativeFrequency},
                      ReadingsCase{"ZeroLossAndLimitsReversed", 6.0, 0.0, 3.0, 10.0, 1e-4, 0, P::LimitsNotOrdered},
                      ReadingsCase{"ReadingSquaresOverflow", Huge, Huge, 2 * Huge, 3.0, 1e-4, 0, P::NonFiniteResult},
                      ReadingsCase{"OmegaTauOverflows", 6.0, 2.5, 10.0, 3.0, 1e305, 0, P::NonFiniteResult},
                      ReadingsCase{"NotANumberReading", NaN, 2.5, 10.0, 3.0, 1e-4, 0, P::NonFiniteResult},
                      ReadingsCase{"NotANumberTau", 6.0, 2.5, 10.0, 3.0, NaN, 0, P::NonFiniteResult}),
    [](const auto& info) { return info.param.name; });

// What no reading mends, in its order; the readings check meets it first.
TEST(FindMaterialProblem, LimitsThenNegativeFrequencyThenNoLoss) {
  const MaterialPoints good = ExactRows(HnCurve{10.0, 3.0, 1e-4, 0.2, 0.6}, 1.0, 1e7, true, SystemPi);
  MaterialPoints lossless = good, reversed = good;
  for (MeasurementPoint& p : lossless) p.epsImag = 0.0;
  // Mirrors eps' within its range, 10 to 3 and 3 to 10, so the values stay positive and only their
  // order is reversed.
  for (MeasurementPoint& p : reversed) p.epsReal = 13.0 - p.epsReal;
  MaterialPoints everything = reversed;
  everything[5].f = -everything[5].f;
  for (MeasurementPoint& p : everything) p.epsImag = 0.0;
  // Losses of the other sign leave readings to take: nothing in the material stops them.
  MaterialPoints negativeLosses = good;
  for (MeasurementPoint& p : negativeLosses) p.epsImag = -p.epsImag;
  MaterialPoints negativeLossless = lossless;
  negativeLossless[5].f = -negativeLossless[5].f;
  const struct {
    const char* name;
    const MaterialPoints& rows;
    ReadingsProblem expected;
  } cases[] = {{"Good", good, P::None},
               {"NoLoss", lossless, P::ZeroLoss},
               {"NegativeLossesOnly", negativeLosses, P::None},
               {"Reversed", reversed, P::LimitsNotOrdered},
               {"NegativeFrequencyBeforeNoLoss", negativeLossless, P::NegativeFrequency},
               {"LimitsFirst", everything, P::LimitsNotOrdered}};
  for (const auto& c : cases) {
    EXPECT_EQ(FindMaterialProblem(c.rows), c.expected) << c.name;
    const RelaxationLimits limits = FindRelaxationLimits(c.rows);
    // The negative tau is a second fault on purpose: a material without a problem lets it through
    // as NegativeTau, while a material's own problem must hide it.
    EXPECT_EQ(FindReadingsProblem(c.rows, 6.0, 2.5, limits.epsStatic, limits.epsInfinity, -1e-4),
              c.expected == P::None ? P::NegativeTau : c.expected)
        << c.name << ": the material's problem comes before the reading's";
  }
}

TEST(FindReadingsProblem, NoProblemMeansFiniteResults) {
  const MaterialPoints rows = ExactRows(HnCurve{10.0, 3.0, 1e-4, 0.2, 0.6}, 1.0, 1e7, false, SystemPi);
  // The reading 2 lies left of epsInfinity = 3, so their difference is -1. Unless it is accepted
  // here, the finite results below would say nothing about the check.
  ASSERT_EQ(FindReadingsProblem(rows, 2.0, 1.0, 10.0, 3.0, 1e-4), ReadingsProblem::None);

  const HnParameters hn = SolveAlphaBeta(2.0, 1.0, 10.0, 3.0);
  const ModelCurve curve = ComputeModelCurve(rows, 10.0, 3.0, 1e-4, hn.alpha, hn.beta);
  EXPECT_TRUE(std::isfinite(hn.beta));
  for (const ModelPoint& p : curve) {
    EXPECT_TRUE(std::isfinite(p.epsReal) && std::isfinite(p.epsImag));
  }
}

// The check every road applies: the measured values bound the readings
// (their ends included), tau is not 0, then the computation must be defined.
TEST(CheckReadings, AppliesTheReadingsRuleBeforeTheComputation) {
  const MaterialPoints rows = ExactRows(HnCurve{10.0, 3.0, 1e-4, 0.2, 0.6}, 1.0, 1e7, true, SystemPi);
  const ReadingBounds b = FindReadingBounds(rows);
  const RelaxationLimits limits = FindRelaxationLimits(rows);
  const double inside = (b.realMin + b.realMax) / 2, loss = (b.imagMin + b.imagMax) / 2;
  // nextafter moves by one representable double, which shows that the ends are the exact borders.
  // RealAbove also has tau 0, so the bounds must be tested before tau. A NaN counts here as
  // outside the measured range, where FindReadingsProblem alone calls it NonFiniteResult.
  // AtEpsInfinity passes the bounds and is stopped by the check of the computation.
  const struct {
    const char* name;
    double epsReal1, epsImag1, tau;
    ReadingsProblem expected;
  } cases[] = {
      {"Inside", inside, loss, 1e-4, P::None},
      {"AtTheEnds", b.realMax, b.imagMin, 1e-4, P::None},
      {"RealBelow", std::nextafter(b.realMin, 0.0), loss, 1e-4, P::RealOutsideMeasured},
      {"RealAbove", b.realMax + 1, loss, 0.0, P::RealOutsideMeasured},
      {"ImagAbove", inside, std::nextafter(b.imagMax, 1e9), 1e-4, P::ImagOutsideMeasured},
      {"NotANumber", NaN, loss, 1e-4, P::RealOutsideMeasured},
      {"ZeroTau", inside, loss, 0.0, P::ZeroTau},
      {"NegativeTau", inside, loss, -1e-4, P::NegativeTau},
      {"AtEpsInfinity", limits.epsInfinity, loss, 1e-4, P::RealAtEpsInfinity},
  };
  for (const auto& c : cases) {
    const ReadingsCheck check = CheckReadings(rows, c.epsReal1, c.epsImag1, c.tau);
    EXPECT_EQ(check.problem, c.expected) << c.name;
    // Bounds and limits must be filled in for refused readings too, not only for accepted ones.
    EXPECT_EQ(check.bounds, b) << c.name;
    EXPECT_EQ(check.limits, limits) << c.name;
  }
  // The prompts of the evaluation take what the check takes.
  EXPECT_TRUE(RealReadingAllowed(b.realMin, b) && ImagReadingAllowed(b.imagMax, b) && TauReadingAllowed(-1.0));
  // -0.0 compares equal to 0.0, so both signs of zero are refused.
  EXPECT_FALSE(TauReadingAllowed(0.0) || TauReadingAllowed(-0.0));
}

}  // namespace
}  // namespace kvt
