// Reference values of the Havriliak-Negami model, computed with complex
// arithmetic independently of the evaluation code, and rows built from them.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "model/material.h"
#include "relaxation/hn_types.h"

namespace kvt::testing {

struct HnCurve {
  double epsStatic;
  double epsInfinity;
  double tau;
  double alpha;
  double beta;
};

// eps* = eps_inf + (eps_s - eps_inf) [1 + (j omega tau)^(1-alpha)]^(-beta); returns (eps', eps'' =
// -Im). j^(1-alpha) is written sin(alpha pi/2) + j cos(alpha pi/2), which is exact for the true pi
// and is how the evaluation reads it with its own pi.
inline ModelPoint ExactAtOmegaTau(double omegaTau, const HnCurve& c, double pi) {
  const double s = c.alpha * pi / 2.0;
  const std::complex<double> jwt = std::pow(omegaTau, 1.0 - c.alpha) * std::complex<double>(std::sin(s), std::cos(s));
  const std::complex<double> eps = c.epsInfinity + (c.epsStatic - c.epsInfinity) * std::pow(1.0 + jwt, -c.beta);
  return {eps.real(), -eps.imag()};
}

inline ModelPoint ExactAtFrequency(double f, const HnCurve& c, double pi) {
  return ExactAtOmegaTau(2.0 * pi * f * c.tau, c, pi);
}

// 20 frequencies spaced evenly in log from fLow to fHigh, rising or falling,
// each row holding the exact curve's value.
inline MaterialPoints ExactRows(const HnCurve& c, double fLow, double fHigh, bool rising, double pi) {
  MaterialPoints rows;
  for (int i = 1; i <= RowsPerMaterial; ++i) {
    const int k = rising ? i - 1 : RowsPerMaterial - i;
    const double f = fLow * std::pow(fHigh / fLow, k / double(RowsPerMaterial - 1));
    const ModelPoint p = ExactAtFrequency(f, c, pi);
    rows[i] = {f, p.epsReal, p.epsImag};
  }
  return rows;
}

// Rows 1..n from a list; the rest copy the last one listed.
inline MaterialPoints RowsFrom(const std::vector<MeasurementPoint>& listed) {
  MaterialPoints rows;
  for (int i = 1; i <= RowsPerMaterial; ++i) {
    rows[i] = listed[std::size_t(std::min<int>(i, int(listed.size())) - 1)];
  }
  return rows;
}

// The n-th alpha candidate: n hundredths, written as a decimal.
inline double AlphaCandidate(int n) { return std::stod("0." + std::string(n < 10 ? "0" : "") + std::to_string(n)); }

}  // namespace kvt::testing
