// A Kramers-Kronig check of eps' against eps''.
//
// 1. The conduction sigma / (eps0 omega) (and, when asked for, an electrode
//    term A (j omega)^-lambda) is fitted with one HN term and subtracted from
//    the rows: neither obeys the relations within the window.
// 2. The noise of each part is estimated row by row from the residuals of a
//    smooth fit (a quadratic in ln f over 7 neighbouring rows), as the median
//    of those residuals over 15 rows, so that a few outliers or a jump do not
//    raise it; never below the quantisation of the values (q / sqrt 12).
// 3. The remaining eps'' is expanded in Debye terms of strengths >= 0 at
//    relaxation times five a decade, from a decade beyond the highest
//    frequency to a decade beyond the lowest (the extrapolation beyond the
//    window), with a dc term >= 0 for what the conduction's fit left,
//    each row weighted by its noise; the eps' the expansion implies, plus a
//    constant (the median difference), is compared with the remaining eps'.
// 4. Each row's difference over its noise (both parts', and a thousandth of
//    the spread of eps' for the expansion's own accuracy) is z. The answer:
//    consistent when no three neighbouring rows lie beyond 3 on one side and
//    no row beyond 8; inconsistent, naming the frequency ranges that do,
//    when any such range lies inside the window; inconclusive when they all
//    touch an end of the window (a relaxation or electrode rise beyond it
//    does that by itself) or when the expansion moves eps' by less than four
//    times the noise (nothing to test).
// Fewer than 10 rows a decade or less than two decades: no check (`ran` false).
#pragma once

#include <span>
#include <string>
#include <vector>

#include "model/material.h"

namespace kvt {

enum class KramersKronigAnswer { Consistent, Inconsistent, Inconclusive };
const char* KramersKronigAnswerName(KramersKronigAnswer answer);  // "consistent", ...

struct KramersKronigRow {
  double f = 0.0;
  double epsReal = 0.0;    // measured, less the electrode term
  double predicted = 0.0;  // from eps''
  double noise = 0.0;      // of the difference (both parts, quantisation included)
  double z = 0.0;          // (epsReal - predicted) / noise
  bool breaks = false;     // within a range that breaks the relations
};

// Neighbouring rows beyond the limit on the same side.
struct KramersKronigRange {
  double fLow = 0.0, fHigh = 0.0;
  int rows = 0;
  double largestZ = 0.0;  // signed
  bool atEdge = false;    // holds the lowest or the highest row
};

struct KramersKronigSettings {
  bool electrode = false;  // fit an electrode term and subtract it too
};

struct KramersKronigCheck {
  bool ran = false;
  std::string failure;  // why not: too few rows a decade, a value that is not a number
  KramersKronigAnswer answer = KramersKronigAnswer::Inconclusive;
  std::string reason;                  // the answer in words
  std::vector<KramersKronigRow> rows;  // sorted by f
  std::vector<KramersKronigRange> ranges;
  double rowsPerDecade = 0.0;
  double epsInfinity = 0.0;  // the constant the expansion needs (the median difference)
  double sigma = 0.0;        // S/m, the conduction subtracted
  bool electrodeSubtracted = false;
  double electrodeAmplitude = 0.0, electrodeExponent = 0.0;
  double quantumReal = 0.0, quantumImag = 0.0;  // the step of the values as written; 0 when none
  double noiseReal = 0.0, noiseImag = 0.0;      // median over the rows
  double tauLow = 0.0, tauHigh = 0.0;           // s: the expansion's relaxation times (beyond the window)
  double rmsZ = 0.0;
  double rmsMisfit = 0.0;  // rms of eps' - predicted over the spread of eps'
  int broken = 0;          // rows in ranges that break the relations
};

inline constexpr double kKramersKronigRowsPerDecade = 10.0;

KramersKronigCheck CheckKramersKronig(std::span<const MeasurementPoint> rows,
                                      const KramersKronigSettings& settings = {});

}  // namespace kvt
