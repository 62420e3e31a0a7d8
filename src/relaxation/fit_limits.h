// The one table of bounds and thresholds of the least-squares fit: what a
// parameter may be, when it sits on a bound, when the data leave it
// undetermined, when the model misses the data.
#pragma once

#include <numbers>

namespace kvt::fit_limits {

inline constexpr double kPi = std::numbers::pi;
// ---- bounds ----
// eps_inf >= the vacuum's 1; delta_eps, sigma, A >= 0; alpha in [0, 1);
// beta, N, lambda in (0, 1]; tau this many times beyond the periods of the
// measured frequencies.
inline constexpr double kEpsInfinityFloor = 1.0;
inline constexpr double kTauDecades = 1000.0;
inline constexpr double kAlphaCeiling = 1.0 - 1e-9;  // just inside the open bound

// ---- on a bound ----
// A shape parameter (alpha, beta, N, lambda) within this of an end of (0, 1)
// sits on it; eps_inf within this of its floor too.
inline constexpr double kBoundDistance = 1e-3;
// tau within this fraction of its log range from a bound sits on it.
inline constexpr double kTauBoundPlace = 1e-3;
// An amplitude whose largest contribution is below this fraction of what is
// measured where it acts most is none.
inline constexpr double kNegligible = 1e-6;

// ---- determined or not ----
// Standard errors above this fraction of an amplitude, eps_inf or tau leave it undetermined.
inline constexpr double kUndeterminedFraction = 0.5;
// Standard errors above this leave a shape parameter (range 0..1) undetermined.
inline constexpr double kUndeterminedShape = 0.25;
// Singular values below this fraction of the largest make the covariance singular.
inline constexpr double kSingularRatio = 1e-10;
// A parameter with a component above this in the weakest direction of a
// singular covariance is undetermined.
inline constexpr double kWeakComponent = 0.3;
// Pairs whose correlation reaches this are named.
inline constexpr double kStrongCorrelation = 0.95;
// Conduction and an electrode term give the same loss only when lambda is
// near 1: a strong correlation of sigma and A counts as their being
// interchangeable only with lambda within this of 1.
inline constexpr double kInterchangeableLambda = 0.1;

// ---- the model against the data ----
// Residuals whose root mean square exceeds this fraction of the measured
// spread (of eps', or of eps'' when larger) mean the model misses the data.
inline constexpr double kPoorFitFraction = 0.03;
// The model at the ends of the measured range must come this close (as a
// fraction of the relaxation strength) to eps_s and eps_inf, or the data do
// not reach them and the fitted limit is an extrapolation.
inline constexpr double kLimitReach = 0.1;
// A run of residuals of one sign this much longer than chance allows (in
// standard deviations of the runs test) is a systematic miss...
inline constexpr double kRunsSigma = 3.0;
// ...when its residuals are also this large beside the measured spread
// (exact data have runs of rounding errors).
inline constexpr double kRunsFloor = 0.003;

}  // namespace kvt::fit_limits
