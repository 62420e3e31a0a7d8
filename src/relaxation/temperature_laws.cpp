/*
 * Fits relaxation times against temperature by weighted least squares on ln tau, with the
 * Arrhenius and the VFT law, and conductivities by passing 1/sigma through the Arrhenius fit. A
 * fit first selects and weights its points, then records what was used and stops with a stated
 * failure if they cannot carry it. Both laws rest on one straight-line solver; VFT wraps it in a
 * search for T0, since with T0 given the law is a line. The covariance at the solution then yields
 * the standard errors, and through them the errors of the glass temperature and fragility index.
 */
#include "relaxation/temperature_laws.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>

#include "model/fixed_point.h"

namespace kvt {

namespace {

constexpr double kLn10 = 2.302585092994046;

// The weight is 1 / (tauError / tau)^2, because a small error of tau moves ln tau by its relative
// size.
struct WeightedPoint {
  double temperature, lnTau, weight;
};

// The points to fit and their weights, or why there are too few.
struct Selection {
  std::vector<WeightedPoint> points;
  // Parallel to the input, not to `points`: one flag for each point handed in.
  std::vector<bool> used;
  bool weighted = false;
  std::string failure;
};

Selection Select(const std::vector<TauPoint>& input, bool all, std::size_t needed) {
  Selection s;
  s.used.assign(input.size(), false);
  std::vector<double> relative;
  for (std::size_t i = 0; i < input.size(); ++i) {
    const TauPoint& p = input[i];
    if (!(all || p.trusted)) continue;
    // Written as negated comparisons so that a NaN is refused too; `all` lifts the demand for
    // trust but not this one, as the logarithm and 1/T need positive values.
    if (!(p.temperature > 0.0) || !std::isfinite(p.temperature) || !(p.tau > 0.0) || !std::isfinite(p.tau)) continue;
    s.used[i] = true;
    if (p.tauError > 0.0 && std::isfinite(p.tauError)) relative.push_back(p.tauError / p.tau);
  }
  std::vector<double> sorted = relative;
  std::sort(sorted.begin(), sorted.end());
  // The median relative error (the upper of the two middle ones for an even count) stands in for
  // points without an error. From 0.01, 0.02 and 0.05 it is 0.02, a weight of 2500. If no point
  // has an error, each gets weight 1.
  const double typical = sorted.empty() ? 1.0 : sorted[sorted.size() / 2];
  s.weighted = !sorted.empty();
  for (std::size_t i = 0; i < input.size(); ++i) {
    if (!s.used[i]) continue;
    const TauPoint& p = input[i];
    const double sigma = p.tauError > 0.0 && std::isfinite(p.tauError) ? p.tauError / p.tau : typical;
    s.points.push_back({p.temperature, std::log(p.tau), 1.0 / (sigma * sigma)});
  }
  if (s.points.size() < needed) {
    const std::size_t trusted = static_cast<std::size_t>(
        std::count_if(input.begin(), input.end(), [](const TauPoint& p) { return p.trusted; }));
    s.failure = std::to_string(s.points.size()) + " temperature" + (s.points.size() == 1 ? "" : "s") +
                " to fit, at least " + std::to_string(needed) + " needed";
    if (!all && trusted < input.size()) {
      s.failure += " (" + std::to_string(input.size() - trusted) + " left out as not trustworthy; --all takes them)";
    }
  }
  return s;
}

// Fills what every law's fit states of its points; false (with the failure
// said) when the selection cannot carry a fit.
bool FillCommon(LawFitCommon& fit, const Selection& s) {
  // Filled before the failure is looked at, so a fit that could not run still reports its points.
  // With no points tMin stays infinite and tMax 0.
  fit.used = s.used;
  fit.pointsUsed = static_cast<int>(s.points.size());
  fit.weighted = s.weighted;
  fit.tMin = std::numeric_limits<double>::infinity();
  fit.tMax = 0.0;
  for (const WeightedPoint& p : s.points) {
    fit.tMin = std::min(fit.tMin, p.temperature);
    fit.tMax = std::max(fit.tMax, p.temperature);
  }
  if (!s.failure.empty()) {
    fit.failure = s.failure;
    return false;
  }
  // Equal temperatures give equal regressors, from which no slope can be found.
  if (!(fit.tMax > fit.tMin)) {
    fit.failure = "every temperature fitted is the same";
    return false;
  }
  return true;
}

// The inverse of a small symmetric positive matrix (row-major, n x n) by
// Gauss-Jordan elimination; nothing when it is singular.
std::optional<std::vector<double>> Inverse(std::vector<double> a, std::size_t n) {
  std::vector<double> inv(n * n, 0.0);
  for (std::size_t i = 0; i < n; ++i) inv[i * n + i] = 1.0;
  // Taken from the matrix before elimination changes it, so the singularity test below does not
  // depend on the overall scale of the weights.
  double largest = 0.0;
  for (double v : a) largest = std::max(largest, std::fabs(v));
  for (std::size_t c = 0; c < n; ++c) {
    // The row with the largest entry in this column becomes the pivot row, which limits rounding
    // errors; `inv` takes the same swaps to stay in step.
    std::size_t pivot = c;
    for (std::size_t r = c + 1; r < n; ++r) {
      if (std::fabs(a[r * n + c]) > std::fabs(a[pivot * n + c])) pivot = r;
    }
    // The negated comparison also stops on a NaN pivot and on a matrix of zeros.
    if (!(std::fabs(a[pivot * n + c]) > 1e-13 * largest)) return std::nullopt;
    for (std::size_t k = 0; k < n; ++k) {
      std::swap(a[c * n + k], a[pivot * n + k]);
      std::swap(inv[c * n + k], inv[pivot * n + k]);
    }
    // Copied first, since the loop overwrites the diagonal entry it divides by; `f` below is
    // copied for the same reason.
    const double d = a[c * n + c];
    for (std::size_t k = 0; k < n; ++k) {
      a[c * n + k] /= d;
      inv[c * n + k] /= d;
    }
    for (std::size_t r = 0; r < n; ++r) {
      if (r == c) continue;
      const double f = a[r * n + c];
      for (std::size_t k = 0; k < n; ++k) {
        a[r * n + k] -= f * a[c * n + k];
        inv[r * n + k] -= f * inv[c * n + k];
      }
    }
  }
  return inv;
}

// The covariance of the parameters of a model linear in its Jacobian columns
// at the points, scaled up by the reduced chi^2 when that exceeds 1.
std::optional<std::vector<double>> Covariance(const std::vector<WeightedPoint>& points,
                                              const std::function<void(const WeightedPoint&, double*)>& jacobianRow,
                                              std::size_t p, double reducedChi2) {
  // The weighted normal matrix J^T W J; jacobianRow must fill p derivatives of ln tau in the
  // parameters' order.
  std::vector<double> normal(p * p, 0.0);
  std::vector<double> row(p);
  for (const WeightedPoint& point : points) {
    jacobianRow(point, row.data());
    for (std::size_t i = 0; i < p; ++i) {
      for (std::size_t j = 0; j < p; ++j) normal[i * p + j] += point.weight * row[i] * row[j];
    }
  }
  auto inverse = Inverse(normal, p);
  if (!inverse) return std::nullopt;
  // A reduced chi^2 of 4 doubles the standard errors; one of 0.25, or the 0 set when no degree of
  // freedom is left, does not shrink them.
  const double scale = std::max(1.0, reducedChi2);
  for (double& v : *inverse) v *= scale;
  return inverse;
}

// The standard error of g(parameters) from the covariance, by central differences.
double PropagatedError(const std::function<double(const std::vector<double>&)>& g, const std::vector<double>& x,
                       const std::vector<double>& covariance) {
  const std::size_t p = x.size();
  std::vector<double> gradient(p);
  for (std::size_t i = 0; i < p; ++i) {
    // The step follows the size of the parameter with a floor for values near 0: x = 300 gives
    // 3e-4, x = 0 gives 1e-9.
    const double h = 1e-6 * std::max(std::fabs(x[i]), 1e-3);
    std::vector<double> up = x, down = x;
    up[i] += h;
    down[i] -= h;
    gradient[i] = (g(up) - g(down)) / (2.0 * h);
  }
  double variance = 0.0;
  for (std::size_t i = 0; i < p; ++i) {
    // The off-diagonal terms matter: the parameters of these laws are correlated, and adding their
    // separate errors would misstate the result.
    for (std::size_t j = 0; j < p; ++j) variance += gradient[i] * covariance[i * p + j] * gradient[j];
  }
  return variance > 0.0 && std::isfinite(variance) ? std::sqrt(variance) : 0.0;
}

// Weighted straight line y = a + b u over the points, u = regressor(point).
struct Line {
  double a = 0.0, b = 0.0, chi2 = 0.0;
  bool defined = false;
};
// Solves the two normal equations directly. Points (1, 3) and (2, 5) of weight 1 give det = 2*5 -
// 3*3 = 1, b = 2*13 - 3*8 = 2 and a = (8 - 2*3) / 2 = 1.
Line FitLine(const std::vector<WeightedPoint>& points, const std::function<double(const WeightedPoint&)>& regressor) {
  double sw = 0.0, su = 0.0, sy = 0.0, suu = 0.0, suy = 0.0;
  for (const WeightedPoint& p : points) {
    const double u = regressor(p);
    sw += p.weight;
    su += p.weight * u;
    sy += p.weight * p.lnTau;
    suu += p.weight * u * u;
    suy += p.weight * u * p.lnTau;
  }
  Line line;
  const double det = sw * suu - su * su;
  // det vanishes when the regressors coincide; it is compared with its own first product so that
  // the units of u and the weights drop out. `defined` then stays false.
  if (!(std::fabs(det) > 1e-14 * sw * suu) || !std::isfinite(det)) return line;
  line.b = (sw * suy - su * sy) / det;
  line.a = (sy - line.b * su) / sw;
  for (const WeightedPoint& p : points) {
    const double r = p.lnTau - line.a - line.b * regressor(p);
    line.chi2 += p.weight * r * r;
  }
  line.defined = std::isfinite(line.a) && std::isfinite(line.b) && std::isfinite(line.chi2);
  return line;
}

// m and T_g where T_g lies within or near the range fitted; else why not.
void SetFragility(LawFitCommon& fit, const std::function<double(const std::vector<double>&)>& glassTemperature,
                  const std::function<double(const std::vector<double>&)>& index, const std::vector<double>& x,
                  const std::vector<double>& covariance) {
  const double tg = glassTemperature(x);
  if (!std::isfinite(tg) || !(tg > 0.0)) {
    fit.fragilityNote = "tau does not reach 100 s at any temperature by this law";
    return;
  }
  // With points from 200 to 250 K, a T_g from 160 to 300 K is accepted; beyond that only the note
  // is set.
  if (tg < 0.8 * fit.tMin || tg > 1.2 * fit.tMax) {
    fit.fragilityNote = "T_g (tau = 100 s) would be " + FormatFixed(tg, 1) +
                        " K, far outside the temperatures fitted (" + FormatFixed(fit.tMin, 1) + " to " +
                        FormatFixed(fit.tMax, 1) + " K): no fragility index";
    return;
  }
  fit.fragility = Fragility{{tg, PropagatedError(glassTemperature, x, covariance)},
                            {index(x), PropagatedError(index, x, covariance)}};
}

std::string Kelvin(double t) { return FormatFixed(t, 1) + " K"; }

}  // namespace

double ArrheniusFit::Tau(double temperature) const { return std::exp(lnTauInfinity + slope / temperature); }

double VftFit::Tau(double temperature) const {
  // The law diverges at T0 and has no meaning below it, so those temperatures give NaN.
  if (!(temperature > t0.value)) return std::numeric_limits<double>::quiet_NaN();
  return std::exp(lnTau0 + b.value / (temperature - t0.value));
}

ArrheniusFit FitArrhenius(const std::vector<TauPoint>& input, bool all) {
  ArrheniusFit fit;
  const Selection s = Select(input, all, 2);
  if (!FillCommon(fit, s)) return fit;
  const auto inverseT = [](const WeightedPoint& p) { return 1.0 / p.temperature; };
  const Line line = FitLine(s.points, inverseT);
  if (!line.defined) {
    fit.failure = "the temperatures give no line";
    return fit;
  }
  fit.ran = true;
  fit.lnTauInfinity = line.a;
  fit.slope = line.b;
  fit.chi2 = line.chi2;
  // Cannot wrap around: Select has set a failure for fewer than two points, and FillCommon
  // returned false on it.
  const std::size_t dof = s.points.size() - 2;
  fit.reducedChi2 = dof > 0 ? line.chi2 / static_cast<double>(dof) : 0.0;
  const auto covariance = Covariance(
      s.points, [](const WeightedPoint& p, double* row) { row[0] = 1.0, row[1] = 1.0 / p.temperature; }, 2,
      fit.reducedChi2);
  // Entries 0 and 3 are the diagonal of the row-major 2 x 2 matrix: the variances of intercept and
  // slope.
  const double lnTauError = covariance ? std::sqrt((*covariance)[0]) : 0.0;
  const double slopeError = covariance ? std::sqrt((*covariance)[3]) : 0.0;
  fit.tauInfinity = {std::exp(line.a), std::exp(line.a) * lnTauError};
  // The slope is the activation energy over the gas constant, in kelvin: 10000 K makes about 83.1
  // kJ/mol, or 0.86 eV.
  fit.energyKjPerMol = {line.b * kGasConstant / 1000.0, slopeError * kGasConstant / 1000.0};
  fit.energyEv = {line.b * kBoltzmannEv, slopeError * kBoltzmannEv};
  if (!(line.b > 0.0)) fit.warnings.push_back("tau does not grow on cooling: the activation energy is not above 0");
  if (dof == 0) fit.warnings.push_back("two temperatures: the line goes through both, chi^2 says nothing");
  if (covariance && line.b > 0.0) {
    const double ln100 = std::log(kGlassTransitionTau);
    // T_g solves ln 100 = x[0] + x[1] / T. The index, the slope of log10 tau against T_g / T, then
    // depends on the intercept alone: tau_infinity = 1e-14 s gives 2 + 14 = 16.
    SetFragility(
        fit, [ln100](const std::vector<double>& x) { return x[1] / (ln100 - x[0]); },
        [ln100](const std::vector<double>& x) { return (ln100 - x[0]) / kLn10; }, {line.a, line.b}, *covariance);
  }
  return fit;
}

VftFit FitVft(const std::vector<TauPoint>& input, bool all) {
  VftFit fit;
  const Selection s = Select(input, all, 3);
  if (!FillCommon(fit, s)) return fit;
  // For a given T0 the law is a line in 1 / (T - T0): search T0 on the
  // profile of chi^2, in s = ln(Tmin - T0) from Tmin + Tmax down to 1e-4 Tmin.
  const double tMin = fit.tMin, tMax = fit.tMax;
  // For points from 200 to 300 K, T0 is searched from -300 K up to 199.98 K. It stays below the
  // lowest point, so T - T0 is positive throughout, and the logarithm packs the grid near Tmin.
  const double sFar = std::log(tMin + tMax), sNear = std::log(1e-4 * tMin);
  const auto lineAt = [&](double sValue) {
    const double t0 = tMin - std::exp(sValue);
    return FitLine(s.points, [t0](const WeightedPoint& p) { return 1.0 / (p.temperature - t0); });
  };
  const auto chi2At = [&](double sValue) {
    const Line line = lineAt(sValue);
    // Infinity keeps a T0 without a defined line from winning the comparisons.
    return line.defined ? line.chi2 : std::numeric_limits<double>::infinity();
  };
  constexpr int kGrid = 240;
  int best = 0;
  double bestChi2 = std::numeric_limits<double>::infinity();
  std::array<double, kGrid + 1> grid{};
  for (int i = 0; i <= kGrid; ++i) {
    grid[static_cast<std::size_t>(i)] = sFar + (sNear - sFar) * i / kGrid;
    const double c = chi2At(grid[static_cast<std::size_t>(i)]);
    if (c < bestChi2) bestChi2 = c, best = i;
  }
  if (!std::isfinite(bestChi2)) {
    fit.failure = "the temperatures give no VFT law";
    return fit;
  }
  // Golden section between the grid's neighbours of the best point.
  double lo = grid[static_cast<std::size_t>(std::max(best - 1, 0))];
  // s falls along the grid, so lo is usually the larger end; the formulas hold in either
  // direction, hence the fabs in the loop's test.
  double hi = grid[static_cast<std::size_t>(std::min(best + 1, kGrid))];
  const double golden = (std::sqrt(5.0) - 1.0) / 2.0;
  double c = hi - golden * (hi - lo), d = lo + golden * (hi - lo);
  double fc = chi2At(c), fd = chi2At(d);
  // Each step keeps one inner point, which the golden ratio places where the shorter interval
  // needs it, so only one new chi^2 is computed.
  for (int i = 0; i < 80 && std::fabs(hi - lo) > 1e-12; ++i) {
    if (fc < fd) {
      hi = d, d = c, fd = fc;
      c = hi - golden * (hi - lo), fc = chi2At(c);
    } else {
      lo = c, c = d, fc = fd;
      d = lo + golden * (hi - lo), fd = chi2At(d);
    }
  }
  double sBest = (lo + hi) / 2.0;
  // Golden section assumes a single dip; if it ended worse than the grid, the grid's best point is
  // taken.
  if (!(chi2At(sBest) <= bestChi2)) sBest = grid[static_cast<std::size_t>(best)];
  const Line line = lineAt(sBest);
  const double t0 = tMin - std::exp(sBest);
  fit.ran = true;
  fit.lnTau0 = line.a;
  fit.b.value = line.b;
  fit.t0.value = t0;
  fit.chi2 = line.chi2;
  const std::size_t dof = s.points.size() - 3;
  fit.reducedChi2 = dof > 0 ? line.chi2 / static_cast<double>(dof) : 0.0;
  const double bValue = line.b;
  // All three parameters enter the covariance. The line's own errors would treat T0 as known and
  // come out too small.
  const auto covariance = Covariance(
      s.points,
      [t0, bValue](const WeightedPoint& p, double* row) {
        // The third column is the derivative of B / (T - T0) by T0, which is B / (T - T0)^2.
        const double u = 1.0 / (p.temperature - t0);
        row[0] = 1.0, row[1] = u, row[2] = bValue * u * u;
      },
      3, fit.reducedChi2);
  fit.tau0 = {std::exp(line.a), covariance ? std::exp(line.a) * std::sqrt((*covariance)[0]) : 0.0};
  fit.b.error = covariance ? std::sqrt((*covariance)[4]) : 0.0;
  fit.t0.error = covariance ? std::sqrt((*covariance)[8]) : 0.0;
  const std::vector<double> x = {line.a, line.b, t0};
  // The ratio B / T0 is formed only for a positive T0, which also avoids a division by 0.
  if (t0 > 0.0) {
    const auto strength = [](const std::vector<double>& v) { return v[1] / v[2]; };
    fit.strength = {strength(x), covariance ? PropagatedError(strength, x, *covariance) : 0.0};
  }
  if (!covariance) fit.warnings.push_back("the data do not determine tau_0, B and T0 together (singular covariance)");
  // The first condition that holds gives the one warning of this chain. The gap to Tmin counts as
  // too small below 1 K or 2 % of Tmin: 4 K at 200 K, but 1 K at 40 K.
  if (best == kGrid || tMin - t0 < std::max(1.0, 0.02 * tMin)) {
    fit.warnings.push_back("T0 (" + Kelvin(t0) + ") runs into the lowest temperature fitted (" + Kelvin(tMin) +
                           "): the data would put it among the measured temperatures; VFT does not describe them");
  } else if (best == 0) {
    fit.warnings.push_back("T0 ran to the far end of its search (" + Kelvin(t0) +
                           "): VFT does not describe these data");
  } else if (covariance && std::fabs(t0) < 2.0 * fit.t0.error) {
    fit.warnings.push_back("T0 (" + Kelvin(t0) + " +- " + FormatFixed(fit.t0.error, 1) +
                           ") does not differ from 0 K: ln tau against 1/T shows no curvature; Arrhenius describes "
                           "these data");
  }
  if (t0 < 0.0)
    fit.warnings.push_back("T0 (" + Kelvin(t0) + ") is below 0 K: the VFT parameters mean nothing physical");
  // Taken from the whole input, left-out points included. With a fit from 220 K, a point at 200 K
  // left out and T0 = 205 K, the warning below appears.
  double dataMin = std::numeric_limits<double>::infinity();
  for (const TauPoint& p : input) {
    if (p.temperature > 0.0) dataMin = std::min(dataMin, p.temperature);
  }
  if (t0 >= dataMin && dataMin < tMin) {
    fit.warnings.push_back("T0 (" + Kelvin(t0) + ") lies within the measured temperatures (from " + Kelvin(dataMin) +
                           "; those below " + Kelvin(tMin) + " were left out): the law diverges there");
  }
  if (!(line.b > 0.0)) fit.warnings.push_back("B is not above 0: tau does not grow on cooling");
  if (covariance && line.b > 0.0 && t0 < tMin) {
    const double ln100 = std::log(kGlassTransitionTau);
    // Solves the law for tau = 100 s. With tau_0 = 1e-14 s, B = 1842 K and T0 = 150 K, T_g is 150
    // + 1842 / 36.84 = 200 K and the index below about 64.
    const auto tg = [ln100](const std::vector<double>& v) { return v[2] + v[1] / (ln100 - v[0]); };
    SetFragility(
        fit, tg,
        [tg](const std::vector<double>& v) {
          // T_g is computed anew from the shifted parameters, so the error of the index includes
          // the change of T_g with them.
          const double t = tg(v);
          return v[1] * t / (kLn10 * (t - v[2]) * (t - v[2]));
        },
        x, *covariance);
  }
  return fit;
}

double ConductivityArrheniusFit::Sigma(double temperature) const { return std::exp(lnSigma0 - slope / temperature); }

ConductivityArrheniusFit FitConductivityArrhenius(const std::vector<ConductivityPoint>& points, bool all) {
  // ln(1/sigma) grows linearly in 1/T as ln tau does, so 1/sigma takes the place of tau. The
  // relative error is unchanged: 1e-6 +- 1e-7 becomes 1e6 +- 1e5, both 10 %.
  std::vector<TauPoint> inverse;
  for (const ConductivityPoint& p : points) {
    const bool positive = p.sigma > 0.0 && std::isfinite(p.sigma);
    // A sigma that is not positive is passed on as 0, which Select refuses even under `all`.
    // Keeping the entry leaves the `used` flags aligned with the caller's points.
    inverse.push_back({p.temperature, positive ? 1.0 / p.sigma : 0.0,
                       positive && p.sigmaError > 0.0 ? p.sigmaError / (p.sigma * p.sigma) : 0.0,
                       p.trusted && positive});
  }
  const ArrheniusFit law = FitArrhenius(inverse, all);
  ConductivityArrheniusFit fit;
  static_cast<LawFitCommon&>(fit) = law;
  // The fragility refers to a relaxation time of 100 s, which has no meaning for 1/sigma.
  fit.fragility.reset();
  fit.fragilityNote.clear();
  fit.warnings.clear();
  for (const std::string& w : law.warnings) {
    // Recognised by its opening words, so this prefix and the warning's text in FitArrhenius must
    // be changed together.
    fit.warnings.push_back(w.rfind("tau does not grow", 0) == 0
                               ? "sigma does not fall on cooling: the activation energy is not above 0"
                               : w);
  }
  if (!law.ran) return fit;
  fit.energyKjPerMol = law.energyKjPerMol;
  fit.energyEv = law.energyEv;
  // The sign turns because ln sigma is minus the fitted ln(1/sigma); the slope keeps its sign, as
  // Sigma subtracts it.
  fit.lnSigma0 = -law.lnTauInfinity;
  fit.slope = law.slope;
  fit.sigma0 = {1.0 / law.tauInfinity.value, law.tauInfinity.error / (law.tauInfinity.value * law.tauInfinity.value)};
  return fit;
}

}  // namespace kvt
