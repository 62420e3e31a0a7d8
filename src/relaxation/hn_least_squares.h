// The one-term least-squares fit: a relaxation model of one term, optionally
// with a conductivity term sigma / (eps0 omega)^N added to eps'', fitted to
// the measured rows by the fit engine (spectrum_fit.h) as its one-term case,
// with its bounds, its search and its verdict. This adapter speaks in the
// five parameters a student knows (eps_s, eps_inf, tau, alpha, beta), where
// the engine has eps_inf and delta_eps = eps_s - eps_inf.
//
// The model: eps* = eps_inf + (eps_s - eps_inf) / [1 + (j omega tau)^(1-alpha)]^beta,
// eps* = eps' - j eps''. The model uses the exact value of pi.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/material.h"
#include "relaxation/fit_verdict.h"
#include "relaxation/residual_runs.h"
#include "relaxation/spectrum_fit.h"

namespace kvt {

enum class FitParameter { EpsStatic, EpsInfinity, Tau, Alpha, Beta, Sigma, SigmaExponent };
inline constexpr int kFitParameterCount = 7;
inline constexpr int kHnParameterCount = 5;  // the first five: the relaxation itself
// Their names in the options and the JSON, in the enum's order.
inline constexpr std::array<const char*, kFitParameterCount> kFitParameterNames = {
    "eps_static", "eps_infinity", "tau", "alpha", "beta", "sigma", "sigma_exponent"};
constexpr const char* FitParameterName(FitParameter p) { return kFitParameterNames[static_cast<std::size_t>(p)]; }
std::optional<FitParameter> FitParameterNamed(const std::string& name);

// Cole-Cole holds beta = 1, Cole-Davidson alpha = 0, Debye both.
enum class RelaxationModel { HavriliakNegami, ColeCole, ColeDavidson, Debye };
inline constexpr std::array<const char*, 4> kRelaxationModelNames = {"hn", "cole-cole", "cole-davidson", "debye"};
constexpr const char* RelaxationModelName(RelaxationModel model) {
  return kRelaxationModelNames[static_cast<std::size_t>(model)];
}
std::optional<RelaxationModel> RelaxationModelNamed(const std::string& name);

struct FitValues {
  std::array<double, kFitParameterCount> value{};
  double& operator[](FitParameter p) { return value[static_cast<std::size_t>(p)]; }
  double operator[](FitParameter p) const { return value[static_cast<std::size_t>(p)]; }
};

struct FitSettings {
  RelaxationModel model = RelaxationModel::HavriliakNegami;
  // Values held by the caller (e.g. alpha and beta of a student's reading);
  // they must lie within the bounds (see FindHeldValueProblem).
  std::array<std::optional<double>, kFitParameterCount> held{};
  bool conductivity = false;              // fit sigma
  bool conductivityExponentFree = false;  // fit N as well (else N = 1); needs `conductivity`
  std::optional<double> fMin, fMax;       // fit only the rows with fMin <= f <= fMax
  int maxIterations = 300;                // of the solver, per run
  // A caller's start (e.g. the fit of a neighbouring temperature) instead of
  // the guess from the rows; used where it lies strictly inside the bounds.
  std::optional<FitValues> start;
  // The engine's search and its errors, as SpectrumFitSettings has them.
  Weighting weighting = Weighting::None;
  int starts = 0;
  IntervalMethod intervals = IntervalMethod::Covariance;
  std::function<void(int, int)> progress;
};

// How a parameter took part in the fit.
enum class FitRole {
  Free,     // fitted; `errors` holds its standard error
  Held,     // held by the caller or the model; no standard error
  AtBound,  // ended on a bound and was held there while the rest were fitted again
  Unused,   // not part of the model (the conductivity term when it is off)
};
inline constexpr std::array<const char*, 4> kFitRoleNames = {"free", "held", "at-bound", "unused"};
constexpr const char* FitRoleName(FitRole role) { return kFitRoleNames[static_cast<std::size_t>(role)]; }

// Which bound a parameter reached.
enum class FitBound { Lower, Upper };
constexpr const char* FitBoundName(FitBound bound) { return bound == FitBound::Lower ? "lower" : "upper"; }

struct BoundFinding {
  FitParameter parameter;
  FitBound bound;
};

// Two fitted parameters whose correlation reaches 0.95.
struct FitCorrelation {
  FitParameter a, b;
  double r = 0.0;
};

struct FitResult {
  bool ran = false;     // false: the fit could not run (no usable rows, no starting guess); see `failure`
  std::string failure;  // why it could not run, or why the solver stopped
  FitVerdict verdict = FitVerdict::DidNotConverge;
  RelaxationModel model = RelaxationModel::HavriliakNegami;
  bool conductivity = false;
  bool conductivityExponentFree = false;
  FitValues start;   // the starting guess
  FitValues values;  // sigma 0 and N 1 when the conductivity term is off
  FitValues errors;  // standard errors scaled by the residual; 0 unless the role is Free
  std::array<FitRole, kFitParameterCount> role{};
  std::vector<BoundFinding> atBound;  // in parameter order
  // Error above half the value, part of a singular covariance, or a limit the data do not reach.
  std::vector<FitParameter> undetermined;
  // eps_s or eps_inf, when the model at the lowest / highest frequency stays
  // more than 10 % of eps_s - eps_inf away from it: an extrapolation.
  std::vector<FitParameter> unreachedLimits;
  bool singularCovariance = false;
  std::vector<FitCorrelation> correlations;  // strongest first
  // Where the residuals run in one sign far longer than chance allows (a poor fit).
  std::optional<SystematicMiss> systematicMiss;
  double tauMin = 0.0, tauMax = 0.0;  // the bounds of tau over the rows fitted
  double fMin = 0.0, fMax = 0.0;      // the lowest and highest frequency fitted
  int rowsUsed = 0;
  double rms = 0.0;                      // root mean square of the residuals
  double misfit = 0.0;                   // rms over the measured spread of eps' (or of eps'' when larger)
  bool lossRisesAtLowFrequency = false;  // eps'' rises towards the lowest frequencies and no conductivity is fitted
  int iterations = 0;
};

// The fit of `rows` under `settings`. Never throws for bad data; `ran` and
// `verdict` say what came of it. No value in the result is NaN or infinite.
FitResult FitRelaxation(const MaterialPoints& rows, const FitSettings& settings = {});
// The same for any number of rows (a whole measurement), in any order.
FitResult FitRelaxation(std::span<const MeasurementPoint> rows, const FitSettings& settings = {});
// The same, with the engine's own result in `engine` (for its report, curves and
// figure); `engine` stays empty (not ran) when the settings are refused.
FitResult FitRelaxation(std::span<const MeasurementPoint> rows, const FitSettings& settings, SpectrumFit& engine);

// Why a held value lies outside its bound ("alpha must be at least 0 and below 1"),
// or nothing when it may be held. tau and sigma are only checked for sign here.
std::optional<std::string> FindHeldValueProblem(FitParameter parameter, double value);

// The distance of a student's value from the fitted one in standard errors;
// nothing when the parameter has no standard error.
std::optional<double> DistanceInErrors(const FitResult& fit, FitParameter parameter, double value);

// The five relaxation parameters alone, by name: a model to draw or change
// by hand. HnParameter numbers them as FitParameter does.
enum class HnParameter { EpsStatic, EpsInfinity, Tau, Alpha, Beta };
struct HnFitValues {
  double epsStatic = 0.0, epsInfinity = 0.0, tau = 0.0, alpha = 0.0, beta = 1.0;
  double& operator[](HnParameter p);
  double operator[](HnParameter p) const;
};
HnFitValues RelaxationValuesOf(const FitValues& values);
// "eps_static", "eps_infinity", "tau", "alpha", "beta".
constexpr const char* HnParameterName(HnParameter p) { return FitParameterName(static_cast<FitParameter>(p)); }

// The point FitRelaxation starts from with the default settings; nothing when
// the rows give none (see FitResult::failure for the reasons).
std::optional<HnFitValues> GuessHnParameters(const MaterialPoints& rows);
std::optional<HnFitValues> GuessHnParameters(std::span<const MeasurementPoint> rows);

}  // namespace kvt
