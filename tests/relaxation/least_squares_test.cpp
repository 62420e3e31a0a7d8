/*
 * Exercises LeastSquaresSolver on small problems with a known answer, and EstimateCovariance on
 * matrices that can be worked out by hand. A model callback fills the residuals and returns
 * whether it is defined at the given point; Run takes a start and tolerances and gives back a
 * status with the point and the residuals there. The tests cover convergence, the iteration limit,
 * an undefined start, steps out of the domain and an analytic Jacobian.
 */
#include "relaxation/least_squares.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kvt {
namespace {

// y = a exp(-b t) at t = 0..9, a = 3, b = 0.4.
bool Decay(std::span<const double> x, std::span<double> r) {
  for (std::size_t i = 0; i < r.size(); ++i) {
    const double t = static_cast<double>(i);
    // Residuals are model minus exact data, so they vanish at a = 3, b = 0.4 and the minimum is
    // zero up to rounding.
    r[i] = x[0] * std::exp(-x[1] * t) - 3.0 * std::exp(-0.4 * t);
  }
  return true;
}

TEST(LeastSquaresSolver, ConvergesStopsAtItsLimitAndReportsFailure) {
  LeastSquaresSolver solver(10, 2, Decay);
  const double start[] = {1.0, 1.0};
  const SolverOutcome fit = solver.Run(start, {});
  ASSERT_EQ(fit.status, SolverStatus::Converged);
  EXPECT_NEAR(fit.x[0], 3.0, 1e-8);
  EXPECT_NEAR(fit.x[1], 0.4, 1e-8);
  EXPECT_LT(std::fabs(fit.residuals[0]), 1e-8);

  // The same solver runs again from another start; one iteration is not enough.
  SolverTolerances once;
  once.maxIterations = 1;
  const double far[] = {100.0, 3.0};
  EXPECT_EQ(solver.Run(far, once).status, SolverStatus::IterationLimit);
}

TEST(LeastSquaresSolver, AnUndefinedModelIsAStatusInWords) {
  LeastSquaresSolver solver(4, 1, [](std::span<const double>, std::span<double>) { return false; });
  const double start[] = {1.0};
  const SolverOutcome outcome = solver.Run(start, {});
  EXPECT_EQ(outcome.status, SolverStatus::Failed);
  EXPECT_EQ(outcome.failure, "the model is not defined at the starting point");
}

TEST(LeastSquaresSolver, AModelUndefinedBeyondABoundShortensTheStep) {
  // sqrt(x) - 2 over x > 0, from far away: the full steps leave the domain.
  LeastSquaresSolver solver(1, 1, [](std::span<const double> x, std::span<double> r) {
    // Written as a negation so that NaN is refused too; x[0] <= 0.0 would let it through to sqrt.
    if (!(x[0] > 0.0)) return false;
    r[0] = std::sqrt(x[0]) - 2.0;
    return true;
  });
  // At 400 the residual is 18 and the slope 1 / 40, so a full Gauss-Newton step is -720 and lands
  // at -320, where the model is undefined.
  const double start[] = {400.0};
  const SolverOutcome fit = solver.Run(start, {});
  ASSERT_EQ(fit.status, SolverStatus::Converged);
  EXPECT_NEAR(fit.x[0], 4.0, 1e-6);
}

TEST(LeastSquaresSolver, AnAnalyticJacobianGivesTheSameMinimum) {
  const auto jacobian = [](std::span<const double> x, std::span<double> r, std::span<double> j) {
    Decay(x, r);
    // The Jacobian is stored column by column: with 10 residuals, the entry of b for row 2 is
    // j[12].
    for (std::size_t i = 0; i < r.size(); ++i) {
      const double t = static_cast<double>(i);
      j[i] = std::exp(-x[1] * t);                         // column of a
      j[r.size() + i] = -t * x[0] * std::exp(-x[1] * t);  // column of b
    }
    return true;
  };
  LeastSquaresSolver solver(10, 2, Decay, jacobian);
  const double start[] = {1.0, 1.0};
  const SolverOutcome fit = solver.Run(start, {});
  ASSERT_EQ(fit.status, SolverStatus::Converged);
  EXPECT_NEAR(fit.x[0], 3.0, 1e-8);
  EXPECT_NEAR(fit.x[1], 0.4, 1e-8);
}

TEST(EstimateCovariance, InvertsAFullRankJacobianAndNamesTheWeakDirectionOfASingularOne) {
  // J = diag(2, 4) over three rows: (J^T J)^-1 = diag(1/4, 1/16).
  const double full[] = {2, 0, 0, 4, 0, 0};
  const CovarianceEstimate estimate = EstimateCovariance(full, 3, 2, 1e-9);
  EXPECT_FALSE(estimate.singular);
  EXPECT_NEAR(estimate.covariance[0], 0.25, 1e-12);
  EXPECT_NEAR(estimate.covariance[3], 1.0 / 16, 1e-12);
  EXPECT_NEAR(estimate.covariance[1], 0.0, 1e-12);

  // Two equal columns: only their difference is undetermined.
  const double twins[] = {1, 1, 0, 2, 2, 0, 0, 0, 1};
  // This matrix is read row by row, unlike the solver's Jacobian: the rows are (1, 1, 0), (2, 2,
  // 0) and (0, 0, 1), so the first two columns are equal and the weak direction is (1, -1, 0) /
  // sqrt(2), up to its sign.
  const CovarianceEstimate singular = EstimateCovariance(twins, 3, 3, 1e-9);
  EXPECT_TRUE(singular.singular);
  EXPECT_NEAR(std::fabs(singular.weakestDirection[0]), std::sqrt(0.5), 1e-9);
  EXPECT_NEAR(std::fabs(singular.weakestDirection[1]), std::sqrt(0.5), 1e-9);
  EXPECT_NEAR(singular.weakestDirection[2], 0.0, 1e-9);
  for (double c : singular.covariance) EXPECT_TRUE(std::isfinite(c));
}

}  // namespace
}  // namespace kvt
