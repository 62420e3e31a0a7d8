// A thin owner of GSL's trust-region nonlinear least-squares solver
// (Levenberg-Marquardt, finite-difference Jacobian): set up, run, read the result.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace kvt {

// Fills `residuals` (size n) for the coordinates `x` (size p); false when the
// model is not defined there (the solver then shortens its step).
using ResidualFunction = std::function<bool(std::span<const double> x, std::span<double> residuals)>;

struct SolverTolerances {
  double step = 1e-10;      // relative change of the coordinates
  double gradient = 1e-10;  // scaled gradient
  double cost = 1e-12;      // relative change of the cost
  int maxIterations = 200;
};

// NoProgress: several steps in a row found no lower point (the position may
// already be the minimum to machine precision).
enum class SolverStatus { Converged, IterationLimit, NoProgress, Failed };

struct SolverOutcome {
  SolverStatus status = SolverStatus::Failed;
  std::vector<double> x;          // the last position
  std::vector<double> residuals;  // at x
  int iterations = 0;             // steps taken
  int gslStatus = 0;              // GSL's code when Failed
};

class LeastSquaresSolver {
 public:
  // Allocates the workspace for n residuals and p coordinates (p >= 1, n >= p).
  LeastSquaresSolver(std::size_t n, std::size_t p, ResidualFunction residuals);
  ~LeastSquaresSolver();
  LeastSquaresSolver(const LeastSquaresSolver&) = delete;
  LeastSquaresSolver& operator=(const LeastSquaresSolver&) = delete;

  // Iterates from `start` until a tolerance is met, the limit is reached or
  // the solver fails.
  SolverOutcome Run(std::span<const double> start, const SolverTolerances& tolerances);

 private:
  struct Workspace;  // GSL's workspace, owned
  std::size_t n_, p_;
  ResidualFunction residuals_;
  std::unique_ptr<Workspace> workspace_;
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

}  // namespace kvt
