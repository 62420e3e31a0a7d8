/*
 * Tests whether measured eps' and eps'' belong together under the Kramers-Kronig relations. The
 * rows are sorted, a fitted conduction (and electrode term, if asked for) is taken out, and the
 * loss is expanded in Debye relaxations with non-negative strengths. The same strengths give the
 * eps' that the loss implies, up to a constant, and the measured eps' is compared with it row by
 * row in units of the estimated noise. Runs of rows that depart on one side then decide the
 * answer, together with whether the relaxations move eps' enough to test anything.
 */
#include "relaxation/kramers_kronig.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "relaxation/spectrum_fit.h"

namespace kvt {

namespace {

constexpr double kPi = std::numbers::pi;
// Relaxation times per decade of the expansion, and how far it reaches beyond the window.
constexpr double kTermsPerDecade = 5.0;
constexpr double kBeyondDecades = 1.0;
// The damping of the expansion's coefficients, relative to the largest curvature.
constexpr double kDamping = 1e-13;
// The smooth fit of the noise estimate, and the rows its residuals are pooled over.
constexpr int kSmoothRows = 7;
// Also the least number of rows CheckKramersKronig accepts. It must not fall below kSmoothRows, or
// the window clamp in LocalNoise would get an upper bound below its lower one.
constexpr int kNoiseRows = 15;
// |z| beyond kRangeZ on kRangeRows neighbours, or beyond kSingleZ once, breaks the relations.
constexpr double kRangeZ = 3.0;
constexpr int kRangeRows = 3;
constexpr double kSingleZ = 8.0;
// eps' must vary by this many times its noise for the check to mean anything.
constexpr double kSpreadOverNoise = 4.0;
// The expansion's own accuracy, a fraction of the spread of eps': the limit of exact data.
constexpr double kResolution = 1e-3;
constexpr double kTwoDecades = 2.0;

// Takes a copy because nth_element reorders it. For an even count the upper of the two middle
// values is returned, not their mean: 1, 2, 3, 4 gives 3.
double Median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

// min |A x - b| with x >= 0 (Lawson and Hanson's active set), a small damping
// keeping the passive columns' solve regular.
Eigen::VectorXd NonNegativeLeastSquares(const Eigen::MatrixXd& a, const Eigen::VectorXd& b) {
  const Eigen::Index m = a.cols();
  Eigen::VectorXd x = Eigen::VectorXd::Zero(m);
  std::vector<bool> passive(static_cast<std::size_t>(m), false);
  const Eigen::MatrixXd normal = a.transpose() * a;
  const Eigen::VectorXd right = a.transpose() * b;
  // The 1e-300 keeps the damping above zero even when the design matrix is all zeros.
  const double damping = kDamping * std::max(normal.diagonal().maxCoeff(), 1e-300);
  // Solves the damped normal equations for the columns in p alone, the others being held at 0. The
  // result is in the order of p, not of the full x, and may hold negative entries.
  const auto solvePassive = [&](const std::vector<Eigen::Index>& p) {
    const auto k = static_cast<Eigen::Index>(p.size());
    Eigen::MatrixXd sub(k, k);
    Eigen::VectorXd rhs(k);
    for (Eigen::Index i = 0; i < k; ++i) {
      rhs[i] = right[p[static_cast<std::size_t>(i)]];
      for (Eigen::Index j = 0; j < k; ++j)
        sub(i, j) = normal(p[static_cast<std::size_t>(i)], p[static_cast<std::size_t>(j)]);
      sub(i, i) += damping;
    }
    return Eigen::VectorXd(sub.ldlt().solve(rhs));
  };
  // The cap on the rounds guards against columns entering and leaving endlessly through rounding;
  // x then stays as the last round left it.
  for (int outer = 0; outer < 3 * static_cast<int>(m); ++outer) {
    // Half the downhill slope of the squared misfit: a positive entry means that raising this
    // coefficient from 0 improves the fit.
    const Eigen::VectorXd gradient = right - normal * x;
    Eigen::Index best = -1;
    double largest = 1e-12 * std::max(right.cwiseAbs().maxCoeff(), 1e-300);
    for (Eigen::Index j = 0; j < m; ++j) {
      if (!passive[static_cast<std::size_t>(j)] && gradient[j] > largest) largest = gradient[j], best = j;
    }
    // No column at 0 would help by more than the rounding threshold, so x is the constrained
    // minimum.
    if (best < 0) break;
    passive[static_cast<std::size_t>(best)] = true;
    for (int inner = 0; inner < 3 * static_cast<int>(m); ++inner) {
      std::vector<Eigen::Index> p;
      for (Eigen::Index j = 0; j < m; ++j) {
        if (passive[static_cast<std::size_t>(j)]) p.push_back(j);
      }
      const Eigen::VectorXd z = solvePassive(p);
      bool allPositive = true;
      double step = 1.0;
      for (std::size_t i = 0; i < p.size(); ++i) {
        const auto e = static_cast<Eigen::Index>(i);
        if (z[e] <= 0.0) {
          allPositive = false;
          // The fraction of the way from x to z at which this coefficient reaches 0. With x = 2
          // and z = -1 it is 2/3, and 2 + 2/3 * (-3) = 0. The smallest fraction wins, so that no
          // coefficient passes below 0.
          const double t = x[p[i]] / (x[p[i]] - z[e]);
          step = std::min(step, t);
        }
      }
      if (allPositive) {
        for (std::size_t i = 0; i < p.size(); ++i) x[p[i]] = z[static_cast<Eigen::Index>(i)];
        break;
      }
      for (std::size_t i = 0; i < p.size(); ++i) {
        x[p[i]] += step * (z[static_cast<Eigen::Index>(i)] - x[p[i]]);
        // The coefficient that limited the step has landed on 0. Its column leaves the passive
        // set, and the smaller set is solved again.
        if (x[p[i]] <= 1e-300) {
          x[p[i]] = 0.0;
          passive[static_cast<std::size_t>(p[i])] = false;
        }
      }
    }
  }
  return x;
}

// The step of the values as they were written (0.01 for "3.21"), or 0.
double Quantum(const std::vector<double>& values) {
  double largest = 0.0;
  for (double v : values) largest = std::max(largest, std::fabs(v));
  if (largest == 0.0) return 0.0;
  // For 3.21 and 3.2 the steps 10, 1 and 0.1 fail on 3.21, while 0.01 gives 321 and 320, both
  // whole, and is returned. The coarsest step that suits every value wins.
  for (int k = static_cast<int>(std::floor(-std::log10(largest))); k <= 15; ++k) {
    const double q = std::pow(10.0, -k);  // from the largest value's own decade down
    if (largest / q > 1e9) break;         // finer steps say nothing about the noise
    bool whole = true;
    for (double v : values) {
      const double n = v / q;
      // Decimal steps are not exact in binary, so n is rarely whole to the last digit. With n held
      // to 1e9 or less, its rounding error stays near 1e-7, below this tolerance.
      if (std::fabs(n - std::round(n)) > 1e-6) {
        whole = false;
        break;
      }
    }
    if (whole) return q;
  }
  return 0.0;
}

// Per row, the noise of `values` against ln f (x): the standardised residuals
// of a local quadratic, their median magnitude over kNoiseRows neighbours,
// scaled to a Gaussian's standard deviation.
std::vector<double> LocalNoise(const std::vector<double>& x, const std::vector<double>& values) {
  const int n = static_cast<int>(x.size());
  std::vector<double> standardised(x.size(), 0.0);
  const int half = kSmoothRows / 2;
  for (int i = 0; i < n; ++i) {
    // Near the ends the window shifts inwards instead of shrinking, so each fit has seven rows.
    // With 15 rows, row 0 uses rows 0 to 6 and row 14 uses rows 8 to 14.
    const int first = std::clamp(i - half, 0, n - kSmoothRows);
    Eigen::Matrix<double, kSmoothRows, 3> design;
    Eigen::Matrix<double, kSmoothRows, 1> y;
    for (int r = 0; r < kSmoothRows; ++r) {
      const auto j = static_cast<std::size_t>(first + r);
      // Measured from the row itself, which keeps the squares small and the normal matrix better
      // conditioned than ln f would.
      const double u = x[j] - x[static_cast<std::size_t>(i)];
      design(r, 0) = 1.0;
      design(r, 1) = u;
      design(r, 2) = u * u;
      y(r) = values[j];
    }
    const Eigen::Matrix3d normal = design.transpose() * design;
    const Eigen::Matrix3d inverse = normal.inverse();
    const Eigen::Vector3d c = inverse * (design.transpose() * y);
    const int r = i - first;
    const double residual = y(r) - design.row(r).dot(c);
    // The share of the row's own value in its fitted value. A row pulls the curve towards itself,
    // so its residual has only the variance (1 - leverage) sigma^2; dividing by the root below
    // puts middle and end rows on one scale. The 1e-3 there avoids a division by almost nothing.
    const double leverage = design.row(r) * inverse * design.row(r).transpose();
    standardised[static_cast<std::size_t>(i)] = residual / std::sqrt(std::max(1.0 - leverage, 1e-3));
  }
  std::vector<double> noise(x.size());
  const int pool = std::min(kNoiseRows, n);
  for (int i = 0; i < n; ++i) {
    const int first = std::clamp(i - pool / 2, 0, n - pool);
    std::vector<double> magnitudes;
    for (int j = first; j < first + pool; ++j)
      magnitudes.push_back(std::fabs(standardised[static_cast<std::size_t>(j)]));
    // The median keeps a few outlying rows from raising the noise of the whole neighbourhood, as a
    // root mean square would.
    noise[static_cast<std::size_t>(i)] = 1.4826 * Median(std::move(magnitudes));
  }
  return noise;
}

// The conduction (and electrode term) of the rows, from a fit of one HN term beside them.
SpectrumFit FitConduction(std::span<const MeasurementPoint> rows, bool electrode) {
  // The HN term is there to take up the relaxation loss, so that it is not counted as conduction.
  // The caller takes only sigma and the electrode values from this fit.
  SpectrumFitSettings settings;
  settings.model.terms = {TermShape::HavriliakNegami};
  settings.model.conductivity = true;
  settings.model.electrode = electrode;
  settings.weighting = Weighting::Relative;
  return FitSpectrum(rows, settings);
}

std::string Hertz(double f) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.3g Hz", f);
  return buffer;
}

// Lists only the ranges whose atEdge matches, since the inconsistent answer names the inner ranges
// and the inconclusive one those at the edge.
std::string RangesText(const std::vector<KramersKronigRange>& ranges, bool atEdge) {
  std::string text;
  for (const KramersKronigRange& r : ranges) {
    if (r.atEdge != atEdge) continue;
    text += (text.empty() ? "" : ", ") + Hertz(r.fLow) + " to " + Hertz(r.fHigh);
  }
  return text;
}

}  // namespace

const char* KramersKronigAnswerName(KramersKronigAnswer answer) {
  switch (answer) {
    case KramersKronigAnswer::Consistent: return "consistent";
    case KramersKronigAnswer::Inconsistent: return "inconsistent";
    case KramersKronigAnswer::Inconclusive: return "inconclusive";
  }
  // Reached only by a value outside the enumerators; the switch has no default.
  return "";
}

// Each early return sets `failure` and leaves before `ran` is set, which happens only at the very
// end. The steps depend on their order: the quantum needs the values as written, the noise needs
// them with the conduction removed, and the expansion needs the noise as its weights.
KramersKronigCheck CheckKramersKronig(std::span<const MeasurementPoint> input, const KramersKronigSettings& settings) {
  KramersKronigCheck check;
  std::vector<MeasurementPoint> rows(input.begin(), input.end());
  for (const MeasurementPoint& p : rows) {
    if (!std::isfinite(p.f) || !std::isfinite(p.epsReal) || !std::isfinite(p.epsImag) || !(p.f > 0.0)) {
      check.failure = "a row holds a frequency not above 0 or a value that is not a number";
      return check;
    }
  }
  // From here on front() is the lowest frequency and back() the highest; the noise windows, the
  // tau range and the runs of neighbours all rely on it.
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.f < b.f; });
  const double decades = rows.empty() ? 0.0 : std::log10(rows.back().f / rows.front().f);
  // A window of no width has no density; 0 stands for it and avoids a division by zero.
  check.rowsPerDecade = decades > 0.0 ? static_cast<double>(rows.size()) / decades : 0.0;
  if (rows.size() < static_cast<std::size_t>(kNoiseRows) || decades < kTwoDecades) {
    check.failure = "the check needs at least " + std::to_string(kNoiseRows) + " rows over two decades or more";
    return check;
  }
  if (check.rowsPerDecade < kKramersKronigRowsPerDecade) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer,
                  "%.1f rows a decade: the check needs at least 10, or the noise cannot be told from the spectrum",
                  check.rowsPerDecade);
    check.failure = buffer;
    return check;
  }
  const auto n = static_cast<Eigen::Index>(rows.size());
  std::vector<double> x, real, loss, omegas;
  for (const MeasurementPoint& p : rows) {
    omegas.push_back(2.0 * kPi * p.f);
    x.push_back(std::log(p.f));
    real.push_back(p.epsReal);
    loss.push_back(p.epsImag);
  }
  // Taken before the subtraction below, which would destroy the decimal steps of the written
  // values.
  check.quantumReal = Quantum(real);
  check.quantumImag = Quantum(loss);

  // The conduction and electrode term out of the rows.
  const SpectrumFit conduction = FitConduction(rows, settings.electrode);
  if (conduction.ran) {
    check.sigma = conduction.values.sigma;
    if (settings.electrode) {
      check.electrodeSubtracted = true;
      check.electrodeAmplitude = conduction.values.electrodeAmplitude;
      check.electrodeExponent = conduction.values.electrodeExponent;
    }
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    std::complex<double> taken = ConductivityPermittivity(check.sigma, 1.0, omegas[i]);
    if (check.electrodeSubtracted) {
      taken += ElectrodePermittivity(check.electrodeAmplitude, check.electrodeExponent, omegas[i]);
    }
    // `taken` carries its loss as a negative imaginary part, hence the opposite signs. With taken
    // = 2 - 5j, a row of eps' = 10 and eps'' = 8 becomes 8 and 3.
    real[i] -= taken.real();
    loss[i] += taken.imag();  // eps* = eps' - j eps''
  }

  // The noise of each part, row by row.
  const std::vector<double> noiseReal = LocalNoise(x, real), noiseImag = LocalNoise(x, loss);
  // Rounding to a step q leaves an error spread evenly over q, whose standard deviation is q /
  // sqrt(12): about 0.0029 for a step of 0.01. Coarsely written data can look smoother than this
  // to LocalNoise.
  const double floorReal = check.quantumReal / std::sqrt(12.0), floorImag = check.quantumImag / std::sqrt(12.0);
  double realMin = real.front(), realMax = real.front();
  for (double v : real) realMin = std::min(realMin, v), realMax = std::max(realMax, v);
  // Keeps every noise above zero, since the weights and z divide by it; exact data written without
  // a visible step would otherwise give 0.
  const double tiny = 1e-12 * std::max(std::fabs(realMax), 1.0);
  std::vector<double> sReal(rows.size()), sImag(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    sReal[i] = std::max({noiseReal[i], floorReal, tiny});
    sImag[i] = std::max({noiseImag[i], floorImag, tiny});
  }
  check.noiseReal = Median(sReal);
  check.noiseImag = Median(sImag);

  // eps''_i = sum_m d_m omega tau_m / (1 + (omega tau_m)^2) + c / omega, each row over its noise.
  check.tauLow = std::pow(10.0, -kBeyondDecades) / omegas.back();
  check.tauHigh = std::pow(10.0, kBeyondDecades) / omegas.front();
  const double logLow = std::log10(check.tauLow), logHigh = std::log10(check.tauHigh);
  // The extra one counts both ends of the grid: 6.5 decades of tau at 5 per decade give ceil(32.5)
  // + 1 = 34 times. The window of at least two decades keeps terms - 1 well above zero.
  const auto terms = static_cast<Eigen::Index>(std::ceil((logHigh - logLow) * kTermsPerDecade)) + 1;
  std::vector<double> taus(static_cast<std::size_t>(terms));
  for (Eigen::Index m = 0; m < terms; ++m) {
    taus[static_cast<std::size_t>(m)] =
        std::pow(10.0, logLow + (logHigh - logLow) * static_cast<double>(m) / static_cast<double>(terms - 1));
  }
  Eigen::MatrixXd design(n, terms + 1);
  Eigen::VectorXd measured(n);
  for (Eigen::Index i = 0; i < n; ++i) {
    const auto r = static_cast<std::size_t>(i);
    const double w = 1.0 / sImag[r];
    for (Eigen::Index m = 0; m < terms; ++m) {
      const double v = omegas[r] * taus[static_cast<std::size_t>(m)];
      // The Debye loss v / (1 + v^2) peaks at 1/2 where omega tau = 1.
      design(i, m) = w * v / (1.0 + v * v);
    }
    // This column takes up conduction loss that the fit left behind, which would otherwise be
    // forced into slow relaxations and raise the implied eps'.
    design(i, terms) = w * omegas.front() / omegas[r];  // 1 at the lowest frequency
    measured[i] = w * loss[r];
  }
  const Eigen::VectorXd coefficients = NonNegativeLeastSquares(design, measured);
  if (!coefficients.allFinite()) {
    check.failure = "eps'' could not be expanded in relaxations";
    return check;
  }
  std::vector<double> implied(rows.size()), offsets;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    double sum = 0.0;
    for (Eigen::Index m = 0; m < terms; ++m) {
      const double v = omegas[i] * taus[static_cast<std::size_t>(m)];
      // The real part that belongs to v / (1 + v^2), with the same strength. The sum leaves out
      // the last coefficient because a dc conduction adds nothing to eps'.
      sum += coefficients[m] / (1.0 + v * v);
    }
    implied[i] = sum;
    offsets.push_back(real[i] - sum);
  }
  // The loss fixes eps' only up to a constant. The median of the offsets supplies it without being
  // dragged along by a few departing rows, which must still show up as departures.
  check.epsInfinity = Median(offsets);

  const double resolution = kResolution * std::max(realMax - realMin, tiny);
  double sumSquares = 0.0, sumZ = 0.0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    KramersKronigRow row;
    row.f = rows[i].f;
    row.epsReal = real[i];
    row.predicted = implied[i] + check.epsInfinity;
    // The noise of eps'' counts as well because the prediction is built from it. The parts add as
    // squares: 0.03 and 0.04 alone would give 0.05.
    row.noise = std::sqrt(sReal[i] * sReal[i] + sImag[i] * sImag[i] + resolution * resolution);
    row.z = (row.epsReal - row.predicted) / row.noise;
    sumSquares += (row.epsReal - row.predicted) * (row.epsReal - row.predicted);
    sumZ += row.z * row.z;
    check.rows.push_back(row);
  }
  const double spread = std::max(realMax - realMin, tiny);
  // What the relaxations themselves move eps' by, from the expansion (smooth, unlike the noisy rows).
  double impliedMin = implied.front(), impliedMax = implied.front();
  for (double v : implied) impliedMin = std::min(impliedMin, v), impliedMax = std::max(impliedMax, v);
  const double impliedSpread = impliedMax - impliedMin;
  std::vector<double> rowNoise;
  for (const KramersKronigRow& row : check.rows) rowNoise.push_back(row.noise);
  const double typicalNoise = Median(rowNoise);
  check.rmsMisfit = std::sqrt(sumSquares / static_cast<double>(n)) / spread;
  check.rmsZ = std::sqrt(sumZ / static_cast<double>(n));

  // Ranges of neighbouring rows beyond the limit on one side.
  for (std::size_t i = 0; i < check.rows.size();) {
    const double z = check.rows[i].z;
    if (std::fabs(z) <= kRangeZ) {
      ++i;
      continue;
    }
    std::size_t end = i;
    double largest = z;
    while (end < check.rows.size() && std::fabs(check.rows[end].z) > kRangeZ && (check.rows[end].z > 0) == (z > 0)) {
      if (std::fabs(check.rows[end].z) > std::fabs(largest)) largest = check.rows[end].z;
      ++end;
    }
    const int count = static_cast<int>(end - i);
    if (count >= kRangeRows || std::fabs(largest) > kSingleZ) {
      // A range that touches the first or last row is marked as an edge range, however far it
      // reaches inwards.
      check.ranges.push_back(
          {check.rows[i].f, check.rows[end - 1].f, count, largest, i == 0 || end == check.rows.size()});
      for (std::size_t k = i; k < end; ++k) check.rows[k].breaks = true;
      check.broken += count;
    }
    // Always moves on, since row i itself met the condition and so end is at least i + 1.
    i = end;
  }

  char buffer[200];
  // The order of the branches sets their rank. A range inside the window decides at once, even
  // when the relaxations are weak; edge ranges are looked at only after the spread has proved
  // large enough. An implied spread of 0.3 with a typical noise of 0.1 falls short of 0.4 and is
  // inconclusive.
  const bool inside = std::any_of(check.ranges.begin(), check.ranges.end(), [](const auto& r) { return !r.atEdge; });
  if (inside) {
    check.answer = KramersKronigAnswer::Inconsistent;
    check.reason =
        "eps' departs from the eps' that eps'' implies beyond its noise at " + RangesText(check.ranges, false);
  } else if (impliedSpread < kSpreadOverNoise * typicalNoise) {
    check.answer = KramersKronigAnswer::Inconclusive;
    std::snprintf(buffer, sizeof buffer,
                  "the relaxations move eps' by %.3g, less than %.0f times the noise (%.2g): the relations have "
                  "nothing to test",
                  impliedSpread, kSpreadOverNoise, typicalNoise);
    check.reason = buffer;
  } else if (!check.ranges.empty()) {
    check.answer = KramersKronigAnswer::Inconclusive;
    check.reason = "only the rows at the edge of the window depart (" + RangesText(check.ranges, true) +
                   "): a relaxation or an electrode rise beyond the window can do that by itself";
  } else {
    check.answer = KramersKronigAnswer::Consistent;
    std::snprintf(buffer, sizeof buffer, "eps' follows the eps' that eps'' implies within its noise (rms z %.2g)",
                  check.rmsZ);
    check.reason = buffer;
  }
  check.ran = true;
  return check;
}

}  // namespace kvt
