/*
 * Fits one relaxation term to the spectra of several temperatures at once, with tau tied across
 * them by an Arrhenius or VFT law. FitGlobal first fits each spectrum alone, which gives both the
 * start and the chi^2 to compare with. Layout maps parameters to positions in one coordinate
 * vector, and the solver calls Evaluate on that vector for residuals and derivatives. Conductions
 * that the data do not show are removed from Layout and the rest is solved again. Errors, BIC and
 * the verdict then come from the residuals and Jacobian at the final coordinates, so Layout must
 * not change after the last solve.
 */
#include "relaxation/global_fit.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

#include "model/number_text.h"
#include "relaxation/fit_limits.h"
#include "relaxation/least_squares.h"
#include "relaxation/relaxation_terms.h"
#include "relaxation/spectrum_fit.h"

namespace kvt {

namespace {

using Complex = std::complex<double>;
namespace limits = fit_limits;

// Maps an unbounded coordinate into (0, 1), so the solver needs no bounds for the shapes.
double Logistic(double u) { return 1.0 / (1.0 + std::exp(-u)); }
// The clamp keeps the result finite for 0 and 1: the coordinate stays within about -13.8 to 13.8.
double Logit(double v) {
  v = std::clamp(v, 1e-6, 1.0 - 1e-6);
  return std::log(v / (1.0 - v));
}

// Takes a copy because nth_element reorders. An even count gives the upper middle value, so 1, 2,
// 3, 4 gives 3; an empty list gives 0.
double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// One measured frequency. conductionUnit times sigma is the eps'' that conduction adds there.
struct Row {
  double logOmega = 0.0, conductionUnit = 0.0, weight = 1.0;
  Complex measured;  // eps' - j eps''
};

// Where each parameter sits in the coordinates; -1 for none.
struct Layout {
  bool hasAlpha = false, hasBeta = false;
  bool sharedAlpha = false, sharedBeta = false;
  int alpha = -1, beta = -1;  // the shared ones
  int law = -1;               // 2 (Arrhenius: ln tau_inf, Ea/R) or 3 (VFT: ln tau_0, ln B, ln(Tmin - T0))
  int lawCount = 0;
  // Per temperature: eps_inf, ln delta, logit alpha and beta of its own, ln sigma
  // (none where the separate fit found no conduction: the data show none).
  std::vector<int> epsInfinity, strength, ownAlpha, ownBeta, sigma;
  int size = 0;
  int EpsInfinity(std::size_t t) const { return epsInfinity[t]; }
  int Strength(std::size_t t) const { return strength[t]; }
  int OwnAlpha(std::size_t t) const { return ownAlpha[t]; }
  int OwnBeta(std::size_t t) const { return ownBeta[t]; }
  int Sigma(std::size_t t, bool) const { return sigma[t]; }
};

// What Evaluate needs besides the coordinates. kelvin[t], rows[t] and the per-temperature entries
// of the layout belong together; the temperatures need not be sorted, as tMin is kept separately.
struct Problem {
  GlobalFitSettings settings;
  Layout layout;
  std::vector<double> kelvin;
  std::vector<std::vector<Row>> rows;
  double tMin = 0.0;
  // Two for each row over all temperatures: eps' and eps''.
  std::size_t residuals = 0;
};

// ln tau at T and its derivatives by the law's coordinates.
double LogTau(const Problem& p, std::span<const double> x, double t, double* d) {
  // The law's coordinates lie side by side from here on, and d must have room for as many
  // derivatives as the law has coordinates.
  const int l = p.layout.law;
  if (p.settings.law == GlobalLaw::Arrhenius) {
    d[0] = 1.0;
    d[1] = 1.0 / t;
    return x[static_cast<std::size_t>(l)] + x[static_cast<std::size_t>(l + 1)] / t;
  }
  // B and Tmin - T0 are held as logarithms, which keeps both positive. T0 therefore stays below
  // the lowest temperature and T - T0 cannot reach 0. With Tmin = 200, a gap of 50 and B = 1000,
  // T0 is 150 and at T = 250 the law adds 1000 / 100 = 10 to ln tau_0.
  const double b = std::exp(x[static_cast<std::size_t>(l + 1)]);
  const double gap = std::exp(x[static_cast<std::size_t>(l + 2)]);  // Tmin - T0 > 0
  const double t0 = p.tMin - gap, over = 1.0 / (t - t0);
  d[0] = 1.0;
  // The derivative by ln B, hence the factor B.
  d[1] = b * over;
  d[2] = -b * over * over * gap;  // d/dc of B / (T - Tmin + e^c)
  return x[static_cast<std::size_t>(l)] + b * over;
}

// Fills the weighted residuals and, when jacobian is not null, the derivatives column by column
// (column c starts at c * n). Residuals run through the temperatures in order, with eps' and then
// eps'' for each row; the sums per temperature in FitGlobal rely on this order. False means the
// coordinates give a value that is not finite or a tau of 0.
bool Evaluate(const Problem& p, std::span<const double> x, std::span<double> out, double* jacobian) {
  const Layout& L = p.layout;
  const TermKind& kind = KindOf(p.settings.shape);
  const std::size_t n = p.residuals;
  // A residual depends only on the shared coordinates and those of its own temperature; the other
  // entries are not written below and must be 0.
  if (jacobian != nullptr) std::fill(jacobian, jacobian + n * static_cast<std::size_t>(L.size), 0.0);
  std::size_t r = 0;
  for (std::size_t t = 0; t < p.rows.size(); ++t) {
    double dLaw[3] = {0.0, 0.0, 0.0};
    const double logTau = LogTau(p, x, p.kelvin[t], dLaw);
    TermValues term;
    term.tau = std::exp(logTau);
    term.strength = std::exp(x[static_cast<std::size_t>(L.Strength(t))]);
    // A shape is read from the shared column or from the temperature's own. If the term has no
    // such shape the index is -1, and alpha = 0 or beta = 1 is used.
    const int alphaAt = L.sharedAlpha ? L.alpha : L.OwnAlpha(t), betaAt = L.sharedBeta ? L.beta : L.OwnBeta(t);
    term.alpha = alphaAt >= 0 ? Logistic(x[static_cast<std::size_t>(alphaAt)]) * limits::kAlphaCeiling : 0.0;
    term.beta = betaAt >= 0 ? Logistic(x[static_cast<std::size_t>(betaAt)]) : 1.0;
    const double epsInfinity = x[static_cast<std::size_t>(L.EpsInfinity(t))];
    const int sigmaAt = L.Sigma(t, p.settings.conductivity);
    const double sigma = sigmaAt >= 0 ? std::exp(x[static_cast<std::size_t>(sigmaAt)]) : 0.0;
    // The exponentials can overflow, or tau can underflow to 0, at a far trial step; this stops
    // before the term is prepared with such values.
    if (!std::isfinite(term.tau) || !(term.tau > 0.0) || !std::isfinite(term.strength)) return false;
    TermConstants constants;
    // What depends on the term but not on the frequency is computed once per temperature.
    kind.prepare(term, constants);
    for (const Row& row : p.rows[t]) {
      TermPoint point;
      kind.evaluate(term, constants, row.logOmega, jacobian != nullptr, point);
      const Complex model = epsInfinity + point.value + Complex(0.0, -sigma * row.conductionUnit);
      const Complex residual = row.weight * (model - row.measured);
      // eps' - j eps'': the residual of eps'' is minus the imaginary part.
      out[2 * r] = residual.real();
      out[2 * r + 1] = -residual.imag();
      if (!std::isfinite(out[2 * r]) || !std::isfinite(out[2 * r + 1])) return false;
      if (jacobian != nullptr) {
        const auto put = [&](int column, Complex d) {
          // Lets the calls below name parameters that have no column.
          if (column < 0) return;
          d *= row.weight;
          double* c = jacobian + static_cast<std::size_t>(column) * n;
          c[2 * r] += d.real();
          c[2 * r + 1] += -d.imag();
        };
        put(L.EpsInfinity(t), 1.0);
        // The coordinate is ln delta, so the chain rule multiplies by delta itself.
        put(L.Strength(t), point.byStrength * term.strength);
        // Turned into a derivative by ln tau, which the law's own derivatives then carry on to its
        // two or three coordinates.
        const Complex byLogTau = point.byTau * term.tau;
        for (int k = 0; k < L.lawCount; ++k) put(L.law + k, byLogTau * dLaw[k]);
        // With alpha = ceiling * Logistic(u), d alpha / du = alpha * (1 - alpha / ceiling). Beta
        // follows the same rule with a ceiling of 1.
        if (alphaAt >= 0) put(alphaAt, point.byAlpha * term.alpha * (1.0 - term.alpha / limits::kAlphaCeiling));
        if (betaAt >= 0) put(betaAt, point.byBeta * term.beta * (1.0 - term.beta));
        // By ln sigma the derivative is the conduction term itself.
        if (sigmaAt >= 0) put(sigmaAt, Complex(0.0, -sigma * row.conductionUnit));
      }
      ++r;
    }
  }
  return true;
}

double Sum2(std::span<const double> v, std::size_t from, std::size_t to) {
  double s = 0.0;
  for (std::size_t i = from; i < to; ++i) s += v[i] * v[i];
  return s;
}

}  // namespace

// On an early return ran is not set and failure holds the reason.
GlobalFit FitGlobal(const std::vector<SeriesTemperature>& temperatures, const GlobalFitSettings& settings) {
  GlobalFit fit;
  // An Arrhenius law passes exactly through any two values of tau, so two temperatures could not
  // test it.
  if (temperatures.size() < 3) {
    fit.failure =
        "a global fit needs at least three temperatures, the series has " + std::to_string(temperatures.size());
    return fit;
  }
  Problem p;
  p.settings = settings;
  Layout& L = p.layout;
  L.hasAlpha = KindOf(settings.shape).hasAlpha;
  L.hasBeta = KindOf(settings.shape).hasBeta;
  L.sharedAlpha = L.hasAlpha && settings.shareAlpha;
  L.sharedBeta = L.hasBeta && settings.shareBeta;
  int next = 0;
  // Columns are handed out in the order shared shapes, law, then the group of each temperature.
  // The law's must be consecutive, because LogTau and the error formulas address them by offset.
  if (L.sharedAlpha) L.alpha = next++;
  if (L.sharedBeta) L.beta = next++;
  L.law = next;
  L.lawCount = settings.law == GlobalLaw::Arrhenius ? 2 : 3;
  next += L.lawCount;
  // The separate fits: the start, and what the global fit is compared with.
  SpectrumFitSettings separate;
  separate.model.terms = {settings.shape};
  separate.model.conductivity = settings.conductivity;
  separate.weighting = Weighting::Relative;
  std::vector<SpectrumFit> own;
  std::vector<TauPoint> taus;
  std::vector<double> alphas, betas, separateChi;
  p.tMin = temperatures.front().kelvin;
  for (const SeriesTemperature& t : temperatures) {
    p.kelvin.push_back(t.kelvin);
    p.tMin = std::min(p.tMin, t.kelvin);
    own.push_back(FitSpectrum(t.rows, separate));
    const SpectrumFit& f = own.back();
    // One spectrum that cannot be fitted alone ends the global fit, since it would leave neither a
    // start nor a chi^2 for that temperature.
    if (!f.ran || f.values.terms.empty()) {
      fit.failure = "the fit of " + SignificantNumber(t.kelvin, 6) + " K alone could not run: " + f.failure;
      return fit;
    }
    const bool trusted = f.verdict == FitVerdict::Trustworthy;
    const ParameterFit* tau = FindParameter(f, ParameterKind::Tau, 0);
    taus.push_back({t.kelvin, f.values.terms[0].tau, tau != nullptr ? tau->error : 0.0, trusted});
    // The comma keeps both appends under the condition, so the two lists stay equally long.
    if (trusted) alphas.push_back(f.values.terms[0].alpha), betas.push_back(f.values.terms[0].beta);
    // Held or otherwise not free parameters do not count in the BIC of the separate fits.
    fit.separateParameters += static_cast<int>(std::count_if(
        f.parameters.begin(), f.parameters.end(), [](const auto& q) { return q.role == ParameterRole::Free; }));
    std::vector<Row> rows;
    double largest = 0.0;
    for (const MeasurementPoint& m : t.rows) {
      const double omega = 2.0 * std::numbers::pi * m.f;
      rows.push_back({std::log(omega), 1.0 / (kElectricConstant * omega), 1.0, Complex(m.epsReal, -m.epsImag)});
      largest = std::max(largest, std::abs(rows.back().measured));
    }
    // The floor keeps the divisor above 0 for a row of eps* = 0, as long as some row of that
    // temperature is not 0.
    for (Row& r : rows) r.weight = 1.0 / std::max(std::abs(r.measured), 1e-12 * largest);  // as Weighting::Relative
    // The separate fit's chi^2 in the global fit's weights.
    double chi = 0.0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      // Recomputed from the fitted values, because the two chi^2 can be compared only under
      // identical weights. std::norm is the squared magnitude, so it covers eps' and eps''
      // together.
      const Complex d =
          rows[i].weight * (SpectrumPermittivity(separate.model, f.values, t.rows[i].f) - rows[i].measured);
      chi += std::norm(d);
    }
    separateChi.push_back(chi);
    fit.separateChiSquare += chi;
    p.residuals += 2 * rows.size();
    p.rows.push_back(std::move(rows));
  }
  // When no separate fit is Trustworthy, the shapes of all of them serve for the start.
  if (alphas.empty()) {
    for (const SpectrumFit& f : own) alphas.push_back(f.values.terms[0].alpha), betas.push_back(f.values.terms[0].beta);
  }

  for (std::size_t t = 0; t < own.size(); ++t) {
    L.epsInfinity.push_back(next++);
    L.strength.push_back(next++);
    L.ownAlpha.push_back(L.hasAlpha && !L.sharedAlpha ? next++ : -1);
    L.ownBeta.push_back(L.hasBeta && !L.sharedBeta ? next++ : -1);
    const ParameterFit* sigma = FindParameter(own[t], ParameterKind::Sigma);
    // A sigma that the separate fit did not leave free gets no column, and Evaluate then takes the
    // conduction as 0.
    L.sigma.push_back(settings.conductivity && sigma != nullptr && sigma->role == ParameterRole::Free ? next++ : -1);
  }
  L.size = next;

  // The start.
  std::vector<double> x(static_cast<std::size_t>(L.size), 0.0);
  // The median keeps one odd temperature from setting the start. The clamp keeps it off the flat
  // ends of the logistic, where the derivative nearly vanishes and the solver would hardly move.
  if (L.sharedAlpha) x[static_cast<std::size_t>(L.alpha)] = Logit(std::clamp(Median(alphas), 0.02, 0.9));
  if (L.sharedBeta) x[static_cast<std::size_t>(L.beta)] = Logit(std::clamp(Median(betas), 0.05, 0.98));
  const bool anyTrusted = std::any_of(taus.begin(), taus.end(), [](const TauPoint& q) { return q.trusted; });
  if (settings.law == GlobalLaw::Arrhenius) {
    // The second argument is true only if no tau comes from a Trustworthy fit.
    const ArrheniusFit law = FitArrhenius(taus, !anyTrusted);
    if (!law.ran) {
      fit.failure = "no start for the law: " + law.failure;
      return fit;
    }
    x[static_cast<std::size_t>(L.law)] = law.lnTauInfinity;
    x[static_cast<std::size_t>(L.law + 1)] = law.slope;
  } else {
    const VftFit law = FitVft(taus, !anyTrusted);
    if (!law.ran) {
      fit.failure = "no start for the law: " + law.failure;
      return fit;
    }
    x[static_cast<std::size_t>(L.law)] = law.lnTau0;
    // The floors keep the logarithms defined if the law's fit gives a B of 0 or less, or a T0 at
    // or above the lowest temperature; T0 then starts 0.001 K below it.
    x[static_cast<std::size_t>(L.law + 1)] = std::log(std::max(law.b.value, 1e-3));
    x[static_cast<std::size_t>(L.law + 2)] = std::log(std::max(p.tMin - law.t0.value, 1e-3));
  }
  for (std::size_t t = 0; t < own.size(); ++t) {
    const SpectrumValues& v = own[t].values;
    x[static_cast<std::size_t>(L.EpsInfinity(t))] = v.epsInfinity;
    // The floor allows the logarithm for a strength of 0.
    x[static_cast<std::size_t>(L.Strength(t))] = std::log(std::max(v.terms[0].strength, 1e-6));
    if (L.OwnAlpha(t) >= 0) x[static_cast<std::size_t>(L.OwnAlpha(t))] = Logit(std::clamp(v.terms[0].alpha, 0.02, 0.9));
    if (L.OwnBeta(t) >= 0) x[static_cast<std::size_t>(L.OwnBeta(t))] = Logit(std::clamp(v.terms[0].beta, 0.05, 0.98));
    const int s = L.Sigma(t, settings.conductivity);
    if (s >= 0) x[static_cast<std::size_t>(s)] = std::log(std::max(v.sigma, 1e-300));
  }

  const std::size_t n = p.residuals;
  // Takes p and L by reference and reads L.size at the call, so the same lambda serves again after
  // columns have been removed.
  const auto solve = [&](const std::vector<double>& start) {
    const LeastSquaresSolver solver(
        n, static_cast<std::size_t>(L.size),
        [&](std::span<const double> at, std::span<double> out) { return Evaluate(p, at, out, nullptr); },
        [&](std::span<const double> at, std::span<double> out, std::span<double> j) {
          return Evaluate(p, at, out, j.data());
        });
    return solver.Run(start, {1e-10, 1e-10, 1e-12, 300});
  };
  // Strictly more residuals than coordinates are needed, because n - size divides chi^2 below.
  // Removing columns later only widens the margin.
  if (n <= static_cast<std::size_t>(L.size)) {
    fit.failure = "more parameters than residuals";
    return fit;
  }
  SolverOutcome outcome = solve(x);
  if (outcome.status == SolverStatus::Failed) {
    fit.failure = outcome.failure;
    return fit;
  }
  // A conduction within one error of 0 is held there, as in one fit (the data show none), and the rest fitted again.
  {
    // Evaluated again at the solution, because the test below needs the derivatives there.
    std::vector<double> j(n * static_cast<std::size_t>(L.size)), r(n);
    Evaluate(p, outcome.x, r, j.data());
    std::vector<int> drop;
    for (std::size_t t = 0; t < L.sigma.size(); ++t) {
      const int c = L.sigma[t];
      if (c < 0) continue;
      // The error of ln sigma from its own column alone: the lower limit of the full one.
      const double length = Sum2(std::span<const double>(j).subspan(static_cast<std::size_t>(c) * n, n), 0, n);
      const double scale = Sum2(r, 0, n) / static_cast<double>(n - static_cast<std::size_t>(L.size));
      // The coordinate is ln sigma, so a variance above 1 means an error larger than sigma itself.
      // With scale 0.002 and length 0.001 it is 2, and the column is dropped. A column of zeros is
      // dropped as well.
      if (!(length > 0.0) || scale / length > 1.0) drop.push_back(c);
    }
    if (!drop.empty()) {
      std::vector<int> index(static_cast<std::size_t>(L.size));
      int kept = 0;
      for (int c = 0; c < L.size; ++c) {
        // New positions close the gaps in the old order: dropping column 3 of 5 gives 0, 1, 2, -1,
        // 3. Only sigma columns are dropped, so the law's columns stay consecutive.
        index[static_cast<std::size_t>(c)] = std::find(drop.begin(), drop.end(), c) == drop.end() ? kept++ : -1;
      }
      const auto move = [&](int& c) {
        // An index of -1 stays, and that of a dropped sigma becomes -1, which switches its
        // conduction off in Evaluate.
        if (c >= 0) c = index[static_cast<std::size_t>(c)];
      };
      move(L.alpha), move(L.beta), move(L.law);
      for (auto* v : {&L.epsInfinity, &L.strength, &L.ownAlpha, &L.ownBeta, &L.sigma}) {
        for (int& c : *v) move(c);
      }
      // The second solve starts from the first solution without the dropped coordinates.
      std::vector<double> start(static_cast<std::size_t>(kept));
      for (int c = 0; c < L.size; ++c) {
        if (index[static_cast<std::size_t>(c)] >= 0) {
          start[static_cast<std::size_t>(index[static_cast<std::size_t>(c)])] = outcome.x[static_cast<std::size_t>(c)];
        }
      }
      // Must come before the solve, which takes the number of coordinates from here.
      L.size = kept;
      outcome = solve(start);
      if (outcome.status == SolverStatus::Failed) {
        fit.failure = outcome.failure;
        return fit;
      }
    }
  }
  // Taken only now, as the removal above may have made the layout smaller.
  const std::size_t size = static_cast<std::size_t>(L.size);
  fit.ran = true;
  fit.iterations = outcome.iterations;
  x = outcome.x;
  std::vector<double> residual(n), jacobian(n * size);
  Evaluate(p, x, residual, jacobian.data());
  fit.parameters = L.size;
  fit.residuals = static_cast<int>(n);
  fit.chiSquare = Sum2(residual, 0, n);
  // The variance of one weighted residual, estimated from the fit itself; it turns the covariance
  // into errors.
  const double scale = fit.chiSquare / static_cast<double>(n - size);
  // EstimateCovariance takes the Jacobian row-major; each column scaled to unit
  // length first, so that only a real dependence, not the units, makes it singular.
  std::vector<double> rowMajor(n * size), unit(size, 1.0);
  for (std::size_t c = 0; c < size; ++c) {
    const double length = std::sqrt(Sum2(std::span<const double>(jacobian).subspan(c * n, n), 0, n));
    // A column of zeros keeps factor 1 instead of dividing by 0.
    unit[c] = length > 0.0 ? 1.0 / length : 1.0;
    for (std::size_t i = 0; i < n; ++i) rowMajor[i * size + c] = jacobian[c * n + i] * unit[c];
  }
  CovarianceEstimate covariance = EstimateCovariance(rowMajor, n, size, limits::kSingularRatio);
  for (std::size_t i = 0; i < size; ++i) {
    // Undoes the column scaling: entry (i, j) regains the factors of both its columns.
    for (std::size_t j = 0; j < size; ++j) covariance.covariance[i * size + j] *= unit[i] * unit[j];
  }
  fit.singularCovariance = covariance.singular;
  const auto var = [&](int i) {
    // A parameter without a column has no variance.
    return i < 0 ? 0.0
                 : covariance.covariance[static_cast<std::size_t>(i) * size + static_cast<std::size_t>(i)] * scale;
  };
  // Rounding can leave a variance slightly below 0, which the square root must not see.
  const auto sd = [&](int i) { return std::sqrt(std::max(var(i), 0.0)); };
  const auto cov = [&](int i, int j) {
    return covariance.covariance[static_cast<std::size_t>(i) * size + static_cast<std::size_t>(j)] * scale;
  };
  const auto shape = [&](int i, double ceiling) -> ValueWithError {
    const double v = Logistic(x[static_cast<std::size_t>(i)]) * ceiling;
    // The error of the coordinate times the slope of the logistic: a value of 0.5 under a ceiling
    // of 1 with an error of 0.2 in the coordinate gives 0.05.
    return {v, v * (1.0 - v / ceiling) * sd(i)};
  };
  if (L.sharedAlpha) fit.alpha = shape(L.alpha, limits::kAlphaCeiling);
  if (L.sharedBeta) fit.beta = shape(L.beta, 1.0);

  // The law, with errors of what is derived from its coordinates.
  const std::size_t l = static_cast<std::size_t>(L.law);
  if (settings.law == GlobalLaw::Arrhenius) {
    const double lnTau = x[l], slope = x[l + 1];
    // The coordinate is a logarithm, so its error is the relative error of the value.
    fit.tauInfinity = {std::exp(lnTau), std::exp(lnTau) * sd(L.law)};
    // The slope is Ea/R in kelvin: 10000 K gives about 83.1 kJ/mol.
    fit.energyKjPerMol = {slope * kGasConstant / 1000.0, sd(L.law + 1) * kGasConstant / 1000.0};
    fit.energyEv = {slope * kBoltzmannEv, sd(L.law + 1) * kBoltzmannEv};
  } else {
    const double b = std::exp(x[l + 1]), gap = std::exp(x[l + 2]);
    fit.tau0 = {std::exp(x[l]), std::exp(x[l]) * sd(L.law)};
    fit.b = {b, b * sd(L.law + 1)};
    // T0 moves by -gap per unit of its coordinate; the error needs only the size of that.
    fit.t0 = {p.tMin - gap, gap * sd(L.law + 2)};
    const double t0 = p.tMin - gap;
    // The gap has no upper limit, so T0 can come out at or below 0, where D = B / T0 has no use
    // and stays unset.
    if (t0 > 0.0) {
      // D = B / T0: d/db = D, d/dc = D gap / T0.
      const double d = b / t0, gb = d, gc = d * gap / t0;
      // B and T0 are fitted together and their errors are correlated, so the covariance term
      // belongs in the sum.
      const double v = gb * gb * var(L.law + 1) + gc * gc * var(L.law + 2) + 2 * gb * gc * cov(L.law + 1, L.law + 2);
      fit.strengthD = {d, std::sqrt(std::max(v, 0.0))};
    }
  }

  // Per temperature, and the verdict.
  bool undetermined = fit.singularCovariance, poor = false, atBound = false;
  std::vector<std::string> which;  // what the data do not determine
  if (fit.singularCovariance) which.push_back("the covariance is singular");
  // Hands the flag back so that callers can combine it with |=. Unlike ||, that evaluates the call
  // every time, so the names go on being collected after the first one.
  const auto note = [&](bool bad, const std::string& name) {
    if (bad) which.push_back(name);
    return bad;
  };
  // A shape lies between 0 and 1 and is judged by its absolute error, the other parameters by the
  // error relative to their value. An error that is not finite counts as undetermined.
  const auto check = [&](const ValueWithError& v, bool isShape) {
    if (!std::isfinite(v.error)) return true;
    return isShape ? v.error > limits::kUndeterminedShape
                   : v.error > limits::kUndeterminedFraction * std::fabs(v.value);
  };
  // Counts the rows of the temperatures already done; their residuals end at 2 * r.
  std::size_t r = 0;
  for (std::size_t t = 0; t < temperatures.size(); ++t) {
    GlobalTemperature g;
    g.kelvin = p.kelvin[t];
    double d[3];
    const double logTau = LogTau(p, x, g.kelvin, d);
    g.tau = std::exp(logTau);
    double v = 0.0;
    for (int a = 0; a < L.lawCount; ++a) {
      // The variance of ln tau at this temperature from the whole covariance of the law. Its
      // parameters are usually strongly correlated, so adding their separate variances would
      // misjudge the error.
      for (int b = 0; b < L.lawCount; ++b) v += d[a] * d[b] * cov(L.law + a, L.law + b);
    }
    g.tauError = g.tau * std::sqrt(std::max(v, 0.0));
    g.epsInfinity = {x[static_cast<std::size_t>(L.EpsInfinity(t))], sd(L.EpsInfinity(t))};
    const double strength = std::exp(x[static_cast<std::size_t>(L.Strength(t))]);
    g.strength = {strength, strength * sd(L.Strength(t))};
    // A shared shape is repeated at every temperature with the same error.
    if (L.hasAlpha) g.alpha = L.sharedAlpha ? *fit.alpha : shape(L.OwnAlpha(t), limits::kAlphaCeiling);
    g.beta = L.hasBeta ? (L.sharedBeta ? *fit.beta : shape(L.OwnBeta(t), 1.0)) : ValueWithError{1.0, 0.0};
    if (const int s = L.Sigma(t, true); s >= 0) {
      const double sigma = std::exp(x[static_cast<std::size_t>(s)]);
      g.sigma = {sigma, sigma * sd(s)};
    }
    const std::size_t rows = p.rows[t].size();
    // With 10 rows done and 5 in this temperature, these are residuals 20 to 29.
    g.chiSquare = Sum2(residual, 2 * r, 2 * (r + rows));
    // The unweighted rms over the measured spread, as one fit's misfit.
    double realMin = INFINITY, realMax = -INFINITY, lossMax = -INFINITY, lossMin = INFINITY, squares = 0.0;
    for (std::size_t i = 0; i < rows; ++i) {
      const Row& row = p.rows[t][i];
      realMin = std::min(realMin, row.measured.real()), realMax = std::max(realMax, row.measured.real());
      lossMin = std::min(lossMin, -row.measured.imag()), lossMax = std::max(lossMax, -row.measured.imag());
      // Dividing by the weight gives the deviation back in units of eps.
      const double a = residual[2 * (r + i)] / row.weight, b = residual[2 * (r + i) + 1] / row.weight;
      squares += a * a + b * b;
    }
    const double spread = std::max({realMax - realMin, lossMax - lossMin, 1e-300});
    // The mean runs over two values per row. One temperature above the limit is enough to make the
    // whole fit poor.
    g.misfit = std::sqrt(squares / static_cast<double>(2 * rows)) / spread;
    poor |= g.misfit > limits::kPoorFitFraction;
    const std::string at = " at " + std::to_string(static_cast<int>(std::lround(g.kelvin))) + " K";
    undetermined |= note(check(g.strength, false), "delta_eps" + at);
    undetermined |= note(check(g.epsInfinity, false), "eps_inf" + at);
    // Only shapes of the temperature's own are checked here; shared ones are checked once after
    // the loop, so they are not listed again for each temperature.
    if (L.OwnAlpha(t) >= 0) undetermined |= note(check(g.alpha, true), "alpha" + at);
    if (L.OwnBeta(t) >= 0) undetermined |= note(check(g.beta, true), "beta" + at);
    if (L.Sigma(t, true) >= 0) undetermined |= note(check(g.sigma, false), "sigma" + at);
    g.separateChiSquare = separateChi[t];
    g.separateVerdict = FitVerdictName(own[t].verdict);
    r += rows;
    fit.temperatures.push_back(g);
  }
  for (const std::optional<ValueWithError>& s : {fit.alpha, fit.beta}) {
    if (!s) continue;
    undetermined |= note(check(*s, true), &s == &fit.alpha ? "alpha" : "beta");
    atBound |= s->value < limits::kBoundDistance || s->value > 1.0 - limits::kBoundDistance;
  }
  if (settings.law == GlobalLaw::Arrhenius) {
    undetermined |= note(check(fit.energyKjPerMol, false), "Ea");
  } else {
    undetermined |= note(check(fit.b, false), "B");
    undetermined |= note(check(fit.t0, false), "T0");
  }
  const double count = static_cast<double>(n);
  // The lower BIC marks the better balance of misfit and parameters. Both values use the same
  // residual count and weights; with 100 residuals each parameter costs ln 100, about 4.6.
  fit.bic = count * std::log(fit.chiSquare / count) + L.size * std::log(count);
  fit.separateBic = count * std::log(fit.separateChiSquare / count) + fit.separateParameters * std::log(count);
  // The first condition that holds decides, from the gravest down. A solver that stopped for lack
  // of progress is judged by its result like a converged one.
  if (outcome.status != SolverStatus::Converged && outcome.status != SolverStatus::NoProgress) {
    fit.verdict = FitVerdict::DidNotConverge;
    fit.verdictReason = "the solver stopped at its limit of iterations";
  } else if (poor) {
    fit.verdict = FitVerdict::PoorFit;
    fit.verdictReason = "the model misses the data at some temperature (residuals above 3 % of the spread)";
  } else if (atBound) {
    fit.verdict = FitVerdict::AtBound;
    fit.verdictReason = "a shared shape parameter sits on an end of (0, 1)";
  } else if (undetermined) {
    fit.verdict = FitVerdict::Undetermined;
    fit.verdictReason = "the data do not determine ";
    // At most four names are written out: with six, four are followed by "and 2 more".
    for (std::size_t i = 0; i < which.size() && i < 4; ++i) fit.verdictReason += (i ? ", " : "") + which[i];
    if (which.size() > 4) fit.verdictReason += " and " + std::to_string(which.size() - 4) + " more";
  } else {
    fit.verdict = FitVerdict::Trustworthy;
    fit.verdictReason = "the model describes every temperature and the data determine every parameter";
  }
  return fit;
}

}  // namespace kvt
