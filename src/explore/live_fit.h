// The least-squares fit on the explore screen: the L key and the model the
// screen starts from. The desktop build fits as `kvt fit --auto` does
// (live_fit.cpp); the browser build has no solver (live_fit_web.cpp): it
// starts from the fit's own starting guess and says where the fit is.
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

// The rows as the teaching format's 20, for the parts of the fit that take
// no other number yet; nothing for any other number of rows.
std::optional<MaterialPoints> AsMaterialRows(std::span<const MeasurementPoint> rows);

// The L key: the fit of all five parameters; its model unless it did not converge.
LiveFit FitLiveModel(std::span<const MeasurementPoint> rows);

// The start: the fit's model when it gives one, else the fit's starting guess
// (nothing when the rows give none).
LiveFit StartingFit(std::span<const MeasurementPoint> rows);

}  // namespace kvt
