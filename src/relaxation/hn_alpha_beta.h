// Alpha and beta of the Havriliak-Negami model from the point read off at
// omega*tau = 1, with eps_s and eps_inf from the measured rows. pi is SystemPi.
#pragma once

#include "relaxation/hn_types.h"

namespace kvt {

// Candidates of the alpha search: 0.00, 0.01, ... in steps of AlphaStep, the
// n-th the double nearest n/100 (not a running sum, whose error grows to
// 0.9800000000000006), AlphaCandidateCount of them: the last is 0.98 and 0.99
// is never tried, so 1 - alpha >= 0.02.
inline constexpr double AlphaStep = 0.01;
inline constexpr double kAlphaStepsPerUnit = 100.0;  // 1 / AlphaStep
inline constexpr int AlphaCandidateCount = 99;

// The read-off point (eps'1, eps''1) seen from eps_inf:
//   phi    = 2 * atan(eps''1 / (eps'1 - eps_inf))            (single-argument atan)
//   rho    = sqrt(eps''1^2 + (eps'1 - eps_inf)^2) / (eps_s - eps_inf)
//   target = (1 / phi) * Log10(rho)                          (T)
// For an exact HN curve phi = beta (1 - alpha) pi / 2 and T = AlphaSearchCurve(alpha).
struct ReadingGeometry {
  double phi = 0.0;
  double rho = 0.0;
  double target = 0.0;
};
ReadingGeometry AnalyseReading(double epsReal1, double epsImag1, double epsStatic, double epsInfinity);

// g(a) = -(1 / (pi (1 - a))) * Log10(2 + 2 sin(a pi / 2)); strictly decreasing,
// g(0) = -log10(2)/pi ~ -0.0958, g(0.98) ~ -9.58.
double AlphaSearchCurve(double a);

// alpha = the first candidate a with g(a) <= T (the smallest candidate not below
// the exact solution of g(alpha) = T), or the last candidate when none passes;
// beta = 2 phi / (pi (1 - alpha)).
// Defined only where FindReadingsProblem reports none; otherwise the result
// may be NaN or meaningless.
HnParameters SolveAlphaBeta(double epsReal1, double epsImag1, double epsStatic, double epsInfinity);

}  // namespace kvt
