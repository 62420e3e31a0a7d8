// What a least-squares fit comes to, in one word, for every fit of the program.
#pragma once

#include <array>

namespace kvt {

// PoorFit: the solver converged but the model misses the data (residuals
// above 3 % of the measured spread, or a run of residuals of one sign over a
// frequency range); the parameters mean little.
enum class FitVerdict { Trustworthy, AtBound, Undetermined, PoorFit, DidNotConverge };
inline constexpr std::array<const char*, 5> kFitVerdictNames = {"trustworthy", "at-bound", "undetermined", "poor-fit",
                                                                "did-not-converge"};
constexpr const char* FitVerdictName(FitVerdict verdict) { return kFitVerdictNames[static_cast<std::size_t>(verdict)]; }

}  // namespace kvt
