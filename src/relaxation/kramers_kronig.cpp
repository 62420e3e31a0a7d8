#include "relaxation/kramers_kronig.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace kvt {

namespace {

// Relaxation times per decade of the expansion, which spans the periods of
// the measured frequencies (beyond them the terms trade with the conduction).
constexpr double kTermsPerDecade = 5.0;
// The damping of the expansion's coefficients, relative to the largest curvature.
constexpr double kDamping = 1e-9;
// A row breaks the relations when its difference exceeds this fraction of the spread of eps'.
constexpr double kBreakFraction = 0.02;

}  // namespace

KramersKronigCheck CheckKramersKronig(std::span<const MeasurementPoint> input) {
  KramersKronigCheck check;
  std::vector<MeasurementPoint> rows(input.begin(), input.end());
  for (const MeasurementPoint& p : rows) {
    if (!std::isfinite(p.f) || !std::isfinite(p.epsReal) || !std::isfinite(p.epsImag) || !(p.f > 0.0)) {
      check.failure = "a row holds a frequency not above 0 or a value that is not a number";
      return check;
    }
  }
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.f < b.f; });
  if (rows.size() < 5 || !(rows.back().f > rows.front().f)) {
    check.failure = "the check needs at least 5 rows over more than one frequency";
    return check;
  }
  const double pi = std::numbers::pi;
  const double logLow = std::log10(1.0 / (2.0 * pi * rows.back().f));
  const double logHigh = std::log10(1.0 / (2.0 * pi * rows.front().f));
  // No more terms than the rows can fix.
  const auto terms = static_cast<Eigen::Index>(
      std::clamp((logHigh - logLow) * kTermsPerDecade, 3.0, static_cast<double>(rows.size()) - 2.0));
  const auto n = static_cast<Eigen::Index>(rows.size());
  // eps''_i = sum_m d_m omega tau_m / (1 + (omega tau_m)^2) + c / omega.
  Eigen::MatrixXd loss(n, terms + 1);
  Eigen::VectorXd measured(n);
  std::vector<double> taus(static_cast<std::size_t>(terms));
  for (Eigen::Index m = 0; m < terms; ++m) {
    taus[static_cast<std::size_t>(m)] =
        std::pow(10.0, logLow + (logHigh - logLow) * static_cast<double>(m) / static_cast<double>(terms - 1));
  }
  for (Eigen::Index i = 0; i < n; ++i) {
    const double omega = 2.0 * pi * rows[static_cast<std::size_t>(i)].f;
    for (Eigen::Index m = 0; m < terms; ++m) {
      const double x = omega * taus[static_cast<std::size_t>(m)];
      loss(i, m) = x / (1.0 + x * x);
    }
    loss(i, terms) = 1.0 / omega * 2.0 * pi * rows.front().f;  // 1 at the lowest frequency
    measured[i] = rows[static_cast<std::size_t>(i)].epsImag;
  }
  Eigen::MatrixXd normal = loss.transpose() * loss;
  normal.diagonal().array() += kDamping * normal.diagonal().maxCoeff();
  const Eigen::VectorXd coefficients = normal.ldlt().solve(loss.transpose() * measured);
  if (!coefficients.allFinite()) {
    check.failure = "eps'' could not be expanded in relaxations";
    return check;
  }
  // eps'_i - eps_inf = sum_m d_m / (1 + (omega tau_m)^2); eps_inf the median difference, so that
  // the rows that break the relations do not move the others.
  std::vector<double> implied(rows.size()), offsets;
  for (Eigen::Index i = 0; i < n; ++i) {
    const double omega = 2.0 * pi * rows[static_cast<std::size_t>(i)].f;
    double sum = 0.0;
    for (Eigen::Index m = 0; m < terms; ++m) {
      const double x = omega * taus[static_cast<std::size_t>(m)];
      sum += coefficients[m] / (1.0 + x * x);
    }
    implied[static_cast<std::size_t>(i)] = sum;
    offsets.push_back(rows[static_cast<std::size_t>(i)].epsReal - sum);
  }
  std::nth_element(offsets.begin(), offsets.begin() + static_cast<std::ptrdiff_t>(offsets.size() / 2), offsets.end());
  check.epsInfinity = offsets[offsets.size() / 2];
  double realMin = rows.front().epsReal, realMax = realMin, sumSquares = 0.0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    KramersKronigRow row{rows[i].f, rows[i].epsReal, implied[i] + check.epsInfinity, false};
    realMin = std::min(realMin, row.epsReal);
    realMax = std::max(realMax, row.epsReal);
    const double d = row.epsReal - row.predicted;
    sumSquares += d * d;
    check.rows.push_back(row);
  }
  const double spread = std::max(realMax - realMin, 1e-12 * std::max(std::fabs(realMax), 1.0));
  check.rmsMisfit = std::sqrt(sumSquares / static_cast<double>(n)) / spread;
  check.limit = kBreakFraction * spread;
  for (KramersKronigRow& row : check.rows) {
    row.breaks = std::fabs(row.epsReal - row.predicted) > check.limit;
    if (row.breaks) ++check.broken;
  }
  check.ran = true;
  return check;
}

}  // namespace kvt
