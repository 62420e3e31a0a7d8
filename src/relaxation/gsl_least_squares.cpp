/*
 * Fits parameters by nonlinear least squares with GSL's trust-region solver, and estimates a
 * covariance from a Jacobian by singular value decomposition. A LeastSquaresSolver allocates its
 * workspace once for n residuals and p parameters; Run initialises it afresh from each start, and
 * GSL calls back through CallResiduals into the stored residual function. EstimateCovariance needs
 * no solver, only the Jacobian's values. Both switch GSL's error handler off while they work.
 */
#include "relaxation/gsl_least_squares.h"

#include <gsl/gsl_errno.h>
#include <gsl/gsl_linalg.h>
#include <gsl/gsl_matrix.h>
#include <gsl/gsl_multifit_nlinear.h>
#include <gsl/gsl_vector.h>

#include <algorithm>

namespace kvt {

namespace {

// Steps in a row that find no lower point before the solver gives up.
constexpr int kStuckSteps = 5;

struct VectorDeleter {
  void operator()(gsl_vector* v) const { gsl_vector_free(v); }
};
struct MatrixDeleter {
  void operator()(gsl_matrix* m) const { gsl_matrix_free(m); }
};
using Vector = std::unique_ptr<gsl_vector, VectorDeleter>;
using Matrix = std::unique_ptr<gsl_matrix, MatrixDeleter>;

// GSL's default handler aborts the process; while a guard lives, errors come
// back as status codes.
class GslErrorsAsStatus {
 public:
  // Switching the handler off returns the one that was set, which the destructor puts back. The
  // handler is global to the process, so GSL calls elsewhere are affected while a guard lives.
  GslErrorsAsStatus() : previous_(gsl_set_error_handler_off()) {}
  ~GslErrorsAsStatus() { gsl_set_error_handler(previous_); }
  GslErrorsAsStatus(const GslErrorsAsStatus&) = delete;
  GslErrorsAsStatus& operator=(const GslErrorsAsStatus&) = delete;

 private:
  gsl_error_handler_t* previous_;
};

Vector VectorOf(std::span<const double> values) {
  Vector v(gsl_vector_alloc(values.size()));
  for (std::size_t i = 0; i < values.size(); ++i) gsl_vector_set(v.get(), i, values[i]);
  return v;
}

// Reads through gsl_vector_get, which honours the stride; copying v->data directly would be wrong
// for a vector that is a matrix column.
std::vector<double> ValuesOf(const gsl_vector* v) {
  std::vector<double> values(v->size);
  for (std::size_t i = 0; i < v->size; ++i) values[i] = gsl_vector_get(v, i);
  return values;
}

// GSL's callback for the residuals; data is the pointer Run puts into fdf.params. A residual
// function that returns false becomes GSL_EDOM, which tells the solver that this point cannot be
// evaluated.
int CallResiduals(const gsl_vector* x, void* data, gsl_vector* f) {
  const auto& residuals = *static_cast<const ResidualFunction*>(data);
  // The solver's own vectors are contiguous; others are copied.
  if (x->stride == 1 && f->stride == 1) {
    // The spans lie over GSL's own memory, so the residuals are written in place.
    return residuals(std::span<const double>(x->data, x->size), std::span<double>(f->data, f->size)) ? GSL_SUCCESS
                                                                                                     : GSL_EDOM;
  }
  const std::vector<double> position = ValuesOf(x);
  std::vector<double> out(f->size);
  if (!residuals(position, out)) return GSL_EDOM;
  for (std::size_t i = 0; i < f->size; ++i) gsl_vector_set(f, i, out[i]);
  return GSL_SUCCESS;
}

}  // namespace

struct WorkspaceDeleter {
  void operator()(gsl_multifit_nlinear_workspace* w) const { gsl_multifit_nlinear_free(w); }
};

struct LeastSquaresSolver::Workspace {
  std::unique_ptr<gsl_multifit_nlinear_workspace, WorkspaceDeleter> solver;
};

LeastSquaresSolver::LeastSquaresSolver(std::size_t n, std::size_t p, ResidualFunction residuals)
    : n_(n), p_(p), residuals_(std::move(residuals)) {
  gsl_multifit_nlinear_parameters parameters = gsl_multifit_nlinear_default_parameters();
  parameters.trs = gsl_multifit_nlinear_trs_lm;
  // Moré's scaling follows the size of the Jacobian's columns, so parameters of very different
  // magnitudes can be fitted together.
  parameters.scale = gsl_multifit_nlinear_scale_more;
  workspace_ = std::make_unique<Workspace>();
  workspace_->solver.reset(gsl_multifit_nlinear_alloc(gsl_multifit_nlinear_trust, &parameters, n_, p_));
}

// Defined here because destroying the workspace needs the complete Workspace type.
LeastSquaresSolver::~LeastSquaresSolver() = default;

// Runs the solver from start, which must hold p values. Repeated runs reuse the workspace, so one
// solver must not run twice at the same time.
SolverOutcome LeastSquaresSolver::Run(std::span<const double> start, const SolverTolerances& tolerances) {
  const GslErrorsAsStatus guard;
  gsl_multifit_nlinear_fdf fdf{};
  fdf.f = CallResiduals;
  fdf.df = nullptr;  // Jacobian by finite differences
  fdf.n = n_;
  fdf.p = p_;
  fdf.params = &residuals_;
  const Vector x0 = VectorOf(start);

  SolverOutcome outcome;
  gsl_multifit_nlinear_workspace* w = workspace_->solver.get();
  // Evaluates the residuals at the start. If that fails, the loop is never entered and the outcome
  // is Failed. The workspace keeps a pointer to fdf, a local, so it must be initialised again in
  // every run.
  int status = gsl_multifit_nlinear_init(x0.get(), &fdf, w);
  // GSL's driver loop, written out so that a solver that finds no lower
  // point again and again is told apart from one that runs out of iterations.
  int stuck = 0;
  for (int iteration = 0; status == GSL_SUCCESS;) {
    const int step = gsl_multifit_nlinear_iterate(w);
    if (step == GSL_ENOPROG) {
      // Four such steps in a row are tolerated and still go through the convergence test below,
      // since a solver already at the minimum finds nothing lower either. The fifth ends the run,
      // and a successful step sets the count back to 0.
      if (++stuck >= kStuckSteps) {
        outcome.status = SolverStatus::NoProgress;
        break;
      }
    } else if (step != GSL_SUCCESS) {
      status = step;
      break;
    } else {
      stuck = 0;
    }
    int info = 0;
    const int test = gsl_multifit_nlinear_test(tolerances.step, tolerances.gradient, tolerances.cost, &info, w);
    // The tolerances met, or met to machine precision.
    if (test == GSL_SUCCESS || test == GSL_ETOLF || test == GSL_ETOLX || test == GSL_ETOLG) {
      outcome.status = SolverStatus::Converged;
      break;
    }
    if (test != GSL_CONTINUE) {
      status = test;
      break;
    }
    // Steps without progress count here too. The check follows the step, so even a limit of 0
    // allows one iteration.
    if (++iteration >= tolerances.maxIterations) {
      outcome.status = SolverStatus::IterationLimit;
      break;
    }
  }
  // Only errors change status: a run that got stuck or hit the limit keeps its own outcome and
  // reports GSL_SUCCESS as gslStatus.
  if (status != GSL_SUCCESS) outcome.status = SolverStatus::Failed;
  outcome.gslStatus = status;
  outcome.iterations = static_cast<int>(gsl_multifit_nlinear_niter(w));
  // Copied out however the loop ended, so a run that stopped early still yields the point it
  // reached.
  outcome.x = ValuesOf(gsl_multifit_nlinear_position(w));
  outcome.residuals = ValuesOf(gsl_multifit_nlinear_residual(w));
  return outcome;
}

// With J = U S V^T, the inverse of J^T J is V S^-2 V^T, summed here one singular direction at a
// time. The Jacobian comes row by row, n * p values. The result is not multiplied by a residual
// variance.
CovarianceEstimate EstimateCovariance(std::span<const double> jacobian, std::size_t n, std::size_t p,
                                      double singularRatio) {
  const GslErrorsAsStatus guard;
  CovarianceEstimate estimate;
  estimate.covariance.assign(p * p, 0.0);
  estimate.weakestDirection.assign(p, 0.0);
  Matrix a(gsl_matrix_alloc(n, p));
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < p; ++j) gsl_matrix_set(a.get(), i, j, jacobian[i * p + j]);
  }
  Matrix v(gsl_matrix_alloc(p, p));
  Vector s(gsl_vector_alloc(p));
  Vector work(gsl_vector_alloc(p));
  // GSL also refuses a matrix with fewer rows than columns, so n below p ends here, singular and
  // with a zero covariance.
  if (gsl_linalg_SV_decomp(a.get(), v.get(), s.get(), work.get()) != GSL_SUCCESS) {
    estimate.singular = true;
    return estimate;
  }
  // Singular values come sorted, largest first.
  const double largest = gsl_vector_get(s.get(), 0);
  // The last column of V belongs to the smallest singular value: the combination of parameters the
  // residuals constrain least. It is filled in even when nothing is singular, and its sign is
  // arbitrary.
  for (std::size_t j = 0; j < p; ++j) estimate.weakestDirection[j] = gsl_matrix_get(v.get(), j, p - 1);
  for (std::size_t k = 0; k < p; ++k) {
    const double sk = gsl_vector_get(s.get(), k);
    // Written as negations so that a NaN counts as singular. With a ratio of 1e-8 and a largest
    // value of 10, values up to 1e-7 are left out; dividing by their squares would swamp the sum,
    // which then covers the remaining directions only.
    if (!(largest > 0.0) || !(sk > singularRatio * largest)) {
      estimate.singular = true;
      continue;
    }
    for (std::size_t i = 0; i < p; ++i) {
      for (std::size_t j = 0; j < p; ++j) {
        // A singular value of 0.5 weights its direction by 4, one of 10 by 0.01.
        estimate.covariance[i * p + j] += gsl_matrix_get(v.get(), i, k) * gsl_matrix_get(v.get(), j, k) / (sk * sk);
      }
    }
  }
  return estimate;
}

}  // namespace kvt
