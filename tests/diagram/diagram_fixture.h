// A material for diagram pictures and pixel tests: 20 rows of a
// Havriliak-Negami curve whose eps' runs from exactly 10 down to exactly 3, so
// its window across is 2.825 .. 10.175.
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>

#include "diagram/plot_buffer.h"
#include "diagram/plot_series.h"
#include "evaluation/hn_model.h"
#include "store/material.h"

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

inline PlotBuffer BufferOfRows(const MaterialPoints& rows) {
  PlotBuffer buffer;
  for (int i = 1; i <= RowsPerMaterial; ++i) {
    buffer.X[i] = static_cast<float>(rows[i].epsReal);
    buffer.Y[i] = static_cast<float>(rows[i].epsImag);
  }
  return buffer;
}

inline PlotBuffer BufferOfModel(const ModelCurve& curve) {
  PlotBuffer buffer;
  for (int i = 1; i <= RowsPerMaterial; ++i) {
    buffer.X[i] = static_cast<float>(curve[i].epsReal);
    buffer.Y[i] = static_cast<float>(curve[i].epsImag);
  }
  return buffer;
}

// The extremes of the buffer widened by 1/40 of the eps' range on each side
// and 1/20 of the eps'' range above and below.
inline ValueWindow WindowAround(const PlotBuffer& buffer) {
  double xMin = buffer.X[1], xMax = buffer.X[1], yMin = buffer.Y[1], yMax = buffer.Y[1];
  for (int i = 1; i <= RowsPerMaterial; ++i) {
    xMin = std::min<double>(xMin, buffer.X[i]);
    xMax = std::max<double>(xMax, buffer.X[i]);
    yMin = std::min<double>(yMin, buffer.Y[i]);
    yMax = std::max<double>(yMax, buffer.Y[i]);
  }
  const double dx = (xMax - xMin) / 40, dy = (yMax - yMin) / 20;
  return {xMin - dx, xMax + dx, yMin - dy, yMax + dy};
}

}  // namespace kvt::test
