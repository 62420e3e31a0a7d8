/*
 * Evaluates the model spectrum at every row, subtracts the measured values under the chosen
 * weighting and, when columns are asked for, fills the Jacobian of those residuals. Residuals
 * prepares what does not depend on the row once, then hands row ranges to EvaluateRows, directly
 * for small data and through ForEachRowBlock for large. EvaluateRows first computes a block's
 * residuals, keeping the intermediate values, from which Derivative then builds the columns. The
 * prepared values are only read while threads run, and each range writes to separate places in the
 * output.
 */
#include <algorithm>
#include <cmath>

#include "relaxation/fit_parallel.h"
#include "relaxation/fit_problem.h"
#include "relaxation/relaxation_terms.h"

namespace kvt::fit_engine {

namespace {

// What every row's evaluation shares.
struct Shared {
  std::vector<TermConstants> constants;
  std::vector<const TermKind*> kinds;
  bool conductivity = false, electrode = false;
  // halfTurn is j pi/2, the imaginary part of ln(j omega), needed for the derivative by the
  // electrode exponent.
  Complex electrodePhase, halfTurn;
};

// One block of rows: what the Jacobian's columns read of each row.
struct Block {
  // Rows are counted over the whole problem from first, while the arrays are indexed from 0 within
  // the block.
  std::size_t first = 0, count = 0;
  double logOmega[TermRows::kMost];
  double conductionUnit[TermRows::kMost], electrodeUnit[TermRows::kMost];
  Complex conduction[TermRows::kMost], polarisation[TermRows::kMost], factor[TermRows::kMost];
};

// The derivative of the model by one slot's value at row `j` of the block.
Complex Derivative(const Problem& problem, const SpectrumValues& v, const Shared& shared,
                   const std::vector<TermRows>& terms, const Block& block, const ParameterSlot& slot, std::size_t j) {
  // The result is the derivative of eps* itself, before weighting; the caller multiplies it by the
  // row's factor.
  const Row& row = problem.rows[block.first + j];
  const auto at = [j](const TermRows::Part& part) { return Complex(part.re[j], part.im[j]); };
  const TermRows* term = slot.term >= 0 ? &terms[static_cast<std::size_t>(slot.term)] : nullptr;
  switch (slot.kind) {
    case ParameterKind::EpsInfinity:
      // With eps_s held, delta_eps = eps_s - eps_inf follows eps_inf.
      return problem.heldStatic ? 1.0 - at(terms[0].byStrength) : Complex(1.0);
    case ParameterKind::Strength: return at(term->byStrength);
    case ParameterKind::Tau: return at(term->byTau);
    case ParameterKind::Alpha: return at(term->byAlpha);
    case ParameterKind::Beta: return at(term->byBeta);
    case ParameterKind::Sigma:
      // With sigma at 0 the residual pass skips conduction and leaves its unit at 0, yet the slope
      // there is not 0, so the unit is computed here. The electrode amplitude is treated likewise.
      return Complex(
          0.0, -(shared.conductivity ? block.conductionUnit[j] : std::exp(-v.sigmaExponent * row.logConductivityUnit)));
    case ParameterKind::SigmaExponent: return -row.logConductivityUnit * block.conduction[j];
    case ParameterKind::ElectrodeAmplitude:
      return (shared.electrode ? block.electrodeUnit[j] : std::exp(-v.electrodeExponent * row.logOmega)) *
             shared.electrodePhase;
    // The term is A exp(-lambda (ln omega + j pi/2)), so its derivative by lambda is the term
    // times minus that bracket.
    case ParameterKind::ElectrodeExponent: return -(row.logOmega + shared.halfTurn) * block.polarisation[j];
  }
  return 0.0;
}

// Rows [first, last): each writes only its own residuals and Jacobian
// entries. The terms are evaluated TermRows::kMost rows at a time, and the
// Jacobian filled column by column for each such block.
bool EvaluateRows(const Problem& problem, const SpectrumValues& v, const Shared& shared, std::size_t first,
                  std::size_t last, std::span<double> out, const std::vector<std::size_t>* columns, double* jacobian) {
  const std::size_t n = Count(problem), terms = v.terms.size();
  // Kept per thread so that repeated evaluations reuse the storage; each block overwrites what it
  // reads.
  thread_local std::vector<TermRows> termRows;
  thread_local Block block;
  termRows.resize(terms);
  const auto& constants = shared.constants;
  const auto& kinds = shared.kinds;
  const bool conductivity = shared.conductivity, electrode = shared.electrode;
  for (block.first = first; block.first < last; block.first += TermRows::kMost) {
    block.count = std::min(TermRows::kMost, last - block.first);
    for (std::size_t j = 0; j < block.count; ++j) block.logOmega[j] = problem.rows[block.first + j].logOmega;
    for (std::size_t k = 0; k < terms; ++k) {
      kinds[k]->evaluateRows(v.terms[k], constants[k], std::span<const double>(block.logOmega, block.count),
                             columns != nullptr, termRows[k]);
    }
    for (std::size_t j = 0; j < block.count; ++j) {
      const std::size_t i = block.first + j;
      const Row& row = problem.rows[i];
      Complex eps = v.epsInfinity;
      for (std::size_t k = 0; k < terms; ++k) eps += Complex(termRows[k].value.re[j], termRows[k].value.im[j]);
      double conductionUnit = 0.0, electrodeUnit = 0.0;
      Complex conduction = 0.0, polarisation = 0.0;
      if (conductivity) {
        // At exponent 1 the unit is the row's stored 1 / (eps0 omega), which saves an exponential
        // per row.
        conductionUnit =
            v.sigmaExponent == 1.0 ? row.conductionUnit : std::exp(-v.sigmaExponent * row.logConductivityUnit);
        conduction = Complex(0.0, -v.sigma * conductionUnit);
      }
      if (electrode) {
        electrodeUnit = std::exp(-v.electrodeExponent * row.logOmega);
        polarisation = v.electrodeAmplitude * electrodeUnit * shared.electrodePhase;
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
          // The chain rule for c / eps: its derivative by eps is -c / eps^2, which turns the
          // model's derivative into the residual's.
          factor = -problem.modulusScale * inverse * inverse;
          break;
        }
      }
      // eps' - j eps'': the residual of eps'' is minus the imaginary part.
      out[2 * i] = residual.real();
      // For a model value 5 - 2j and measured eps' = 4, eps'' = 1.5, the unweighted residual is 1
      // - 0.5j, stored as 1 and 0.5, the latter being 2 - 1.5.
      out[2 * i + 1] = -residual.imag();
      // Stops at the first value that is not finite, leaving the rest of the output unwritten, so
      // the results are usable only after true. The Jacobian entries are not checked.
      if (!std::isfinite(out[2 * i]) || !std::isfinite(out[2 * i + 1])) return false;
      block.conductionUnit[j] = conductionUnit;
      block.electrodeUnit[j] = electrodeUnit;
      block.conduction[j] = conduction;
      block.polarisation[j] = polarisation;
      block.factor[j] = factor;
    }
    if (!columns) continue;
    for (std::size_t c = 0; c < columns->size(); ++c) {
      const ParameterSlot& slot = problem.slots[(*columns)[c]];
      // The stride n spans all rows, not this range: with 100 rows n is 200, and row 8 of column 2
      // lands at 416 and 417.
      double* column = jacobian + c * n + 2 * block.first;
      for (std::size_t j = 0; j < block.count; ++j) {
        const Complex d = Derivative(problem, v, shared, termRows, block, slot, j) * block.factor[j];
        column[2 * j] = d.real();
        column[2 * j + 1] = -d.imag();
      }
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
  // Chars rather than vector<bool>, whose packed bits would make threads writing neighbouring
  // flags race.
  std::vector<char> defined(kRowBlocks, 0);
  ForEachRowBlock(rows, [&](std::size_t block, std::size_t first, std::size_t last) {
    defined[block] = EvaluateRows(problem, v, shared, first, last, out, columns, jacobian) ? 1 : 0;
  });
  return std::all_of(defined.begin(), defined.end(), [](char d) { return d != 0; });
}

// Adds in index order on one thread, so the sum does not depend on the number of cores; empty
// input gives 0.
double SumOfSquares(std::span<const double> r) {
  double sum = 0.0;
  for (double x : r) sum += x * x;
  return sum;
}

}  // namespace kvt::fit_engine
