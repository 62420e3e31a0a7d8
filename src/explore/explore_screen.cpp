/*
 * Prepares the model the explore screen starts with and runs its loop of drawing, waiting for a
 * key and applying it. The start is the fit's model where there is one, else a plain model from
 * the end rows and the loss peak, which an exercise gets in any case. AddTermsToStart needs that
 * single model in place, because it spreads it over the terms when their own fit fails.
 * MakeExploreState then carries model, terms, verdict and message into the state the loop works
 * on.
 */
#include "explore/explore_screen.h"

#include <numbers>

#include "explore/explore_drawing.h"
#include "explore/explore_keys.h"
#include "explore/live_fit.h"
#include "model/charset.h"
#include "relaxation/hn_limits.h"

namespace kvt {

namespace {
KeyStroke ReadKey(TextConsole& console) {
  const std::uint8_t c = console.GetKey();
  if (c != 0) return CharacterKey(c);
  // A first byte of 0 announces an extended key, whose scan code is the next byte; left unread, it
  // would be taken for a character at the next call.
  return ExtendedKey(console.GetKey());
}
}  // namespace

namespace {

// A Debye model from the end rows with its tau at the loss peak. Callers
// refuse rows without a loss peak; the rest only keeps the start defined.
HnFitValues EndRowsModel(std::span<const MeasurementPoint> rows) {
  HnFitValues model;
  model.epsStatic = 1.0;
  model.epsInfinity = 0.0;
  model.tau = 1.0 / (2.0 * std::numbers::pi);
  const RelaxationLimits limits = FindRelaxationLimits(rows);
  // Taken only when the strength eps_s - eps_inf comes out positive; otherwise the defaults 1 and
  // 0 stand.
  if (limits.epsStatic > limits.epsInfinity) {
    model.epsStatic = limits.epsStatic;
    model.epsInfinity = limits.epsInfinity;
  }
  if (const auto peak = LossPeakFrequency(MeasuredCurve(rows)); peak && *peak > 0.0) {
    // From omega * tau = 1 at the peak: a peak at 1000 Hz gives tau = 1.59e-4 s.
    model.tau = 1.0 / (2.0 * std::numbers::pi * *peak);
  }
  return model;
}

}  // namespace

ExploreStart StartingModel(std::span<const MeasurementPoint> rows) {
  const LiveFit fit = StartingFit(rows);
  if (fit.model) return {*fit.model, fit.message, fit.verdict, std::nullopt};
  return {EndRowsModel(rows), fit.message, std::nullopt, std::nullopt};
}

ExploreStart ExerciseStartingModel(std::span<const MeasurementPoint> rows) {
  return {EndRowsModel(rows), std::string("Cvičení: bod K a proložení L skryté, dokud je vyučující neodkryje."_cp),
          std::nullopt, std::nullopt};
}

void AddTermsToStart(ExploreStart& start, std::span<const MeasurementPoint> rows, const SpectrumModel& model) {
  const LiveSpectrumFit fit = FitLiveSpectrum(rows, model);
  LiveSpectrum spectrum{fit.model, fit.values.value_or(EmptyValues(fit.model)), SpectrumParameters(fit.model), 0};
  if (!fit.values) {
    // No fit: the single model's eps_inf, its strength shared, its tau for every term.
    spectrum.values.epsInfinity = start.model.epsInfinity;
    for (TermValues& t : spectrum.values.terms) {
      // Equal shares add up to the single model's strength: eps_s 10 and eps_inf 4 over three
      // terms give 2 each.
      t.strength = (start.model.epsStatic - start.model.epsInfinity) / static_cast<double>(model.terms.size());
      t.tau = start.model.tau;
    }
  }
  start.spectrum = spectrum;
  start.message = fit.message;
}

ExploreState MakeExploreState(const ExploreScene& scene, const ExploreStart& start) {
  ExploreState state = MakeExploreState(scene, start.model);
  state.message = start.message;
  state.spectrum = start.spectrum;
  if (start.Fitted()) state.leastSquares = start.verdict;
  return state;
}

ExploreOutcome RunExplore(Platform& platform, const ExploreScene& scene, ExploreState& state) {
  TextConsole& console = platform.console;
  GraphicsDevice& graphics = platform.graphics;
  console.ClearTextWindow();
  if (graphics.OpenGraphics().driver != kDriverVga) {
    graphics.CloseGraphics();
    return ExploreOutcome::NoGraphics;
  }
  // The callback holds references, so each snapshot reports the state as it is at that moment.
  const SnapshotStateScope snapshots(platform.backend(), [&] { return ExploreStateJson(scene, state).dump(2) + "\n"; });
  // Drawn once before the first key is awaited; the key that ends the screen causes no further
  // drawing.
  do {
    DrawExplore(graphics, scene, state);
  } while (ApplyExploreKey(state, scene, ReadKey(console)));
  graphics.CloseGraphics();
  console.ClearTextWindow();
  return ExploreOutcome::Ended;
}

}  // namespace kvt
