/*
 * Checks the Havriliak-Negami evaluation against independent complex arithmetic, first at single
 * frequencies, then over whole tables, and last with parameters solved from a reading. In the last
 * step a known curve supplies both the rows and one reading at omega tau = 1, SolveAlphaBeta turns
 * the reading into alpha and beta, and ComputeModelCurve has to return the rows. Reference and
 * evaluation must use the same pi, since the tolerances are mostly far tighter than the gap
 * between SystemPi and the exact value.
 */
#include "relaxation/hn_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <ostream>
#include <string>

#include "exact_hn.h"
#include "relaxation/hn_alpha_beta.h"

namespace kvt {
namespace {

using testing::AlphaCandidate;
using testing::ExactAtFrequency;
using testing::ExactAtOmegaTau;
using testing::ExactRows;
using testing::HnCurve;

constexpr double Tau = 1e-4;

// The reference is computed afresh from each row's f, so the eps' and eps'' stored in the rows
// play no part. pi must be the one the curve was evaluated with.
void ExpectCurveNear(const ModelCurve& curve, const MaterialPoints& rows, const HnCurve& exact, double pi,
                     double tolerance) {
  for (int i = 1; i <= RowsPerMaterial; ++i) {
    const ModelPoint e = ExactAtFrequency(rows[i].f, exact, pi);
    EXPECT_NEAR(curve[i].epsReal, e.epsReal, tolerance) << "row " << i << ", f = " << rows[i].f;
    EXPECT_NEAR(curve[i].epsImag, e.epsImag, tolerance) << "row " << i << ", f = " << rows[i].f;
  }
}

TEST(EvaluateHnModel, MatchesComplexArithmetic) {
  // With the exact pi, against the principal complex power itself. Includes
  // the largest alpha of the search and a negative beta (from a reading left
  // of eps_inf).
  const double pi = std::numbers::pi;
  for (const double alpha : {0.0, 0.35, 0.98}) {
    for (const double beta : {0.3, 1.0, -0.4}) {
      // With Tau = 1e-4, 1591.5494 Hz puts omega tau at 1; the others lie far out on both sides.
      for (const double f : {1e-3, 1.0, 1591.5494, 1e5, 1e9}) {
        const std::complex<double> jx(0.0, 2.0 * pi * f * Tau);
        // The 7.5 is eps_s - eps_inf = 10 - 2.5. Here j is raised to its power by the library
        // instead of being split into sine and cosine.
        const std::complex<double> eps = 2.5 + 7.5 * std::pow(1.0 + std::pow(jx, 1.0 - alpha), -beta);
        const ModelPoint got = EvaluateHnModel(f, 10.0, 2.5, Tau, alpha, beta, pi);
        EXPECT_NEAR(got.epsReal, eps.real(), 1e-11) << alpha << " " << beta << " " << f;
        EXPECT_NEAR(got.epsImag, -eps.imag(), 1e-11) << alpha << " " << beta << " " << f;
      }
    }
  }
}

TEST(EvaluateHnModel, DebyeCase) {
  // alpha = 0, beta = 1: eps' = eps_inf + d / (1 + x^2), eps'' = d x / (1 + x^2).
  for (const double x : {0.01, 0.5, 1.0, 3.0, 200.0}) {
    // Divides by the same pi the evaluation uses by default, so omega tau comes back as x. For x =
    // 1 both terms are half of 5: eps' = 6.5 and eps'' = 2.5.
    const double f = x / (2.0 * SystemPi * Tau);
    const ModelPoint got = EvaluateHnModel(f, 9.0, 4.0, Tau, 0.0, 1.0);
    EXPECT_NEAR(got.epsReal, 4.0 + 5.0 / (1.0 + x * x), 1e-12) << "x = " << x;
    EXPECT_NEAR(got.epsImag, 5.0 * x / (1.0 + x * x), 1e-12) << "x = " << x;
  }
}

TEST(EvaluateHnModel, ZeroFrequencyGivesStaticPermittivity) {
  // At f = 0 the power term is 0 for each of these alphas, so the bracket is 1 and eps' is eps_s.
  // The loss must be exactly 0, while eps' may carry the rounding of 3.2 + (12.5 - 3.2).
  for (const double alpha : {0.0, 0.5, 0.98}) {
    const ModelPoint p = EvaluateHnModel(0.0, 12.5, 3.2, Tau, alpha, 0.7);
    EXPECT_DOUBLE_EQ(p.epsReal, 12.5);
    EXPECT_EQ(p.epsImag, 0.0);
  }
}

TEST(ComputeModelCurve, PiIsAParameterWithTheSystemsConstantAsDefault) {
  const HnCurve c{10.0, 2.5, Tau, 0.2, 0.6};
  const MaterialPoints rows = ExactRows(c, 1.0, 1e7, true, std::numbers::pi);

  const ModelCurve byDefault = ComputeModelCurve(rows, c.epsStatic, c.epsInfinity, Tau, c.alpha, c.beta);
  const ModelCurve withSystemPi = ComputeModelCurve(rows, c.epsStatic, c.epsInfinity, Tau, c.alpha, c.beta, SystemPi);
  const ModelCurve withExactPi =
      ComputeModelCurve(rows, c.epsStatic, c.epsInfinity, Tau, c.alpha, c.beta, std::numbers::pi);

  for (int i = 1; i <= RowsPerMaterial; ++i) {
    // Exact equality is fair, as both calls do the same arithmetic.
    EXPECT_EQ(byDefault[i].epsReal, withSystemPi[i].epsReal);
    EXPECT_EQ(byDefault[i].epsImag, withSystemPi[i].epsImag);
  }
  // The exact pi reproduces rows generated with it to rounding.
  ExpectCurveNear(withExactPi, rows, c, std::numbers::pi, 1e-12);
  // Row 10 lies near 2070 Hz, where omega tau is about 1.3. A difference there shows that the pi
  // argument really reaches the calculation.
  EXPECT_NE(withExactPi[10].epsImag, byDefault[10].epsImag);
}

TEST(ComputeModelCurve, KeepsTheRowsOrderAndZeroFrequencyRows) {
  const HnCurve c{8.0, 3.0, Tau, 0.1, 0.9};
  MaterialPoints rows = ExactRows(c, 10.0, 1e6, false, SystemPi);
  // Changed after the rows were built, so row 7 keeps readings of its old frequency. That does no
  // harm, because the comparison reads only f.
  rows[7].f = 0.0;  // a row at f = 0 anywhere in the table
  const ModelCurve curve = ComputeModelCurve(rows, c.epsStatic, c.epsInfinity, Tau, c.alpha, c.beta);

  ExpectCurveNear(curve, rows, c, SystemPi, 1e-12);
  EXPECT_DOUBLE_EQ(curve[7].epsReal, 8.0);
  EXPECT_EQ(curve[7].epsImag, 0.0);
}

// The whole evaluation on an exact curve whose alpha lies just below a
// candidate: the solved model must reproduce the measured rows.
struct RoundTripCase {
  std::string name;
  int steps;  // alpha of the curve is just below this candidate
  double beta;
  bool rising;
  friend void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }
};

class ModelFromSolvedParameters : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(ModelFromSolvedParameters, ReproducesTheExactCurve) {
  const RoundTripCase& c = GetParam();
  // Just below a candidate, the search must round alpha up by only 1e-7: for 20 steps, from
  // 0.1999999 to 0.2.
  const HnCurve exact{12.5, 3.2, Tau, AlphaCandidate(c.steps) - 1e-7, c.beta};
  const MaterialPoints rows = ExactRows(exact, 0.5, 5e7, c.rising, SystemPi);
  // Apart from eps_s and eps_inf, this one point is all the solver is given.
  const ModelPoint reading = ExactAtOmegaTau(1.0, exact, SystemPi);

  const HnParameters hn = SolveAlphaBeta(reading.epsReal, reading.epsImag, exact.epsStatic, exact.epsInfinity);
  // Another candidate would be off by at least 0.01, and comparing the curves would then tell
  // nothing new.
  ASSERT_EQ(hn.alpha, AlphaCandidate(c.steps));
  const ModelCurve curve = ComputeModelCurve(rows, exact.epsStatic, exact.epsInfinity, Tau, hn.alpha, hn.beta);

  // Wider than the 1e-12 used above, since the solved alpha and beta differ slightly from those of
  // the curve.
  ExpectCurveNear(curve, rows, exact, SystemPi, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Curves, ModelFromSolvedParameters,
                         ::testing::Values(RoundTripCase{"SmallAlphaRising", 1, 0.3, true},
                                           RoundTripCase{"SmallAlphaFalling", 1, 0.3, false},
                                           RoundTripCase{"ColeColeLikeRising", 20, 1.0, true},
                                           RoundTripCase{"MiddleFalling", 50, 0.55, false},
                                           RoundTripCase{"HighAlphaRising", 80, 0.8, true},
                                           RoundTripCase{"HighAlphaFalling", 80, 0.45, false}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace kvt
