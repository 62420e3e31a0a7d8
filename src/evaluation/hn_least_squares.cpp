/*
 * Fits the Havriliak-Negami model to one material's rows by nonlinear least squares.
 * FitHavriliakNegami takes a start from GuessHnParameters, hands it to Solve, and calls Solve a
 * second time with alpha held when the first run converged outside 0 <= alpha < 1. Solve lets GSL
 * vary the parameters that are not held; GSL works on coordinates, which ValuesAt turns back into
 * parameters before each evaluation of the model. The enum order of HnParameter is the index into
 * the held flags and the order of the coordinates.
 */
#include "evaluation/hn_least_squares.h"

#include <gsl/gsl_blas.h>
#include <gsl/gsl_errno.h>
#include <gsl/gsl_matrix.h>
#include <gsl/gsl_multifit_nlinear.h>
#include <gsl/gsl_vector.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "evaluation/hn_alpha_beta.h"
#include "evaluation/hn_limits.h"
#include "evaluation/hn_model.h"
#include "evaluation/hn_readings_check.h"

namespace kvt {

namespace {

// Each row gives two residuals, one for eps' and one for eps'', so 20 rows make 40.
constexpr int kResiduals = 2 * RowsPerMaterial;
constexpr int kMaxIterations = 500;
// Where alpha is held when a fit runs to 1 or beyond; 1 itself lies outside the allowed range.
constexpr double kAlphaCeiling = 0.999;

// The fitted coordinates: eps_s, eps_inf, ln tau, alpha, ln beta.
double ToCoordinate(HnParameter p, double value) {
  // Every finite coordinate maps back to a positive tau or beta, so the solver can step without
  // bounds. Tau = 1e-6 becomes about -13.8, a size closer to that of the other coordinates.
  return p == HnParameter::Tau || p == HnParameter::Beta ? std::log(value) : value;
}
double FromCoordinate(HnParameter p, double x) {
  return p == HnParameter::Tau || p == HnParameter::Beta ? std::exp(x) : x;
}

// Travels through GSL as an untyped pointer. The rows are borrowed and must outlive the solve.
struct Problem {
  const MaterialPoints* rows;
  HnFitValues base;                 // held parameters take their values here
  std::vector<HnParameter> free;    // fitted, in coordinate order
};

// Element i of x belongs to free[i], not to enum value i; with eps_s held, x[0] is eps_inf.
HnFitValues ValuesAt(const Problem& problem, const gsl_vector* x) {
  HnFitValues v = problem.base;
  for (std::size_t i = 0; i < problem.free.size(); ++i) v[problem.free[i]] = FromCoordinate(problem.free[i], gsl_vector_get(x, i));
  return v;
}

int Residuals(const gsl_vector* x, void* data, gsl_vector* f) {
  const auto& problem = *static_cast<const Problem*>(data);
  const HnFitValues v = ValuesAt(problem, x);
  // Rows count from 1, the vector from 0: row 1 fills elements 0 and 1, row 20 fills 38 and 39.
  for (int i = 1; i <= RowsPerMaterial; ++i) {
    const MeasurementPoint& row = (*problem.rows)[i];
    const ModelPoint m = EvaluateHnModel(row.f, v.epsStatic, v.epsInfinity, v.tau, v.alpha, v.beta, std::numbers::pi);
    gsl_vector_set(f, static_cast<std::size_t>(2 * (i - 1)), m.epsReal - row.epsReal);
    gsl_vector_set(f, static_cast<std::size_t>(2 * (i - 1) + 1), m.epsImag - row.epsImag);
  }
  // A model value that is no finite number is reported to the caller as a status, not hidden in a
  // sum of squares.
  for (std::size_t i = 0; i < f->size; ++i) {
    if (!std::isfinite(gsl_vector_get(f, i))) return GSL_EDOM;
  }
  return GSL_SUCCESS;
}

double Rms(const gsl_vector* f) {
  double sum = 0.0;
  for (std::size_t i = 0; i < f->size; ++i) sum += gsl_vector_get(f, i) * gsl_vector_get(f, i);
  return std::sqrt(sum / static_cast<double>(f->size));
}

// One run of the solver over the parameters not held.
HnFitResult Solve(const MaterialPoints& rows, const HnFitValues& start, const std::array<bool, kHnParameterCount>& held) {
  HnFitResult result;
  result.start = start;
  result.values = start;
  result.held = held;
  Problem problem{&rows, start, {}};
  for (int p = 0; p < kHnParameterCount; ++p) {
    if (!held[static_cast<std::size_t>(p)]) problem.free.push_back(static_cast<HnParameter>(p));
  }
  const std::size_t n = kResiduals, k = problem.free.size();
  gsl_vector* f0 = gsl_vector_alloc(n);
  // One element is allocated even when every parameter is held, so that Residuals can still be
  // given a vector; ValuesAt then reads nothing from it.
  gsl_vector* x0 = gsl_vector_alloc(std::max<std::size_t>(k, 1));
  for (std::size_t i = 0; i < k; ++i) gsl_vector_set(x0, i, ToCoordinate(problem.free[i], start[problem.free[i]]));
  // With nothing to fit, the model is evaluated once for its rms; iterations and errors stay 0.
  if (k == 0) {
    if (Residuals(x0, &problem, f0) == GSL_SUCCESS) {
      result.converged = true;
      result.rms = Rms(f0);
    } else {
      result.failure = "the model is not defined at the given values";
    }
    gsl_vector_free(f0);
    gsl_vector_free(x0);
    return result;
  }

  gsl_multifit_nlinear_fdf fdf{};
  fdf.f = Residuals;
  fdf.df = nullptr;  // Jacobian by finite differences
  fdf.n = n;
  fdf.p = k;
  fdf.params = &problem;
  gsl_multifit_nlinear_parameters parameters = gsl_multifit_nlinear_default_parameters();
  parameters.trs = gsl_multifit_nlinear_trs_lm;
  parameters.scale = gsl_multifit_nlinear_scale_more;
  gsl_multifit_nlinear_workspace* w = gsl_multifit_nlinear_alloc(gsl_multifit_nlinear_trust, &parameters, n, k);
  // GSL's default handler aborts the program on an error. With it off, failures come back as
  // status codes. The handler is global to the process, so the previous one is put back before
  // returning.
  gsl_error_handler_t* previous = gsl_set_error_handler_off();
  int status = gsl_multifit_nlinear_init(x0, &fdf, w);
  int info = 0;
  if (status == GSL_SUCCESS) {
    // The three tolerances are for the step, the gradient and the change of the residual sum, in
    // that order.
    status = gsl_multifit_nlinear_driver(kMaxIterations, 1e-10, 1e-10, 1e-12, nullptr, nullptr, &info, w);
  }
  result.iterations = static_cast<int>(gsl_multifit_nlinear_niter(w));
  if (status == GSL_SUCCESS) {
    // These vectors belong to the workspace, so what the result needs is copied out before the
    // workspace is freed.
    const gsl_vector* x = gsl_multifit_nlinear_position(w);
    const gsl_vector* residual = gsl_multifit_nlinear_residual(w);
    result.values = ValuesAt(problem, x);
    result.rms = Rms(residual);
    gsl_matrix* covariance = gsl_matrix_alloc(k, k);
    gsl_multifit_nlinear_covar(gsl_multifit_nlinear_jac(w), 0.0, covariance);
    double chi2 = 0.0;
    gsl_blas_ddot(residual, residual, &chi2);
    // The covariance assumes residuals of unit variance; the factor brings in their actual spread.
    // With 40 residuals and 5 free parameters dof is 35, and chi2 = 0.35 gives a scale of 0.1.
    const double dof = static_cast<double>(n) - static_cast<double>(k);
    const double scale = dof > 0 ? std::sqrt(chi2 / dof) : 0.0;
    bool finite = true;
    for (std::size_t i = 0; i < k; ++i) {
      const HnParameter p = problem.free[i];
      double error = scale * std::sqrt(gsl_matrix_get(covariance, i, i));
      if (p == HnParameter::Tau || p == HnParameter::Beta) error *= result.values[p];  // d exp(x) = exp(x) dx
      result.errors[p] = error;
      // One non-finite value or error makes the whole fit count as not converged, although values
      // and rms stay filled in.
      finite = finite && std::isfinite(error) && std::isfinite(result.values[p]);
    }
    gsl_matrix_free(covariance);
    result.converged = finite;
    if (!finite) result.failure = "the parameters are not determined by the data (singular covariance)";
  } else if (status == GSL_EMAXITER) {
    result.failure = "no convergence within " + std::to_string(kMaxIterations) + " iterations";
  } else {
    result.failure = std::string("the solver stopped: ") + gsl_strerror(status);
  }
  gsl_set_error_handler(previous);
  gsl_multifit_nlinear_free(w);
  gsl_vector_free(f0);
  gsl_vector_free(x0);
  return result;
}

}  // namespace

// Lets loops over the enum reach the named fields. A value outside the enum falls through to beta.
double& HnFitValues::operator[](HnParameter p) {
  switch (p) {
    case HnParameter::EpsStatic: return epsStatic;
    case HnParameter::EpsInfinity: return epsInfinity;
    case HnParameter::Tau: return tau;
    case HnParameter::Alpha: return alpha;
    case HnParameter::Beta: return beta;
  }
  return beta;
}

// Shares the switch above; the reference is only read and the value returned as a copy.
double HnFitValues::operator[](HnParameter p) const { return const_cast<HnFitValues&>(*this)[p]; }

std::optional<HnFitValues> GuessHnParameters(const MaterialPoints& rows) {
  const RelaxationLimits limits = FindRelaxationLimits(rows);
  int peak = 1;
  for (int i = 2; i <= RowsPerMaterial; ++i) {
    // The strict comparison keeps the first of several equally high rows.
    if (rows[i].epsImag > rows[peak].epsImag) peak = i;
  }
  const MeasurementPoint& p = rows[peak];
  // Written as negated comparisons so that NaN is turned away too. A positive f also makes tau
  // positive, which its logarithm needs.
  if (!(p.epsImag > 0.0) || !(p.f > 0.0) || !(limits.epsStatic > limits.epsInfinity)) return std::nullopt;
  HnFitValues guess;
  guess.epsStatic = limits.epsStatic;
  guess.epsInfinity = limits.epsInfinity;
  // Takes omega*tau = 1 at the loss peak: f = 1000 Hz gives tau of about 1.59e-4 s.
  guess.tau = 1.0 / (2.0 * std::numbers::pi * p.f);
  // Alpha 0 and beta 1 reduce the model to a single Debye relaxation, which stays the start when
  // the graphical method gives nothing usable.
  guess.alpha = 0.0;
  guess.beta = 1.0;
  if (FindReadingsProblem(rows, p.epsReal, p.epsImag, limits.epsStatic, limits.epsInfinity, guess.tau) ==
      ReadingsProblem::None) {
    const HnParameters graphical = SolveAlphaBeta(p.epsReal, p.epsImag, limits.epsStatic, limits.epsInfinity);
    // A beta of 0 or less has no logarithm and could not be a coordinate.
    if (graphical.beta > 0.0) {
      guess.alpha = graphical.alpha;
      guess.beta = graphical.beta;
    }
  }
  return guess;
}

HnFitResult FitHavriliakNegami(const MaterialPoints& rows, const std::array<bool, kHnParameterCount>& fixed) {
  const auto guess = GuessHnParameters(rows);
  if (!guess) {
    HnFitResult result;
    result.failure = "the material cannot be fitted: it shows no loss peak, or eps' does not fall with frequency";
    return result;
  }
  HnFitResult result = Solve(rows, *guess, fixed);
  const auto alpha = static_cast<std::size_t>(HnParameter::Alpha);
  // An alpha fixed by the caller is left alone. Otherwise -0.02 leads to a second run with alpha
  // held at 0, and 1.03 to one held at 0.999, each starting from the values just found.
  if (result.converged && !fixed[alpha] && (result.values.alpha < 0.0 || result.values.alpha >= 1.0)) {
    // The best alpha lies beyond a bound: hold it at the bound and fit the rest.
    HnFitValues start = result.values;
    start.alpha = result.values.alpha < 0.0 ? 0.0 : kAlphaCeiling;
    auto held = fixed;
    held[alpha] = true;
    HnFitResult bounded = Solve(rows, start, held);
    // Solve recorded the intermediate values as its start; callers get the original guess. The
    // iteration count is that of the second run.
    bounded.start = *guess;
    return bounded;
  }
  return result;
}

const char* HnParameterName(HnParameter p) {
  switch (p) {
    case HnParameter::EpsStatic: return "eps_static";
    case HnParameter::EpsInfinity: return "eps_infinity";
    case HnParameter::Tau: return "tau";
    case HnParameter::Alpha: return "alpha";
    case HnParameter::Beta: return "beta";
  }
  return "";
}

// Searches the names HnParameterName returns, so both directions agree. The match is exact,
// including case.
std::optional<HnParameter> HnParameterNamed(const std::string& name) {
  for (int p = 0; p < kHnParameterCount; ++p) {
    if (name == HnParameterName(static_cast<HnParameter>(p))) return static_cast<HnParameter>(p);
  }
  return std::nullopt;
}

}  // namespace kvt
