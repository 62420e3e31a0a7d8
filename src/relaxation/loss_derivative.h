// The conduction-free loss eps''_der = -(pi/2) d eps' / d ln omega: close to
// eps'' for broad relaxations, but blind to a pure dc conduction, which adds
// to eps'' alone; its peaks mark the relaxations under a conduction.
#pragma once

#include <span>
#include <vector>

#include "model/material.h"

namespace kvt {

// eps''_der at each row of `rows` (sorted by f, at least two distinct
// frequencies): a central difference in ln omega inside, one-sided at the
// ends, between the nearest rows at least half of `baselineDecades` away on
// each side (0: the neighbours), which smooths a noisy eps'.
std::vector<double> ConductionFreeLoss(std::span<const MeasurementPoint> rows, double baselineDecades = 0.0);

struct LossPeak {
  double f = 0.0;       // Hz
  double height = 0.0;  // of the loss given
};

// The local maxima of `loss` (one value per row of `rows`, sorted by f):
// rows above their two neighbours on each side and above 5 % of the largest
// (or 20 % of their own eps'), the two rows at each end excepted; the highest first.
std::vector<LossPeak> FindLossPeaks(std::span<const MeasurementPoint> rows, std::span<const double> loss);

}  // namespace kvt
