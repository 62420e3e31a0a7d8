// The browser build has no least-squares solver: the screen starts from the
// fit's starting guess, and L says that the fit is in the desktop program.
#include "explore/live_fit.h"

namespace kvt {

LiveFit FitLiveModel(const MaterialPoints&) {
  return {std::nullopt, std::nullopt, LeastSquaresElsewhereMessage(false)};
}

LiveFit StartingFit(const MaterialPoints& rows) {
  return {GuessHnParameters(rows), std::nullopt, LeastSquaresElsewhereMessage(true)};
}

}  // namespace kvt
