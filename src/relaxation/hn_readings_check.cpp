/*
 * Decides whether three readings can be evaluated against a set of rows and names the first
 * obstacle found. CheckReadings derives limits and bounds from the rows, applies the range rules,
 * and only then calls FindReadingsProblem. That function tests the material, then the readings,
 * and finally runs the real computations to see whether the numbers stay finite. The order of the
 * tests decides which problem is reported when several apply.
 */
#include "relaxation/hn_readings_check.h"

#include <cmath>

#include "relaxation/hn_alpha_beta.h"
#include "relaxation/hn_model.h"

namespace kvt {

namespace {

bool AllFinite(const ReadingGeometry& g) {
  return std::isfinite(g.phi) && std::isfinite(g.rho) && std::isfinite(g.target);
}

// The model at the frequency of every row, as ComputeModelCurve gives it.
bool ModelFiniteAtRows(std::span<const MeasurementPoint> rows, double epsStatic, double epsInfinity, double tau,
                       double alpha, double beta, double pi) {
  for (const MeasurementPoint& row : rows) {
    const ModelPoint point = EvaluateHnModel(row.f, epsStatic, epsInfinity, tau, alpha, beta, pi);
    if (!std::isfinite(point.epsReal) || !std::isfinite(point.epsImag)) return false;
  }
  return true;
}

}  // namespace

ReadingsProblem FindMaterialProblem(std::span<const MeasurementPoint> rows, double epsStatic, double epsInfinity) {
  // Written as a negation so that NaN limits, such as those of an empty measurement, are refused
  // too.
  if (!(epsStatic > epsInfinity)) return ReadingsProblem::LimitsNotOrdered;
  bool loss = false;
  for (const MeasurementPoint& row : rows) {
    if (row.f < 0.0) return ReadingsProblem::NegativeFrequency;
    // Loss is judged only after the loop, so a negative frequency in a later row takes precedence
    // over ZeroLoss.
    loss = loss || row.epsImag != 0.0;
  }
  return loss ? ReadingsProblem::None : ReadingsProblem::ZeroLoss;
}

ReadingsProblem FindMaterialProblem(std::span<const MeasurementPoint> rows) {
  const RelaxationLimits limits = FindRelaxationLimits(rows);
  return FindMaterialProblem(rows, limits.epsStatic, limits.epsInfinity);
}

ReadingsProblem FindReadingsProblem(std::span<const MeasurementPoint> rows, double epsReal1, double epsImag1,
                                    double epsStatic, double epsInfinity, double tau, double pi) {
  if (const ReadingsProblem material = FindMaterialProblem(rows, epsStatic, epsInfinity);
      material != ReadingsProblem::None) {
    return material;
  }
  // The combined case must come before the two single ones, or it would be reported as
  // RealAtEpsInfinity.
  if (epsReal1 == epsInfinity && epsImag1 == 0.0) return ReadingsProblem::PointAtEpsInfinity;
  if (epsReal1 == epsInfinity) return ReadingsProblem::RealAtEpsInfinity;
  if (epsImag1 == 0.0) return ReadingsProblem::ZeroLoss;
  // A NaN tau gets past this comparison and is caught by the model evaluation below.
  if (tau < 0.0) return ReadingsProblem::NegativeTau;

  // Overflowing squares or non-numbers in the inputs end up here.
  if (!AllFinite(AnalyseReading(epsReal1, epsImag1, epsStatic, epsInfinity))) {
    return ReadingsProblem::NonFiniteResult;
  }
  const HnParameters hn = SolveAlphaBeta(epsReal1, epsImag1, epsStatic, epsInfinity);
  if (!std::isfinite(hn.alpha) || !std::isfinite(hn.beta)) return ReadingsProblem::NonFiniteResult;
  // Finite alpha and beta can still overflow the power at some frequency, so the rows are tried
  // one by one with the caller's pi.
  if (!ModelFiniteAtRows(rows, epsStatic, epsInfinity, tau, hn.alpha, hn.beta, pi)) {
    return ReadingsProblem::NonFiniteResult;
  }
  return ReadingsProblem::None;
}

bool RealReadingAllowed(double epsReal1, const ReadingBounds& bounds) {
  // A NaN reading fails both comparisons and is refused.
  return bounds.realMin <= epsReal1 && epsReal1 <= bounds.realMax;
}

bool ImagReadingAllowed(double epsImag1, const ReadingBounds& bounds) {
  return bounds.imagMin <= epsImag1 && epsImag1 <= bounds.imagMax;
}

// Only zero is refused here; a negative tau is left to FindReadingsProblem.
bool TauReadingAllowed(double tau) { return tau != 0.0; }

ReadingsCheck CheckReadings(std::span<const MeasurementPoint> rows, double epsReal1, double epsImag1, double tau,
                            double pi) {
  ReadingsCheck check;
  // Limits and bounds are filled before any test, so the caller has them even when a reading is
  // refused.
  check.limits = FindRelaxationLimits(rows);
  check.bounds = FindReadingBounds(rows);
  if (!RealReadingAllowed(epsReal1, check.bounds)) {
    check.problem = ReadingsProblem::RealOutsideMeasured;
  } else if (!ImagReadingAllowed(epsImag1, check.bounds)) {
    check.problem = ReadingsProblem::ImagOutsideMeasured;
  } else if (!TauReadingAllowed(tau)) {
    check.problem = ReadingsProblem::ZeroTau;
  } else {
    check.problem =
        FindReadingsProblem(rows, epsReal1, epsImag1, check.limits.epsStatic, check.limits.epsInfinity, tau, pi);
  }
  return check;
}

}  // namespace kvt
