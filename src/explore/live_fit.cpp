/*
 * Runs the relaxation fit and reduces its result to a model, a verdict and a message. StartingFit
 * builds on FitLiveModel and adds a guessed model when the fit gives none.
 */
#include "explore/live_fit.h"

namespace kvt {

namespace {

LeastSquaresVerdict VerdictOf(const FitResult& fit) {
  LeastSquaresVerdict v{fit.verdict, {}};
  const auto name = [&](FitParameter p) {
    // Fit parameters beyond the model's own have no HnParameter to cast to and are dropped, so the
    // list of names can end up empty.
    if (static_cast<int>(p) < kHnParameterCount) v.named.push_back(static_cast<HnParameter>(p));
  };
  if (fit.verdict == FitVerdict::AtBound) {
    for (const BoundFinding& finding : fit.atBound) name(finding.parameter);
  } else if (fit.verdict == FitVerdict::Undetermined) {
    for (const FitParameter p : fit.undetermined) name(p);
  }
  return v;
}

}  // namespace

LiveFit FitLiveModel(std::span<const MeasurementPoint> rows) {
  const FitResult fit = FitRelaxation(rows);
  LiveFit live;
  if (fit.ran) {
    live.verdict = VerdictOf(fit);
    if (fit.verdict != FitVerdict::DidNotConverge) live.model = RelaxationValuesOf(fit.values);
  }
  live.message = LeastSquaresMessage(live.verdict, fit.rms, LeastSquaresFallback::ModelKept);
  return live;
}

LiveFit StartingFit(std::span<const MeasurementPoint> rows) {
  LiveFit live = FitLiveModel(rows);
  if (live.model) return live;
  live.model = GuessHnParameters(rows);
  // Rewrites the message, which spoke of a kept model. The 0.0 is not shown, since the texts for a
  // missing or unconverged fit print no rms.
  live.message = LeastSquaresMessage(live.verdict, 0.0, LeastSquaresFallback::ModelFromGuess);
  return live;
}

}  // namespace kvt
