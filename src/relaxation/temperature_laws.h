// How a relaxation time depends on temperature: weighted fits of ln tau(T).
//
//   Arrhenius  tau = tau_inf exp(Ea / (R T))
//   VFT        tau = tau_0 exp(B / (T - T_0)),  strength D = B / T_0
//
// Each point weighs 1 / sigma(ln tau)^2 with sigma(ln tau) = sigma(tau) / tau;
// a point without an error takes the median relative error of the others (all
// weigh the same when none has one). Standard errors come from the weighted
// covariance, scaled up by sqrt(chi^2 / (n - p)) where the scatter exceeds
// what the errors say (never scaled down). Only the trusted points are fitted
// unless `all` is set.
//
// The fragility index m = d log10 tau / d(T_g / T) at T_g, where tau(T_g) = 100 s,
// is given where T_g lies within or near the temperatures fitted (from 0.8 times
// the lowest to 1.2 times the highest).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kvt {

inline constexpr double kGasConstant = 8.314462618;     // J/(mol K)
inline constexpr double kBoltzmannEv = 8.617333262e-5;  // eV/K
inline constexpr double kGlassTransitionTau = 100.0;    // s: tau at T_g

struct TauPoint {
  double temperature = 0.0;  // K
  double tau = 0.0;          // s
  double tauError = 0.0;     // s; 0 when unknown
  bool trusted = true;       // the fit of this temperature was trustworthy
};

struct ValueWithError {
  double value = 0.0;
  double error = 0.0;
};

struct Fragility {
  ValueWithError glassTemperature;  // T_g (K)
  ValueWithError index;             // m
};

// What a law's fit has in common.
struct LawFitCommon {
  bool ran = false;
  std::string failure;     // why it could not run
  std::vector<bool> used;  // per input point
  int pointsUsed = 0;
  double tMin = 0.0, tMax = 0.0;  // the temperatures fitted (K)
  double chi2 = 0.0;              // weighted sum of squared residuals of ln tau
  double reducedChi2 = 0.0;       // chi2 / (n - p)
  bool weighted = false;          // some points had errors of tau
  std::optional<Fragility> fragility;
  std::string fragilityNote;  // why there is no m, when there is none
  std::vector<std::string> warnings;
};

struct ArrheniusFit : LawFitCommon {
  ValueWithError tauInfinity;     // s
  ValueWithError energyKjPerMol;  // Ea
  ValueWithError energyEv;        // Ea
  // ln tau = lnTauInfinity + slope / T, slope = Ea / R (K).
  double lnTauInfinity = 0.0, slope = 0.0;
  double Tau(double temperature) const;
};

struct VftFit : LawFitCommon {
  ValueWithError tau0;      // s
  ValueWithError b;         // K
  ValueWithError t0;        // K
  ValueWithError strength;  // D = B / T0; 0 with no error when T0 <= 0
  double lnTau0 = 0.0;
  double Tau(double temperature) const;  // NaN at or below T0
};

// Needs at least 2 (Arrhenius) or 3 (VFT) points to be fitted, each with a
// temperature above 0 and tau above 0; otherwise `ran` is false and `failure` says why.
ArrheniusFit FitArrhenius(const std::vector<TauPoint>& points, bool all = false);

// T0 is searched from -Tmax up to just below the lowest temperature fitted;
// warnings when it comes out below 0 K, at the lowest temperature (within 2 %
// of it or 1 K: the data would put it among them), among temperatures left out, at the far end of
// the search, or within two errors of 0 K (no curvature: T0 = 0 is Arrhenius).
VftFit FitVft(const std::vector<TauPoint>& points, bool all = false);

// The dc conductivity at one temperature, from the fit of its spectrum.
struct ConductivityPoint {
  double temperature = 0.0;  // K
  double sigma = 0.0;        // S/m
  double sigmaError = 0.0;   // S/m; 0 when unknown
  bool trusted = true;       // the fit determines sigma
};

// sigma_dc = sigma_0 exp(-Ea / (R T)): the Arrhenius fit of 1 / sigma, weighted
// as that of tau (the relative error of sigma is that of 1 / sigma); no fragility.
struct ConductivityArrheniusFit : LawFitCommon {
  ValueWithError sigma0;               // S/m
  ValueWithError energyKjPerMol;       // Ea
  ValueWithError energyEv;             // Ea
  double lnSigma0 = 0.0, slope = 0.0;  // ln sigma = lnSigma0 - slope / T
  double Sigma(double temperature) const;
};

ConductivityArrheniusFit FitConductivityArrhenius(const std::vector<ConductivityPoint>& points, bool all = false);

}  // namespace kvt
