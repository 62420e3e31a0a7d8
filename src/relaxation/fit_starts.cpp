#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <numeric>

#include "relaxation/fit_problem.h"
#include "relaxation/loss_derivative.h"

namespace kvt::fit_engine {

// Values moved strictly inside their ranges.
void MoveInside(const Problem& problem, SpectrumValues& v) {
  v.epsInfinity = std::max(v.epsInfinity, kEpsInfinityFloor + 0.01);
  const double tauLow = std::exp(problem.logTauMin) * 10.0, tauHigh = std::exp(problem.logTauMax) / 10.0;
  const double amplitudeFloor = 1e-3 * problem.smallest;
  for (TermValues& t : v.terms) {
    if (!(t.strength > amplitudeFloor)) t.strength = amplitudeFloor;
    t.tau = std::clamp(t.tau, tauLow, tauHigh);
    t.alpha = std::clamp(t.alpha, 0.0, 0.9);
    t.beta = std::clamp(t.beta, 0.05, 1.0);
  }
  v.sigmaExponent = std::clamp(v.sigmaExponent, 0.05, 1.0);
  v.electrodeExponent = std::clamp(v.electrodeExponent, 0.05, 0.98);
  // Amplitudes a thousandth of what is measured at the lowest frequency, at least.
  const Row& low = problem.rows.front();
  v.sigma = std::max(v.sigma, 1e-3 * std::fabs(low.epsImag) * std::exp(v.sigmaExponent * low.logConductivityUnit));
  v.electrodeAmplitude =
      std::max(v.electrodeAmplitude, 1e-3 * std::fabs(low.epsReal) * std::exp(v.electrodeExponent * low.logOmega));
  ApplyHeld(problem, v);
}

SpectrumValues ShapeDefaults(const SpectrumModel& model, SpectrumValues v) {
  for (std::size_t k = 0; k < model.terms.size(); ++k) {
    v.terms[k].alpha = HasAlpha(model.terms[k]) ? 0.1 : 0.0;
    v.terms[k].beta = HasBeta(model.terms[k]) ? 0.8 : 1.0;
  }
  return v;
}

// The strength a term at tau would need for the fall of eps' over the decade
// around its frequency; a tenth of the smallest |eps*| when eps' does not fall there.
double LocalStrength(const Problem& problem, double tau) {
  const double f = 1.0 / (2.0 * kPi * tau);
  const double fall = NearestRow(problem, f / 3.0).epsReal - NearestRow(problem, f * 3.0).epsReal;
  return fall > 0.0 ? 1.5 * fall : 0.1 * problem.smallest;
}

// From the data: tau at the peaks of the conduction-free loss, each
// strength from the peak's height, eps_inf from the highest frequency, sigma
// from the loss at the lowest frequency that the terms leave, A from eps'
// there likewise.
SpectrumValues DataStart(const Problem& problem) {
  const SpectrumModel& model = problem.model;
  SpectrumValues v = ShapeDefaults(model, EmptyValues(model));
  std::vector<MeasurementPoint> points;
  for (const Row& row : problem.rows) points.push_back({row.f, row.epsReal, row.epsImag});
  const std::vector<double> derivative = ConductionFreeLoss(points, kStartBaselineDecades);
  std::vector<LossPeak> peaks = FindLossPeaks(points, derivative);
  if (peaks.empty()) {
    std::vector<double> loss;
    for (const Row& row : problem.rows) loss.push_back(row.epsImag);
    peaks = FindLossPeaks(points, loss);
  }
  if (peaks.size() > model.terms.size()) peaks.resize(model.terms.size());
  std::vector<double> taus;
  std::vector<double> strengths;
  for (const LossPeak& peak : peaks) {
    taus.push_back(1.0 / (2.0 * kPi * peak.f));
    strengths.push_back(1.3 * peak.height);
  }
  const double logLow = std::log(1.0 / (2.0 * kPi * problem.fMax)),
               logHigh = std::log(1.0 / (2.0 * kPi * problem.fMin));
  // Terms without a peak of their own: a decade, then two, either side of
  // the highest peak (relaxations that overlap it), or spread over the window.
  const std::size_t missing = model.terms.size() - taus.size();
  const bool anyPeak = !taus.empty();
  const double anchor = anyPeak ? std::log(taus.front()) : 0.0;
  for (std::size_t j = 0; j < missing; ++j) {
    double logTau = 0.0;
    if (anyPeak) {
      const double decades = static_cast<double>(j / 2 + 1) * (j % 2 == 0 ? 1.0 : -1.0);
      logTau = std::clamp(anchor + decades * std::log(10.0), logLow, logHigh);
    } else {
      logTau = logLow + (logHigh - logLow) * static_cast<double>(j + 1) / static_cast<double>(missing + 1);
    }
    taus.push_back(std::exp(logTau));
    strengths.push_back(LocalStrength(problem, taus.back()));
  }
  // The terms in the order of their tau.
  std::vector<std::size_t> order(taus.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return taus[a] < taus[b]; });
  for (std::size_t k = 0; k < model.terms.size(); ++k) {
    v.terms[k].tau = taus[order[k]];
    v.terms[k].strength = strengths[order[k]];
  }
  MoveInside(problem, v);
  const Row& high = problem.rows.back();
  const Row& low = problem.rows.front();
  double highTail = 0.0;
  Complex lowTerms = 0.0;
  for (const TermValues& t : v.terms) {
    const TermShape shape = model.terms[static_cast<std::size_t>(&t - v.terms.data())];
    highTail += TermPermittivity(shape, t, high.omega).real();
    lowTerms += TermPermittivity(shape, t, low.omega);
  }
  v.epsInfinity = high.epsReal - highTail;
  lowTerms += v.epsInfinity;
  if (model.conductivity) {
    v.sigmaExponent = 1.0;
    if (model.conductivityExponentFree && problem.rows.size() >= 2) {
      const Row& next = problem.rows[1];
      if (low.epsImag > 0.0 && next.epsImag > 0.0) {
        v.sigmaExponent = std::clamp(-std::log(next.epsImag / low.epsImag) / (next.logOmega - low.logOmega), 0.3, 0.95);
      }
    }
    const double excess = low.epsImag + lowTerms.imag();
    v.sigma = std::max(excess, 0.0) * std::exp(v.sigmaExponent * low.logConductivityUnit);
  }
  if (model.electrode) {
    v.electrodeExponent = 0.5;
    const double excess = low.epsReal - lowTerms.real();
    v.electrodeAmplitude = std::max(excess, 0.0) * std::exp(0.5 * low.logOmega) / std::cos(kPi / 4.0);
  }
  MoveInside(problem, v);
  return v;
}

// The radical inverse of `index` in base `prime`: a Halton coordinate in (0, 1).
double Halton(int index, int prime) {
  double result = 0.0, fraction = 1.0;
  for (int i = index; i > 0; i /= prime) {
    fraction /= prime;
    result += fraction * (i % prime);
  }
  return result;
}

constexpr int kPrimes[] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53, 59, 61, 67, 71, 73, 79, 83, 89};

// Start `index` (>= 1) of the multistart: the data's start spread over the
// ranges by a Halton sequence, the same every time.
SpectrumValues SpreadStart(const Problem& problem, const SpectrumValues& data, int index) {
  SpectrumValues v = data;
  const double logLow = std::log(1.0 / (2.0 * kPi * problem.fMax)),
               logHigh = std::log(1.0 / (2.0 * kPi * problem.fMin));
  for (std::size_t s = 0; s < problem.slots.size(); ++s) {
    const double h = Halton(index, kPrimes[s % std::size(kPrimes)]);
    const ParameterSlot& slot = problem.slots[s];
    double& value = ValueOf(v, slot);
    switch (slot.kind) {
      case ParameterKind::EpsInfinity: value = kEpsInfinityFloor + (value - kEpsInfinityFloor) * (0.5 + h); break;
      case ParameterKind::Strength: break;  // with its tau, below
      case ParameterKind::Tau:
        value = std::exp(logLow + (logHigh - logLow) * h);
        v.terms[static_cast<std::size_t>(slot.term)].strength =
            LocalStrength(problem, value) * std::pow(10.0, Halton(index, kPrimes[(s + 7) % std::size(kPrimes)]) - 0.5);
        break;
      case ParameterKind::Alpha: value = 0.02 + 0.6 * h; break;
      case ParameterKind::Beta: value = 0.3 + 0.69 * h; break;
      case ParameterKind::SigmaExponent: value = 0.4 + 0.58 * h; break;
      case ParameterKind::ElectrodeExponent: value = 0.2 + 0.75 * h; break;
      case ParameterKind::Sigma:
      case ParameterKind::ElectrodeAmplitude: value *= std::pow(10.0, 4.0 * h - 2.0); break;
    }
  }
  MoveInside(problem, v);
  return v;
}

// The amplitudes (eps_inf, each delta_eps, sigma, A) enter the model
// linearly: for the shapes of a start, the best of them by linear least
// squares on eps* (relatively weighted but for Weighting::None), when they
// all come out positive. A start so placed needs far fewer steps.
void FitAmplitudes(const Problem& problem, SpectrumValues& v) {
  const std::size_t terms = v.terms.size();
  const std::size_t columns = 1 + terms + (problem.model.conductivity ? 1 : 0) + (problem.model.electrode ? 1 : 0);
  const auto n = static_cast<Eigen::Index>(Count(problem));
  Eigen::MatrixXd design(n, static_cast<Eigen::Index>(columns));
  Eigen::VectorXd measured(n);
  const Complex electrodePhase = std::polar(1.0, -v.electrodeExponent * kPi / 2.0);
  for (std::size_t i = 0; i < problem.rows.size(); ++i) {
    const Row& row = problem.rows[i];
    const double w = problem.weighting == Weighting::None ? 1.0 : row.weight;
    std::vector<Complex> unit{1.0};
    for (std::size_t k = 0; k < terms; ++k) {
      const TermValues& t = v.terms[k];
      unit.push_back(TermPermittivity(problem.model.terms[k], {1.0, t.tau, t.alpha, t.beta}, row.omega));
    }
    if (problem.model.conductivity) unit.push_back(Complex(0.0, -std::exp(-v.sigmaExponent * row.logConductivityUnit)));
    if (problem.model.electrode) unit.push_back(std::exp(-v.electrodeExponent * row.logOmega) * electrodePhase);
    const auto r = static_cast<Eigen::Index>(2 * i);
    for (std::size_t c = 0; c < columns; ++c) {
      design(r, static_cast<Eigen::Index>(c)) = w * unit[c].real();
      design(r + 1, static_cast<Eigen::Index>(c)) = -w * unit[c].imag();
    }
    measured[r] = w * row.epsReal;
    measured[r + 1] = w * row.epsImag;
  }
  // Columns of unit size, so that the solution does not depend on their scale.
  const Eigen::VectorXd norms = design.colwise().norm().transpose().cwiseMax(1e-300);
  const Eigen::MatrixXd scaled = design * norms.cwiseInverse().asDiagonal();
  const Eigen::VectorXd solution = scaled.colPivHouseholderQr().solve(measured).cwiseQuotient(norms);
  // A negative amplitude means the shapes of the start do not suit the data: the start stays as it is.
  if (!solution.allFinite() || (solution.tail(solution.size() - 1).array() <= 0.0).any()) return;
  Eigen::Index c = 0;
  v.epsInfinity = solution[c++];
  for (TermValues& t : v.terms) t.strength = solution[c++];
  if (problem.model.conductivity) v.sigma = solution[c++];
  if (problem.model.electrode) v.electrodeAmplitude = solution[c++];
  MoveInside(problem, v);
}

}  // namespace kvt::fit_engine
