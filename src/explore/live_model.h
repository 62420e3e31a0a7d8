// The model of the explore screen: the five Havriliak-Negami parameters the
// user changes, their steps and bounds, the rms deviation from the measured
// rows, and the two ways to set them at once: from a reading (the
// evaluation's own method) and by the least-squares fit (live_fit.h).
#pragma once

#include <span>

#include "model/material.h"
#include "relaxation/hn_least_squares.h"
#include "relaxation/hn_readings_check.h"
#include "relaxation/hn_types.h"

namespace kvt {

// The model with the exact pi, as the least-squares fit computes it.
ModelPoint LiveModelAt(const HnFitValues& model, double f);

// Root mean square of the deviations model - measured (eps' and eps'' of
// every row), as the fit reports it; not a number without rows.
double LiveModelRms(std::span<const MeasurementPoint> rows, const HnFitValues& model);

// How far one press moves a parameter. eps_s and eps_inf move by a share of
// the measured eps' span, tau by a factor, alpha and beta by a fixed amount.
struct ModelSteps {
  double permittivityCoarse = 0.1, permittivityFine = 0.01;
  static constexpr double kTauCoarseDecades = 0.1, kTauFineDecades = 0.01;
  static constexpr double kExponentCoarse = 0.05, kExponentFine = 0.01;
};
ModelSteps StepsFor(std::span<const MeasurementPoint> rows);

// Bounds that keep the model defined and the arc the right way up.
inline constexpr double kAlphaMin = 0.0, kAlphaMax = 0.99;
inline constexpr double kBetaMin = 0.01, kBetaMax = 5.0;
inline constexpr double kTauMin = 1e-30, kTauMax = 1e30;

// One press: direction +1 or -1. A step beyond a bound stops at the bound;
// a step that would bring eps_s down to eps_inf (or eps_inf up to eps_s) is
// refused. Returns whether the value changed.
bool StepModel(HnFitValues& model, HnParameter parameter, int direction, bool fine, const ModelSteps& steps);

// The evaluation's method: eps_s and eps_inf from the rows of lowest and
// highest frequency, tau as read, alpha and beta from the reading. Fails as
// the evaluation refuses readings (CheckReadings: within the measured values,
// tau not 0, a defined result).
struct ModelFromReading {
  ReadingsProblem problem = ReadingsProblem::None;
  HnFitValues model;
};
ModelFromReading ModelFromReadingOf(std::span<const MeasurementPoint> rows, double epsReal1, double epsImag1,
                                    double tau);

}  // namespace kvt
