// The kinds of relaxation term a fit may sum, one table: each kind's name,
// its shape parameters and its permittivity with the derivatives by its
// parameters at one frequency (the analytic Jacobian of the fit).
//
// A new kind is one new file with its two functions (prepare, evaluate) and
// one row in the table of relaxation_terms.cpp, with its TermShape.
#pragma once

#include <complex>
#include <span>

#include "relaxation/spectrum_model.h"

namespace kvt {

// What the evaluations of one term at many frequencies share, worked out once.
struct TermConstants {
  double value[12] = {};
};

// eps* of a term at one frequency and its derivatives by delta_eps, tau,
// alpha and beta (those of a kind without the parameter are 0).
struct TermPoint {
  std::complex<double> value, byStrength, byTau, byAlpha, byBeta;
};

// The same for up to kMost rows at once, each part's real and imaginary
// values in their own arrays (the layout vector lanes read and write).
struct TermRows {
  static constexpr std::size_t kMost = 64;
  struct Part {
    double re[kMost], im[kMost];
  };
  Part value, byStrength, byTau, byAlpha, byBeta;

  TermPoint At(std::size_t row) const {
    const auto of = [row](const Part& part) { return std::complex<double>(part.re[row], part.im[row]); };
    return {of(value), of(byStrength), of(byTau), of(byAlpha), of(byBeta)};
  }

  void Put(std::size_t row, const TermPoint& point, bool derivatives) {
    const auto put = [row](Part& part, std::complex<double> z) {
      part.re[row] = z.real();
      part.im[row] = z.imag();
    };
    put(value, point.value);
    if (!derivatives) return;
    put(byStrength, point.byStrength);
    put(byTau, point.byTau);
    put(byAlpha, point.byAlpha);
    put(byBeta, point.byBeta);
  }
};

// Many rows one at a time, for a kind without a many-row evaluation of its own.
template <auto Evaluate>
void EvaluateEachRow(const TermValues& term, const TermConstants& constants, std::span<const double> logOmega,
                     bool derivatives, TermRows& rows) {
  TermPoint point;
  for (std::size_t i = 0; i < logOmega.size(); ++i) {
    Evaluate(term, constants, logOmega[i], derivatives, point);
    rows.Put(i, point, derivatives);
  }
}

struct TermKind {
  TermShape shape;
  const char* name;  // as --model names it: "hn"
  bool hasAlpha, hasBeta;
  void (*prepare)(const TermValues& term, TermConstants& constants);
  // At ln omega; the derivatives only when asked for.
  void (*evaluate)(const TermValues& term, const TermConstants& constants, double logOmega, bool derivatives,
                   TermPoint& point);
  // The same at each of logOmega (at most TermRows::kMost of them).
  void (*evaluateRows)(const TermValues& term, const TermConstants& constants, std::span<const double> logOmega,
                       bool derivatives, TermRows& rows);
};

// Every kind, in the order --model lists them.
std::span<const TermKind> TermKinds();
const TermKind& KindOf(TermShape shape);

}  // namespace kvt
