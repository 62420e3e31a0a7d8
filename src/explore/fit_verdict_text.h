// The least-squares fit's verdict in the explore screen's message line: short
// Czech words, naming the parameters the verdict names.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "relaxation/hn_least_squares.h"

namespace kvt {

// The message line holds this many characters (from x = 8 to the screen's edge).
inline constexpr int kMessageColumns = 79;

struct LeastSquaresVerdict {
  FitVerdict verdict = FitVerdict::DidNotConverge;
  std::vector<HnParameter> named;  // at-bound: those on a bound; undetermined: those not determined
};

// What the screen shows when the fit gave no model.
enum class LeastSquaresFallback { ModelKept, ModelFromGuess };

// In code page 852, e.g. "Nejmenší čtverce: nespolehlivé, na mezi rozsahu je beta".
// No verdict: the fit could not run. The fallback is said only when the fit
// gave no model (it could not run or did not converge).
std::string LeastSquaresMessage(const std::optional<LeastSquaresVerdict>& verdict, double rms,
                                LeastSquaresFallback fallback);

// The parameter as the model panel names it: "εs", "εinf", "TAU", "alfa", "beta" (code page 852).
std::string ModelParameterLabel(HnParameter p);

}  // namespace kvt
