// A material for diagram pictures and pixel tests: 20 rows of a
// Havriliak-Negami curve whose eps' runs from exactly 10 down to exactly 3, so
// its window across is 2.825 .. 10.175.
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>

#include "model/material.h"
#include "relaxation/hn_model.h"

namespace kvt::test {

inline constexpr double kFixtureEpsStatic = 10.0, kFixtureEpsInfinity = 3.0, kFixtureTau = 1e-3;
inline constexpr double kFixtureAlpha = 0.2, kFixtureBeta = 0.6;

inline MaterialPoints FixtureRows() {
  MaterialPoints rows;
  for (int i = 1; i <= RowsPerMaterial; ++i) {
    const double f = std::pow(10.0, -1.0 + 8.0 * (i - 1) / (RowsPerMaterial - 1));
    const ModelPoint p = EvaluateHnModel(f, kFixtureEpsStatic, kFixtureEpsInfinity, kFixtureTau, kFixtureAlpha,
                                         kFixtureBeta, std::numbers::pi);
    rows[i] = {f, p.epsReal, p.epsImag};
  }
  rows[1].epsReal = kFixtureEpsStatic;
  rows[RowsPerMaterial].epsReal = kFixtureEpsInfinity;
  return rows;
}

}  // namespace kvt::test
