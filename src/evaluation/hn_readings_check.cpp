/*
 * Finds the first reason why a reading cannot be evaluated. Exact tests of the inputs come first;
 * then the graphical method and the model curve are actually computed and their results checked
 * for finite numbers.
 */
#include "evaluation/hn_readings_check.h"

#include <cmath>

#include "evaluation/hn_alpha_beta.h"
#include "evaluation/hn_model.h"

namespace kvt {

namespace {

bool AllFinite(const ReadingGeometry& g) {
  return std::isfinite(g.phi) && std::isfinite(g.rho) && std::isfinite(g.target);
}

bool AllFinite(const ModelCurve& curve) {
  for (const ModelPoint& point : curve) {
    if (!std::isfinite(point.epsReal) || !std::isfinite(point.epsImag)) return false;
  }
  return true;
}

}  // namespace

ReadingsProblem FindReadingsProblem(const MaterialPoints& rows, double epsReal1, double epsImag1,
                                    double epsStatic, double epsInfinity, double tau, double pi) {
  // The combined case must precede its two halves, or one of them would answer for it.
  if (epsReal1 == epsInfinity && epsImag1 == 0.0) return ReadingsProblem::PointAtEpsInfinity;
  if (epsReal1 == epsInfinity) return ReadingsProblem::RealAtEpsInfinity;
  if (epsImag1 == 0.0) return ReadingsProblem::ZeroLoss;
  // The negated form also catches a NaN limit.
  if (!(epsStatic > epsInfinity)) return ReadingsProblem::LimitsNotOrdered;
  // A tau of exactly 0 passes here and goes on to the computed checks.
  if (tau < 0.0) return ReadingsProblem::NegativeTau;
  for (const MeasurementPoint& row : rows) {
    if (row.f < 0.0) return ReadingsProblem::NegativeFrequency;
  }

  // Overflowing squares or non-numbers in the inputs end up here.
  if (!AllFinite(AnalyseReading(epsReal1, epsImag1, epsStatic, epsInfinity))) {
    return ReadingsProblem::NonFiniteResult;
  }
  // Alpha and beta are checked before the curve, which is computed from them.
  const HnParameters hn = SolveAlphaBeta(epsReal1, epsImag1, epsStatic, epsInfinity);
  if (!std::isfinite(hn.alpha) || !std::isfinite(hn.beta)) return ReadingsProblem::NonFiniteResult;
  if (!AllFinite(ComputeModelCurve(rows, epsStatic, epsInfinity, tau, hn.alpha, hn.beta, pi))) {
    return ReadingsProblem::NonFiniteResult;
  }
  return ReadingsProblem::None;
}

}  // namespace kvt
