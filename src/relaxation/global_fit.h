// A temperature series fitted as one: every temperature at once, one
// relaxation term whose shape parameters (alpha, beta, or those chosen) are
// shared by all of them, its tau(T) not a parameter of each temperature but
// the law's, fitted inside:
//   Arrhenius  ln tau(T) = ln tau_inf + Ea / (R T)
//   VFT        ln tau(T) = ln tau_0 + B / (T - T0),  T0 below the lowest temperature
// Each temperature keeps its own eps_inf, delta_eps (and sigma with a
// conduction; N = 1) and the shape parameters not shared. Residuals are
// weighted relative to |eps*| measured at every temperature, as the separate
// fits it is compared with.
//
// The start: the separate fits of every temperature (FitSpectrum, the same
// model and weighting): the shared parameters their median over the
// trustworthy ones, the law's fit of their tau (trusted ones). The solver is
// the one of the fit engine, with the analytic Jacobian of the terms. Errors
// from the covariance, scaled by chi^2 / (n - p). The verdict as for one fit:
// did-not-converge, poor-fit (rms over the spread beyond 3 % at some
// temperature), at-bound (a shared shape parameter on an end of (0, 1)),
// undetermined (an error beyond half a value or 0.25 of a shape parameter,
// or a singular covariance), else trustworthy.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "relaxation/fit_verdict.h"
#include "relaxation/series_fit.h"
#include "relaxation/spectrum_model.h"
#include "relaxation/temperature_laws.h"

namespace kvt {

enum class GlobalLaw { Arrhenius, Vft };

struct GlobalFitSettings {
  TermShape shape = TermShape::HavriliakNegami;  // the one relaxation term
  bool conductivity = false;
  bool shareAlpha = true, shareBeta = true;  // where the shape has them
  GlobalLaw law = GlobalLaw::Arrhenius;
};

struct GlobalTemperature {
  double kelvin = 0.0;
  ValueWithError epsInfinity, strength, alpha, beta, sigma;  // alpha, beta: shared or its own
  double tau = 0.0, tauError = 0.0;                          // from the law
  double chiSquare = 0.0;                                    // its rows' part of the global chi^2
  double misfit = 0.0;                                       // rms over the spread of its eps' or eps''
  double separateChiSquare = 0.0;                            // of its own fit
  std::string separateVerdict;
};

struct GlobalFit {
  bool ran = false;
  std::string failure;
  FitVerdict verdict = FitVerdict::DidNotConverge;
  std::string verdictReason;
  std::optional<ValueWithError> alpha, beta;  // the shared ones
  // The law: Arrhenius (tau_inf, Ea in kJ/mol and eV) or VFT (tau_0, B, T0, D = B / T0).
  ValueWithError tauInfinity, energyKjPerMol, energyEv;
  ValueWithError tau0, b, t0, strengthD;
  std::vector<GlobalTemperature> temperatures;
  int parameters = 0, residuals = 0, iterations = 0;
  double chiSquare = 0.0, bic = 0.0;
  int separateParameters = 0;
  double separateChiSquare = 0.0, separateBic = 0.0;
  bool singularCovariance = false;
};

// At least three temperatures, in increasing order (the caller checks the order).
GlobalFit FitGlobal(const std::vector<SeriesTemperature>& temperatures, const GlobalFitSettings& settings);

}  // namespace kvt
