#include "relaxation/hn_alpha_beta.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "exact_hn.h"
#include "relaxation/hn_math.h"

namespace kvt {
namespace {

using testing::AlphaCandidate;
using testing::ExactAtOmegaTau;
using testing::HnCurve;

constexpr double EpsStatic = 12.5;
constexpr double EpsInfinity = 3.2;

// Readings at omega tau = 1 of an exact curve; the system's pi, as the
// evaluation uses it.
ModelPoint ReadingOf(double alpha, double beta) {
  return ExactAtOmegaTau(1.0, HnCurve{EpsStatic, EpsInfinity, 1.0, alpha, beta}, SystemPi);
}

struct ExactCurveCase {
  std::string name;
  double alpha;
  double beta;
  int expectedSteps;  // alpha is the candidate after this many steps of 0.01
  friend void PrintTo(const ExactCurveCase& c, std::ostream* os) { *os << c.name; }
};

class SolveFromExactCurve : public ::testing::TestWithParam<ExactCurveCase> {};

TEST_P(SolveFromExactCurve, AlphaIsTheSmallestCandidateNotBelowAndBetaFollows) {
  const ExactCurveCase& c = GetParam();
  const ModelPoint r = ReadingOf(c.alpha, c.beta);
  const HnParameters hn = SolveAlphaBeta(r.epsReal, r.epsImag, EpsStatic, EpsInfinity);

  EXPECT_EQ(hn.alpha, AlphaCandidate(c.expectedSteps));
  // phi = beta (1 - alpha) pi / 2 on the exact curve, so the solved beta
  // rescales the true one by the rounding up of alpha; up to the 8 digits of
  // the system's pi.
  EXPECT_NEAR(hn.beta, c.beta * (1.0 - c.alpha) / (1.0 - hn.alpha), 1e-7);
}

INSTANTIATE_TEST_SUITE_P(
    Curves, SolveFromExactCurve,
    ::testing::Values(ExactCurveCase{"NearZero", 0.004, 1.0, 1}, ExactCurveCase{"JustAboveCandidate", 0.1201, 0.3, 13},
                      ExactCurveCase{"Quarter", 0.2503, 0.55, 26}, ExactCurveCase{"Middle", 0.456, 0.8, 46},
                      ExactCurveCase{"JustBelowCandidate", 0.6399, 0.42, 64}, ExactCurveCase{"High", 0.7951, 1.0, 80},
                      ExactCurveCase{"HighLowBeta", 0.7951, 0.3, 80}),
    [](const auto& info) { return info.param.name; });

// Readings built for a wanted T = Log10(rho) / phi at a given angle phi.
struct TargetCase {
  std::string name;
  double target;
  double phi;
  int expectedSteps;
  friend void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.name; }
};

class SolveForTarget : public ::testing::TestWithParam<TargetCase> {};

TEST_P(SolveForTarget, StopsAtTheFirstCandidateNotAboveT) {
  const TargetCase& c = GetParam();
  const double rho = std::pow(10.0, c.target * c.phi);
  const double strength = EpsStatic - EpsInfinity;
  const double epsReal1 = EpsInfinity + strength * rho * std::cos(c.phi / 2.0);
  const double epsImag1 = strength * rho * std::sin(c.phi / 2.0);

  const HnParameters hn = SolveAlphaBeta(epsReal1, epsImag1, EpsStatic, EpsInfinity);
  EXPECT_EQ(hn.alpha, AlphaCandidate(c.expectedSteps));
  EXPECT_NEAR(hn.beta, 2.0 * c.phi / (SystemPi * (1.0 - hn.alpha)), 1e-9);
}

const double G0 = AlphaSearchCurve(0.0);
const double G50 = AlphaSearchCurve(AlphaCandidate(50));
const double G98 = AlphaSearchCurve(AlphaCandidate(98));

INSTANTIATE_TEST_SUITE_P(
    Targets, SolveForTarget,
    ::testing::Values(TargetCase{"WellAboveG0", 0.5, 1.0, 0}, TargetCase{"JustAboveG0", G0 + 1e-7, 1.2, 0},
                      TargetCase{"JustBelowG0", G0 - 1e-7, 1.2, 1}, TargetCase{"JustAboveG50", G50 + 1e-9, 0.7, 50},
                      TargetCase{"JustBelowG50", G50 - 1e-9, 0.7, 51},
                      TargetCase{"LastCandidatePasses", G98 + 1e-9, 0.05, 98},
                      TargetCase{"JustBelowG98", G98 - 1e-7, 0.05, 98}, TargetCase{"FarBelowG98", -50.0, 0.02, 98}),
    [](const auto& info) { return info.param.name; });

TEST(AlphaSearchCurve, EndsOfTheSearch) {
  EXPECT_NEAR(AlphaSearchCurve(0.0), -std::log10(2.0) / SystemPi, 1e-15);
  EXPECT_NEAR(AlphaSearchCurve(AlphaCandidate(98)), -9.58, 0.01);
}

TEST(SolveAlphaBeta, CandidatesAreHundredthsNotARunningSum) {
  // A running sum of 0.01 reaches 0.30000000000000004 and 0.9800000000000006.
  const ModelPoint r = ReadingOf(0.2951, 0.7);
  EXPECT_EQ(SolveAlphaBeta(r.epsReal, r.epsImag, EpsStatic, EpsInfinity).alpha, 0.3);
  // A reading far inside the arc passes no candidate: alpha is the last, 0.98.
  EXPECT_EQ(SolveAlphaBeta(EpsInfinity + 1e-6, 1e-9, EpsStatic, EpsInfinity).alpha, 0.98);
}

TEST(SolveAlphaBeta, ReadingLeftOfEpsInfinityGivesNegativeBeta) {
  // atan of a negative quotient: phi = 2 atan(2 / -1) < 0; T > 0 >= g(0), so alpha = 0.
  const HnParameters hn = SolveAlphaBeta(EpsInfinity - 1.0, 2.0, EpsStatic, EpsInfinity);
  const double phi = 2.0 * std::atan(-2.0);
  EXPECT_EQ(hn.alpha, 0.0);
  EXPECT_NEAR(hn.beta, 2.0 * phi / SystemPi, 1e-12);
  EXPECT_LT(hn.beta, 0.0);
}

TEST(SolveAlphaBeta, UnitDistanceGivesAlphaZero) {
  // eps_s - eps_inf = 10 and the point at distance 10: rho = 1, T = 0.
  const HnParameters hn = SolveAlphaBeta(2.0 + 6.0, 8.0, 12.0, 2.0);
  EXPECT_EQ(hn.alpha, 0.0);
  EXPECT_NEAR(hn.beta, 4.0 * std::atan(8.0 / 6.0) / SystemPi, 1e-12);
}

}  // namespace
}  // namespace kvt
