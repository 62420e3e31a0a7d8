#include "relaxation/least_squares.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <limits>

#include "relaxation/fit_parallel.h"

namespace kvt {

namespace {

using Matrix = Eigen::MatrixXd;
using Vector = Eigen::VectorXd;

// Relative step of the forward differences: the square root of the machine epsilon.
const double kDifferenceStep = std::sqrt(std::numeric_limits<double>::epsilon());
// The damping a first step starts with, in units of each coordinate's own curvature (Marquardt's scaling).
constexpr double kInitialDamping = 1e-3;
// Shorter steps tried from one point before the solver gives up there.
constexpr int kStepTries = 60;
// A minimum in a flat valley: over this many steps the cost fell by less
// than this fraction of itself.
constexpr int kStallSteps = 10;
constexpr double kStallFraction = 1e-7;
// Once the cost has fallen this far below its first value, its own size is
// too small a measure: near-exact data.
constexpr double kStallFloor = 1e-6;

Eigen::Index Size(std::size_t n) { return static_cast<Eigen::Index>(n); }

// The residuals at x; false when the model is undefined or not finite there.
bool Evaluate(const ResidualFunction& residuals, const Vector& x, Vector& out) {
  if (!residuals(std::span<const double>(x.data(), static_cast<std::size_t>(x.size())),
                 std::span<double>(out.data(), static_cast<std::size_t>(out.size())))) {
    return false;
  }
  return out.allFinite();
}

// Forward differences column by column, backward where the model is not
// defined ahead; a column the model allows neither way is zero.
void Differences(const ResidualFunction& residuals, const Vector& x, const Vector& r, Matrix& jacobian) {
  Vector probe = x, shifted(r.size());
  for (Eigen::Index c = 0; c < x.size(); ++c) {
    const double h = kDifferenceStep * (x[c] != 0.0 ? std::fabs(x[c]) : 1.0);
    probe[c] = x[c] + h;
    if (Evaluate(residuals, probe, shifted)) {
      jacobian.col(c) = (shifted - r) / h;
    } else {
      probe[c] = x[c] - h;
      if (Evaluate(residuals, probe, shifted)) {
        jacobian.col(c) = (r - shifted) / h;
      } else {
        jacobian.col(c).setZero();
      }
    }
    probe[c] = x[c];
  }
}

std::vector<double> ValuesOf(const Vector& v) { return {v.data(), v.data() + v.size()}; }

// A tall matrix is cut into fit_engine::kRowBlocks blocks of rows.
constexpr Eigen::Index kBlocks = static_cast<Eigen::Index>(fit_engine::kRowBlocks);
// From this many rows the blocks are worked on side by side.
constexpr Eigen::Index kTallRows = 20000;

bool Tall(Eigen::Index n, Eigen::Index p) { return n >= kTallRows && n >= 4 * kBlocks * p; }

// J^T J and J^T r; for a tall J block by block on the cores, added in block order.
void NormalEquations(const Matrix& jacobian, const Vector& r, Matrix& curvature, Vector& gradient) {
  const Eigen::Index n = jacobian.rows(), p = jacobian.cols();
  if (!Tall(n, p)) {
    gradient = jacobian.transpose() * r;
    curvature = jacobian.transpose() * jacobian;
    return;
  }
  std::vector<Matrix> blockCurvature(kBlocks);
  std::vector<Vector> blockGradient(kBlocks);
  fit_engine::ForEachRowBlock(static_cast<std::size_t>(n), [&](std::size_t b, std::size_t from, std::size_t to) {
    const auto first = static_cast<Eigen::Index>(from), last = static_cast<Eigen::Index>(to);
    const auto rows = jacobian.middleRows(first, last - first);
    blockGradient[b] = rows.transpose() * r.segment(first, last - first);
    blockCurvature[b] = rows.transpose() * rows;
  });
  curvature = Matrix::Zero(p, p);
  gradient = Vector::Zero(p);
  for (Eigen::Index b = 0; b < kBlocks; ++b) {
    curvature += blockCurvature[static_cast<std::size_t>(b)];
    gradient += blockGradient[static_cast<std::size_t>(b)];
  }
}

// A matrix with the singular values and right singular vectors of the tall
// `a`: the R of a QR of each block of rows, stacked (and small).
template <typename Rows>
Matrix Reduced(const Rows& a) {
  const Eigen::Index n = a.rows(), p = a.cols();
  if (!Tall(n, p)) return a;
  std::vector<Matrix> blocks(kBlocks);
  fit_engine::ForEachRowBlock(static_cast<std::size_t>(n), [&](std::size_t b, std::size_t from, std::size_t to) {
    const auto first = static_cast<Eigen::Index>(from), last = static_cast<Eigen::Index>(to);
    const Eigen::HouseholderQR<Matrix> qr(a.middleRows(first, last - first));
    blocks[b] = qr.matrixQR().topRows(p).template triangularView<Eigen::Upper>();
  });
  Matrix stacked(kBlocks * p, p);
  for (Eigen::Index b = 0; b < kBlocks; ++b) stacked.middleRows(b * p, p) = blocks[static_cast<std::size_t>(b)];
  return stacked;
}

}  // namespace

LeastSquaresSolver::LeastSquaresSolver(std::size_t n, std::size_t p, ResidualFunction residuals,
                                       ResidualJacobianFunction withJacobian)
    : n_(n), p_(p), residuals_(std::move(residuals)), withJacobian_(std::move(withJacobian)) {}

SolverOutcome LeastSquaresSolver::Run(std::span<const double> start, const SolverTolerances& tolerances) const {
  SolverOutcome outcome;
  const Eigen::Index n = Size(n_), p = Size(p_);
  Vector x = Eigen::Map<const Vector>(start.data(), p);
  Vector r(n), trialResiduals(n);
  outcome.x = ValuesOf(x);
  if (!Evaluate(residuals_, x, r)) {
    outcome.status = SolverStatus::Failed;
    outcome.failure = "the model is not defined at the starting point";
    outcome.residuals.assign(n_, 0.0);
    return outcome;
  }
  double cost = 0.5 * r.squaredNorm();
  Matrix jacobian(n, p);
  Vector scale = Vector::Zero(p);  // Moré's: the largest column norms met so far
  double damping = -1.0, growth = 2.0;
  std::vector<double> costs;  // after each step
  for (;;) {
    const bool analytic =
        withJacobian_ && withJacobian_(std::span<const double>(x.data(), p_), std::span<double>(r.data(), n_),
                                       std::span<double>(jacobian.data(), n_ * p_));
    Matrix curvature;
    Vector gradient;
    if (analytic) NormalEquations(jacobian, r, curvature, gradient);
    // A Jacobian entry that is not finite makes the sums so: cheaper to look at than the Jacobian.
    if (!analytic || !curvature.allFinite() || !gradient.allFinite()) {
      Evaluate(residuals_, x, r);  // the failed call may have left its residuals half-written
      Differences(residuals_, x, r, jacobian);
      NormalEquations(jacobian, r, curvature, gradient);
    }
    scale = scale.cwiseMax(curvature.diagonal().cwiseSqrt());
    const Vector weights = scale.unaryExpr([](double s) { return s > 0.0 ? s * s : 1.0; });
    if (damping < 0.0) damping = kInitialDamping;

    // The gradient scaled by the coordinates and the cost.
    double scaledGradient = 0.0;
    for (Eigen::Index i = 0; i < p; ++i) {
      scaledGradient = std::max(scaledGradient, std::fabs(gradient[i]) * std::max(std::fabs(x[i]), 1.0));
    }
    if (scaledGradient / std::max(2.0 * cost, 1.0) <= tolerances.gradient) {
      outcome.status = SolverStatus::Converged;
      break;
    }

    bool accepted = false, converged = false;
    for (int attempt = 0; attempt < kStepTries && !accepted; ++attempt) {
      Matrix damped = curvature;
      damped.diagonal() += damping * weights;
      const Vector step = damped.ldlt().solve(-gradient);
      if (!step.allFinite() || step.norm() <= std::numeric_limits<double>::epsilon() * (x.norm() + 1e-300)) break;
      const Vector trial = x + step;
      const double predicted = 0.5 * step.dot(damping * weights.cwiseProduct(step) - gradient);
      if (Evaluate(residuals_, trial, trialResiduals)) {
        const double trialCost = 0.5 * trialResiduals.squaredNorm();
        const double gain = predicted > 0.0 ? (cost - trialCost) / predicted : -1.0;
        if (trialCost < cost && gain > 0.0) {
          converged = (step.array().abs() <= tolerances.step * (x.array().abs() + tolerances.step)).all() ||
                      cost - trialCost <= tolerances.cost * cost;
          x = trial;
          r = trialResiduals;
          cost = trialCost;
          damping *= std::max(1.0 / 3.0, 1.0 - std::pow(2.0 * gain - 1.0, 3));
          growth = 2.0;
          accepted = true;
          break;
        }
      }
      damping *= growth;
      growth *= 2.0;
      if (!std::isfinite(damping)) break;
    }
    if (!accepted) {
      outcome.status = SolverStatus::NoProgress;
      break;
    }
    ++outcome.iterations;
    costs.push_back(cost);
    if (costs.size() > static_cast<std::size_t>(kStallSteps) &&
        costs[costs.size() - 1 - kStallSteps] - cost <= kStallFraction * std::max(cost, kStallFloor * costs.front())) {
      converged = true;
    }
    if (converged) {
      outcome.status = SolverStatus::Converged;
      break;
    }
    if (outcome.iterations >= tolerances.maxIterations) {
      outcome.status = SolverStatus::IterationLimit;
      break;
    }
  }
  outcome.x = ValuesOf(x);
  outcome.residuals = ValuesOf(r);
  return outcome;
}

namespace {

template <typename Jacobian>
CovarianceEstimate CovarianceOf(const Jacobian& a, std::size_t p, double singularRatio) {
  CovarianceEstimate estimate;
  estimate.covariance.assign(p * p, 0.0);
  estimate.weakestDirection.assign(p, 0.0);
  if (p == 0) return estimate;
  if (!a.allFinite()) {
    estimate.singular = true;
    return estimate;
  }
  const Eigen::JacobiSVD<Matrix> svd(Reduced(a), Eigen::ComputeThinV);
  const Vector& s = svd.singularValues();  // sorted, largest first
  const Matrix& v = svd.matrixV();
  const Eigen::Index k = s.size();
  if (k < Size(p)) estimate.singular = true;  // fewer rows than coordinates
  const Eigen::Index weakest = Size(p) - 1 < k ? Size(p) - 1 : k - 1;
  for (std::size_t j = 0; j < p; ++j) estimate.weakestDirection[j] = v(Size(j), weakest);
  const double largest = k > 0 ? s[0] : 0.0;
  for (Eigen::Index c = 0; c < k; ++c) {
    if (!(largest > 0.0) || !(s[c] > singularRatio * largest)) {
      estimate.singular = true;
      continue;
    }
    for (std::size_t i = 0; i < p; ++i) {
      for (std::size_t j = 0; j < p; ++j) {
        estimate.covariance[i * p + j] += v(Size(i), c) * v(Size(j), c) / (s[c] * s[c]);
      }
    }
  }
  return estimate;
}

}  // namespace

CovarianceEstimate EstimateCovariance(std::span<const double> jacobian, std::size_t n, std::size_t p,
                                      double singularRatio) {
  using RowMajor = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;
  return CovarianceOf(Eigen::Map<const RowMajor>(jacobian.data(), Size(n), Size(p)), p, singularRatio);
}

CovarianceEstimate EstimateCovarianceOfColumns(std::span<const double> jacobian, std::size_t n, std::size_t p,
                                               double singularRatio) {
  return CovarianceOf(Eigen::Map<const Matrix>(jacobian.data(), Size(n), Size(p)), p, singularRatio);
}

}  // namespace kvt
