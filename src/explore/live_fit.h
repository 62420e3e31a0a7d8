// The least-squares fit on the explore screen: the L key and the model the
// screen starts from, fitted as `kvt fit --auto` fits, in the desktop program
// and in the browser alike (one solver for both).
#pragma once

#include <optional>
#include <span>
#include <string>

#include "explore/fit_verdict_text.h"
#include "model/material.h"
#include "relaxation/hn_least_squares.h"

namespace kvt {

struct LiveFit {
  std::optional<HnFitValues> model;            // nothing: the model stays as it is
  std::optional<LeastSquaresVerdict> verdict;  // nothing: no fit ran
  std::string message;                         // code page 852, fits the message line
};

// The L key: the fit of all five parameters; its model unless it did not converge.
LiveFit FitLiveModel(std::span<const MeasurementPoint> rows);

// The start: the fit's model when it gives one, else the fit's starting guess
// (nothing when the rows give none).
LiveFit StartingFit(std::span<const MeasurementPoint> rows);

}  // namespace kvt
