// Whether SolveAlphaBeta and ComputeModelCurve have a defined result for the
// readings of one evaluation, so that no undefined value is shown as a number,
// and the one check of a student's readings that every road to an evaluation
// applies: the prompts of the dialogue, kvt fit and kvt report.
#pragma once

#include <span>

#include "model/material.h"
#include "relaxation/hn_limits.h"
#include "relaxation/hn_math.h"
#include "relaxation/hn_types.h"

namespace kvt {

// What stands in the way of an evaluation (the checks below say in which order).
enum class ReadingsProblem {
  None,                // both results are defined and finite
  PointAtEpsInfinity,  // eps'1 = eps_inf and eps''1 = 0: no distance, no angle
  RealAtEpsInfinity,   // eps'1 = eps_inf: the angle divides by zero
  ZeroLoss,            // eps''1 = 0 (or every measured eps'' 0): angle 0, T divides by zero
  LimitsNotOrdered,    // eps_s <= eps_inf (or not a number): no positive distance
  NegativeTau,         // tau < 0: power of a negative base
  NegativeFrequency,   // some row has f < 0: power of a negative base
  NonFiniteResult,     // an intermediate, alpha, beta or a model point is not finite
  // Refused by the readings' own rule (CheckReadings) before any computation:
  RealOutsideMeasured,  // eps'1 outside [realMin, realMax]
  ImagOutsideMeasured,  // eps''1 outside [imagMin, imagMax]
  ZeroTau,              // tau = 0
};

// What no reading can mend, the material's own problems, the first found in
// this order: eps_s not above eps_inf (LimitsNotOrdered), a negative frequency,
// no loss to read (every eps'' 0, so the only reading within the measured
// values has eps''1 = 0: ZeroLoss). The readings check applies it first. Any number
// of rows (a whole measurement) alike.
ReadingsProblem FindMaterialProblem(std::span<const MeasurementPoint> rows, double epsStatic, double epsInfinity);
// With eps_s and eps_inf as the evaluation finds them in the rows.
ReadingsProblem FindMaterialProblem(std::span<const MeasurementPoint> rows);
inline ReadingsProblem FindMaterialProblem(const MaterialPoints& rows) {
  return FindMaterialProblem(std::span<const MeasurementPoint>(rows.begin(), rows.end()));
}

// Checks the material (FindMaterialProblem with the given eps_s and eps_inf),
// then the readings eps'1, eps''1 and tau against eps_s and eps_inf, and runs
// both computations (model with the given pi) to see that everything they
// produce is finite. Any number of rows alike.
ReadingsProblem FindReadingsProblem(std::span<const MeasurementPoint> rows, double epsReal1, double epsImag1,
                                    double epsStatic, double epsInfinity, double tau, double pi = SystemPi);
inline ReadingsProblem FindReadingsProblem(const MaterialPoints& rows, double epsReal1, double epsImag1,
                                           double epsStatic, double epsInfinity, double tau, double pi = SystemPi) {
  return FindReadingsProblem(std::span<const MeasurementPoint>(rows.begin(), rows.end()), epsReal1, epsImag1, epsStatic,
                             epsInfinity, tau, pi);
}

// The rule of the readings themselves, as the prompts apply it: eps'1 and
// eps''1 within the measured values (bounds included), tau not 0.
bool RealReadingAllowed(double epsReal1, const ReadingBounds& bounds);
bool ImagReadingAllowed(double epsImag1, const ReadingBounds& bounds);
bool TauReadingAllowed(double tau);

struct ReadingsCheck {
  ReadingsProblem problem = ReadingsProblem::None;
  RelaxationLimits limits;  // from the rows, as the evaluation finds them
  ReadingBounds bounds;     // the measured values the readings must lie within
};

// The whole check of three readings against a material: eps'1, then eps''1
// within the measured values, tau not 0, then FindReadingsProblem with the
// material's eps_s and eps_inf.
ReadingsCheck CheckReadings(std::span<const MeasurementPoint> rows, double epsReal1, double epsImag1, double tau,
                            double pi = SystemPi);
inline ReadingsCheck CheckReadings(const MaterialPoints& rows, double epsReal1, double epsImag1, double tau,
                                   double pi = SystemPi) {
  return CheckReadings(std::span<const MeasurementPoint>(rows.begin(), rows.end()), epsReal1, epsImag1, tau, pi);
}

}  // namespace kvt
