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

struct TermKind {
  TermShape shape;
  const char* name;  // as --model names it: "hn"
  bool hasAlpha, hasBeta;
  void (*prepare)(const TermValues& term, TermConstants& constants);
  // At ln omega; the derivatives only when asked for.
  void (*evaluate)(const TermValues& term, const TermConstants& constants, double logOmega, bool derivatives,
                   TermPoint& point);
};

// Every kind, in the order --model lists them.
std::span<const TermKind> TermKinds();
const TermKind& KindOf(TermShape shape);

}  // namespace kvt
