// The browser build has no least-squares solver: the screen starts from the
// fit's starting guess, and L says that the fit is in the desktop program.
#include "explore/live_fit.h"

namespace kvt {

LiveFit FitLiveModel(std::span<const MeasurementPoint>) {
  return {std::nullopt, std::nullopt, LeastSquaresElsewhereMessage(false)};
}

LiveFit StartingFit(std::span<const MeasurementPoint> rows) {
  const auto twenty = AsMaterialRows(rows);
  return {twenty ? GuessHnParameters(*twenty) : std::nullopt, std::nullopt, LeastSquaresElsewhereMessage(true)};
}

}  // namespace kvt
