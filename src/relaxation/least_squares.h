// Nonlinear least squares by Levenberg-Marquardt on Eigen's dense algebra
// (finite-difference Jacobian, Moré's scaling): one solver for the desktop
// and the browser build.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace kvt {

// Fills `residuals` (size n) for the coordinates `x` (size p); false when the
// model is not defined there (the solver then shortens its step).
using ResidualFunction = std::function<bool(std::span<const double> x, std::span<double> residuals)>;
// Fills the residuals and their derivatives by the coordinates (n x p,
// column-major) at x; false when the model is not defined there.
using ResidualJacobianFunction =
    std::function<bool(std::span<const double> x, std::span<double> residuals, std::span<double> jacobian)>;

struct SolverTolerances {
  double step = 1e-10;      // relative change of the coordinates
  double gradient = 1e-10;  // scaled gradient
  double cost = 1e-12;      // relative change of the cost
  int maxIterations = 200;
};

// NoProgress: no step, however short, found a lower point (the position may
// already be the minimum to machine precision).
enum class SolverStatus { Converged, IterationLimit, NoProgress, Failed };

struct SolverOutcome {
  SolverStatus status = SolverStatus::Failed;
  std::vector<double> x;          // the last position
  std::vector<double> residuals;  // at x
  int iterations = 0;             // steps taken
  std::string failure;            // why, when Failed ("the model is not defined at the starting point")
};

class LeastSquaresSolver {
 public:
  // For n residuals and p coordinates (p >= 1, n >= p); without
  // `withJacobian` the Jacobian comes from forward differences.
  LeastSquaresSolver(std::size_t n, std::size_t p, ResidualFunction residuals,
                     ResidualJacobianFunction withJacobian = {});

  // Iterates from `start` until a tolerance is met, the limit is reached or
  // no step lowers the cost.
  SolverOutcome Run(std::span<const double> start, const SolverTolerances& tolerances) const;

 private:
  std::size_t n_, p_;
  ResidualFunction residuals_;
  ResidualJacobianFunction withJacobian_;
};

// The covariance (J^T J)^-1 of a Jacobian (n x p, row-major) by its singular
// value decomposition. Directions whose singular value is below
// `singularRatio` times the largest are left out of the inverse and make the
// estimate singular; `weakestDirection` is the right singular vector of the
// smallest singular value.
struct CovarianceEstimate {
  std::vector<double> covariance;  // p x p, row-major
  bool singular = false;
  std::vector<double> weakestDirection;
};
CovarianceEstimate EstimateCovariance(std::span<const double> jacobian, std::size_t n, std::size_t p,
                                      double singularRatio);
// The same of a Jacobian stored column-major (as the solver keeps it).
CovarianceEstimate EstimateCovarianceOfColumns(std::span<const double> jacobian, std::size_t n, std::size_t p,
                                               double singularRatio);

}  // namespace kvt
