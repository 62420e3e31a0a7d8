// The least-squares fit of a sum of terms (spectrum_model.h) to measured
// rows: starting points from the data and a deterministic multistart, a
// choice of weighting, standard errors from the full covariance, parameters
// on their physical bounds named, and a verdict for the whole and for each
// term.
//
// This is the one fit engine of the program: the one-term fit
// (hn_least_squares.h) is its one-term case.
//
// Bounds (fit_limits.h): eps_inf >= 1, delta_eps >= 0, tau within a thousand
// times beyond the periods of the measured frequencies, 0 <= alpha < 1,
// 0 < beta <= 1, sigma >= 0, 0 < N <= 1, A >= 0, 0 < lambda <= 1. A parameter
// that ends on a bound, or whose closed bound (alpha 0, beta 1, N 1, lambda 1)
// lies within one standard error, is held there and the rest fitted again; an
// amplitude held at 0 leaves its own shape parameters without meaning.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/material.h"
#include "relaxation/fit_verdict.h"
#include "relaxation/residual_runs.h"
#include "relaxation/spectrum_model.h"

namespace kvt {

// Relative: each residual over |eps*| measured. Modulus: the residuals of the
// electric modulus M* = 1/eps*, which keeps a large conduction loss from
// outweighing the rest.
enum class Weighting { None, Relative, Modulus };
const char* WeightingName(Weighting weighting);  // "none", "relative", "modulus"
std::optional<Weighting> WeightingNamed(const std::string& name);

// Covariance: standard errors. Profile: for each free parameter the range
// where chi^2, the rest refitted, stays within one scaled unit of its minimum.
enum class IntervalMethod { Covariance, Profile };

// A value the caller holds (e.g. alpha of a student's reading).
struct HeldValue {
  ParameterSlot slot;
  double value = 0.0;
};

struct SpectrumFitSettings {
  SpectrumModel model;
  // Held values; each must lie within its bounds (HeldValueProblem).
  std::vector<HeldValue> held;
  // eps_s = eps_inf + delta_eps held (a model of one term): delta_eps follows eps_inf.
  std::optional<double> heldStatic;
  Weighting weighting = Weighting::None;
  // 0: the default search, in batches of DefaultStarts(model) until several
  // starts agree or 12 per part are spent; else exactly this many.
  int starts = 0;
  IntervalMethod intervals = IntervalMethod::Covariance;
  std::optional<double> fMin, fMax;     // fit only the rows with fMin <= f <= fMax
  std::optional<SpectrumValues> start;  // a caller's start, tried before the data's own
  int maxIterations = 300;              // of the solver, per run
  // Called after each start and each profile fit: (done, total).
  std::function<void(int, int)> progress;
};

int DefaultStarts(const SpectrumModel& model);

enum class ParameterRole {
  Free,     // fitted
  AtBound,  // ended on a bound and held there
  Unused,   // its amplitude is held at 0: it has no meaning
  Held,     // held by the caller
};

// Why a value cannot be held for a parameter of this kind ("alpha must be at
// least 0 and below 1"), or nothing. tau is only checked for sign here.
std::optional<std::string> HeldValueProblem(ParameterKind kind, double value);

struct ParameterFit {
  ParameterSlot slot;
  double value = 0.0;
  double error = 0.0;  // standard error; 0 when there is none
  ParameterRole role = ParameterRole::Free;
  bool upperBound = false;  // with AtBound or nearBound: the upper one
  bool undetermined = false;
  // Free, but its closed bound (alpha 0, beta 1, N 1, lambda 1) lies within
  // one standard error: the data cannot tell it from the model without it.
  bool nearBound = false;
  std::optional<double> lower, upper;  // the profile interval (IntervalMethod::Profile)
};

// A part of the sum: a term, the conductivity or the electrode term.
struct ComponentCheck {
  std::string name;            // "term 2 (hn)", "conductivity", "electrode"
  int term = -1;               // the term's index (in tau order), -1 otherwise
  bool undetermined = false;   // the data do not fix it (an amplitude at 0 or errors beyond half its size)
  bool outsideWindow = false;  // a term whose tau lies beyond the periods of the measured frequencies
  // Without it (the rest refitted) the Bayesian information criterion is no
  // higher: the data do not need it.
  bool notSignificant = false;
  std::optional<double> bicWithout;
};

// Two fitted parameters whose correlation reaches 0.95: the data fix a
// combination of them better than either.
struct CorrelatedPair {
  ParameterSlot a, b;
  double r = 0.0;
};

struct SpectrumFit {
  bool ran = false;     // false: the fit could not run; see `failure`
  std::string failure;  // why it could not run, or why the solver stopped (once)
  FitVerdict verdict = FitVerdict::DidNotConverge;
  SpectrumModel model;  // the terms in the order of their tau
  Weighting weighting = Weighting::None;
  IntervalMethod intervals = IntervalMethod::Covariance;
  SpectrumValues values;
  std::vector<ParameterFit> parameters;  // in SpectrumParameters(model) order
  std::vector<ComponentCheck> components;
  // What the rows themselves show that the numbers do not ("3 rows with eps'' below 0 were fitted as measured").
  std::vector<std::string> warnings;
  // The errors hold the parameters at their bounds fixed (the covariance with
  // them free was singular): conditional on the held values.
  bool conditionalErrors = false;
  bool singularCovariance = false;
  // The covariance of the parameters (slots x slots, row-major, in
  // `parameters` order), scaled by the residual; 0 in rows and columns of
  // parameters not fitted.
  std::vector<double> covariance;
  std::optional<double> heldStatic;          // as in the settings
  std::vector<CorrelatedPair> correlations;  // the fitted pairs with |r| >= 0.95, strongest first
  // Conduction and an electrode term of lambda near 1 (with N = 1) describe
  // the same loss: the data cannot share it between them.
  bool conductionElectrodeInterchangeable = false;
  // The residuals run in one sign over a frequency range far longer than
  // chance allows (a runs test): the model misses the data there. A poor fit,
  // unless the caller held values (then theirs, and only said).
  std::optional<SystematicMiss> systematicMiss;
  SpectrumValues start;  // the first start (the caller's, or the data's)
  // Starts run, and those that reached the lowest chi^2 (to 1e-5 of it; to
  // 1e-3 for the starts only roughly run, the polished few aside).
  int startsTried = 0, startsAtBest = 0;
  // Whether the search stopped because several starts agreed on the lowest
  // chi^2 (else its budget of starts was spent); the budget; how many starts
  // came from the optima of the models with one part less.
  bool startsAgreed = false;
  int startsBudget = 0;
  int subModelStarts = 0;
  int rowsUsed = 0;
  double fMin = 0.0, fMax = 0.0;
  double tauMin = 0.0, tauMax = 0.0;  // the bounds of tau
  double chiSquare = 0.0;             // sum of squared residuals, weighted
  double rms = 0.0;                   // root mean square of the unweighted residuals
  double misfit = 0.0;                // rms over the measured spread of eps' (or of eps'' when larger)
  double bic = 0.0;                   // n ln(chi^2 / n) + k ln n
  int iterations = 0;                 // of the best start
};

// The fit of `rows` (any order, f in Hz) under `settings`. Never throws for
// bad data; `ran` and `verdict` say what came of it. No value is NaN.
SpectrumFit FitSpectrum(std::span<const MeasurementPoint> rows, const SpectrumFitSettings& settings);

// The point the fit of `model` starts from on these rows (the terms at the
// peaks of the conduction-free loss, the amplitudes by linear least
// squares); nothing when the rows cannot carry the fit.
std::optional<SpectrumValues> StartFromData(std::span<const MeasurementPoint> rows, const SpectrumModel& model);

// The parameter of a result by its slot; nullptr when the model has none.
const ParameterFit* FindParameter(const SpectrumFit& fit, ParameterKind kind, int term = -1);

}  // namespace kvt
