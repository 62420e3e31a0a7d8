// The Kohlrausch-Williams-Watts response in the frequency domain: the
// one-sided Fourier transform of the stretched exponential's decay,
//   F(x; beta) = integral_0^inf -dphi/dt exp(-j x t) dt,  phi(t) = exp(-t^beta),
// with x = omega tau, so that eps* = eps_inf + delta F(omega tau). beta = 1 is
// Debye, 1 / (1 + j x).
//
// Two series give F (u = ln x):
//   high frequencies  F = sum_{k>=1} (-1)^(k-1) Gamma(1 + k beta) / k! (j x)^(-k beta)
//   low frequencies   F = sum_{n>=0} (-j x)^n Gamma(1 + n / beta) / n!  (asymptotic for beta < 1)
// The first converges for beta < 1 but cancels where its largest term,
// about exp(q) with q = (1 - beta)(beta / x)^(beta / (1 - beta)), is large
// (it is summed in extended precision); the second, cut at its smallest term,
// is good to about exp(-q). Below q = 18 the first is used, above it the
// second. From beta 0.5 up, for q from 5 to 30, the integral over v = t^beta
// itself by Gauss-Legendre panels: its phase turns slowly there.
//
// The fit reads F from a table of these at 301 values of beta from 0.05 to 1,
// evenly in ln beta, and u every 0.1 from ln 1e-20 to ln 1e13 (cubic Hermite
// in u, four-point Lagrange in ln beta): within 1e-6 of them; beyond the
// table's u the series itself.
#pragma once

#include <array>
#include <complex>

namespace kvt {

// The smallest beta the table holds (a KWW response of beta 0.05 spreads over
// more than 80 decades, far beyond any window); below it F is that of 0.05.
inline constexpr double kKwwBetaMin = 0.05;

// F by the series (slow: hundreds of terms near x = 1 for beta near 1), and
// its derivative in ln x. beta within [kKwwBetaMin, 1], x > 0.
struct KwwSeriesValue {
  std::complex<double> value, perLogX;
};
KwwSeriesValue KwwSeries(double x, double beta);

// F from the table, with its derivatives in ln x and in beta.
struct KwwValue {
  std::complex<double> value, perLogX, perBeta;
};
KwwValue KwwResponse(double logX, double beta);

// The same for many x at one beta: the table's weights of that beta, worked
// out once, then F at each x.
struct KwwWeights {
  double beta = 1.0;
  int first = 0;  // the first of the four beta nodes
  std::array<double, 4> weight{}, perBeta{};
};
KwwWeights KwwWeightsOf(double beta);
KwwValue KwwAt(double logX, const KwwWeights& weights);

}  // namespace kvt
