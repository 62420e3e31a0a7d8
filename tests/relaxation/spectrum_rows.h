// Rows of a sum of terms for the tests: log-spaced frequencies, the exact
// model, and a noise of a fixed seed (absolute, in units of the spread, or
// relative to each value).
#pragma once

#include <cmath>
#include <random>
#include <vector>

#include "model/material.h"
#include "relaxation/spectrum_model.h"

namespace kvt::testing {

struct Noise {
  double absolute = 0.0;  // times the largest |eps*|
  double relative = 0.0;  // times each value
  unsigned seed = 1;
};

inline std::vector<MeasurementPoint> SpectrumRows(const SpectrumModel& model, const SpectrumValues& values, double fLow,
                                                  double fHigh, int n, const Noise& noise = {}) {
  std::vector<MeasurementPoint> rows;
  double largest = 0.0;
  for (int i = 0; i < n; ++i) {
    const double f = fLow * std::pow(fHigh / fLow, i / double(n - 1));
    const std::complex<double> eps = SpectrumPermittivity(model, values, f);
    rows.push_back({f, eps.real(), -eps.imag()});
    largest = std::max(largest, std::abs(eps));
  }
  std::mt19937_64 random(noise.seed);
  std::normal_distribution<double> gauss;
  for (MeasurementPoint& row : rows) {
    row.epsReal += noise.absolute * largest * gauss(random);
    row.epsImag += noise.absolute * largest * gauss(random);
    row.epsReal *= 1.0 + noise.relative * gauss(random);
    row.epsImag *= 1.0 + noise.relative * gauss(random);
  }
  return rows;
}

}  // namespace kvt::testing
