#include <algorithm>
#include <cmath>

#include "relaxation/fit_parallel.h"
#include "relaxation/fit_problem.h"
#include "relaxation/relaxation_terms.h"

namespace kvt::fit_engine {

namespace {

constexpr std::size_t kChunks = 16;

// What every row's evaluation shares.
struct Shared {
  std::vector<TermConstants> constants;
  std::vector<const TermKind*> kinds;
  bool conductivity = false, electrode = false;
  Complex electrodePhase, halfTurn;
};

// Rows [first, last): each writes only its own residuals and Jacobian
// entries. The terms are evaluated TermRows::kMost rows at a time.
bool EvaluateRows(const Problem& problem, const SpectrumValues& v, const Shared& shared, std::size_t first,
                  std::size_t last, std::span<double> out, const std::vector<std::size_t>* columns, double* jacobian) {
  const std::size_t n = Count(problem), terms = v.terms.size();
  thread_local std::vector<TermPoint> points;
  thread_local std::vector<TermRows> blocks;
  thread_local std::vector<Complex> derivative;
  points.resize(terms);
  blocks.resize(terms);
  derivative.resize(problem.slots.size());
  const auto& constants = shared.constants;
  const auto& kinds = shared.kinds;
  const bool conductivity = shared.conductivity, electrode = shared.electrode;
  const Complex electrodePhase = shared.electrodePhase, halfTurn = shared.halfTurn;
  double logOmega[TermRows::kMost];
  for (std::size_t i = first; i < last; ++i) {
    const Row& row = problem.rows[i];
    const std::size_t inBlock = (i - first) % TermRows::kMost;
    if (inBlock == 0) {
      const std::size_t count = std::min(TermRows::kMost, last - i);
      for (std::size_t j = 0; j < count; ++j) logOmega[j] = problem.rows[i + j].logOmega;
      for (std::size_t k = 0; k < terms; ++k) {
        kinds[k]->evaluateRows(v.terms[k], constants[k], std::span<const double>(logOmega, count), columns != nullptr,
                               blocks[k]);
      }
    }
    Complex eps = v.epsInfinity;
    for (std::size_t k = 0; k < terms; ++k) {
      if (columns) {
        points[k] = blocks[k].At(inBlock);
      } else {
        points[k].value = Complex(blocks[k].value.re[inBlock], blocks[k].value.im[inBlock]);
      }
      eps += points[k].value;
    }
    double conductionUnit = 0.0, electrodeUnit = 0.0;
    Complex conduction = 0.0, polarisation = 0.0;
    if (conductivity) {
      conductionUnit =
          v.sigmaExponent == 1.0 ? row.conductionUnit : std::exp(-v.sigmaExponent * row.logConductivityUnit);
      conduction = Complex(0.0, -v.sigma * conductionUnit);
    }
    if (electrode) {
      electrodeUnit = std::exp(-v.electrodeExponent * row.logOmega);
      polarisation = v.electrodeAmplitude * electrodeUnit * electrodePhase;
    }
    eps += conduction + polarisation;

    Complex residual, factor = 1.0;
    switch (problem.weighting) {
      case Weighting::None: residual = eps - Complex(row.epsReal, -row.epsImag); break;
      case Weighting::Relative:
        residual = row.weight * (eps - Complex(row.epsReal, -row.epsImag));
        factor = row.weight;
        break;
      case Weighting::Modulus: {
        const Complex inverse = 1.0 / eps;
        residual = problem.modulusScale * inverse - row.modulus;
        factor = -problem.modulusScale * inverse * inverse;
        break;
      }
    }
    // eps' - j eps'': the residual of eps'' is minus the imaginary part.
    out[2 * i] = residual.real();
    out[2 * i + 1] = -residual.imag();
    if (!std::isfinite(out[2 * i]) || !std::isfinite(out[2 * i + 1])) return false;
    if (!columns) continue;

    for (std::size_t s = 0; s < problem.slots.size(); ++s) {
      const ParameterSlot& slot = problem.slots[s];
      // A model without terms (the conduction alone) has no point to read.
      static const TermPoint kNoTerm{};
      const TermPoint& p = slot.term >= 0 ? points[static_cast<std::size_t>(slot.term)] : kNoTerm;
      Complex d = 0.0;
      switch (slot.kind) {
        case ParameterKind::EpsInfinity:
          // With eps_s held, delta_eps = eps_s - eps_inf follows eps_inf.
          d = problem.heldStatic ? 1.0 - points[0].byStrength : Complex(1.0);
          break;
        case ParameterKind::Strength: d = p.byStrength; break;
        case ParameterKind::Tau: d = p.byTau; break;
        case ParameterKind::Alpha: d = p.byAlpha; break;
        case ParameterKind::Beta: d = p.byBeta; break;
        case ParameterKind::Sigma:
          d = Complex(0.0, -(conductivity ? conductionUnit : std::exp(-v.sigmaExponent * row.logConductivityUnit)));
          break;
        case ParameterKind::SigmaExponent: d = -row.logConductivityUnit * conduction; break;
        case ParameterKind::ElectrodeAmplitude:
          d = (electrode ? electrodeUnit : std::exp(-v.electrodeExponent * row.logOmega)) * electrodePhase;
          break;
        case ParameterKind::ElectrodeExponent: d = -(row.logOmega + halfTurn) * polarisation; break;
      }
      derivative[s] = d * factor;
    }
    for (std::size_t c = 0; c < columns->size(); ++c) {
      const Complex d = derivative[(*columns)[c]];
      jacobian[c * n + 2 * i] = d.real();
      jacobian[c * n + 2 * i + 1] = -d.imag();
    }
  }
  return true;
}

}  // namespace

bool Residuals(const Problem& problem, const SpectrumValues& v, std::span<double> out,
               const std::vector<std::size_t>* columns, double* jacobian) {
  const std::size_t terms = v.terms.size(), rows = problem.rows.size();
  Shared shared;
  shared.constants.resize(terms);
  shared.kinds.resize(terms);
  for (std::size_t k = 0; k < terms; ++k) {
    shared.kinds[k] = &KindOf(problem.model.terms[k]);
    shared.kinds[k]->prepare(v.terms[k], shared.constants[k]);
  }
  shared.conductivity = problem.model.conductivity && v.sigma > 0.0;
  shared.electrode = problem.model.electrode && v.electrodeAmplitude > 0.0;
  shared.electrodePhase = std::polar(1.0, -v.electrodeExponent * kPi / 2.0);  // j^(-lambda)
  shared.halfTurn = Complex(0.0, kPi / 2.0);
  if (rows < kParallelRows) return EvaluateRows(problem, v, shared, 0, rows, out, columns, jacobian);
  std::vector<char> defined(kChunks, 0);
  ForEachIndex(kChunks, rows, [&](std::size_t chunk) {
    const std::size_t first = rows * chunk / kChunks, last = rows * (chunk + 1) / kChunks;
    defined[chunk] = EvaluateRows(problem, v, shared, first, last, out, columns, jacobian) ? 1 : 0;
  });
  return std::all_of(defined.begin(), defined.end(), [](char d) { return d != 0; });
}

double SumOfSquares(std::span<const double> r) {
  double sum = 0.0;
  for (double x : r) sum += x * x;
  return sum;
}

}  // namespace kvt::fit_engine
