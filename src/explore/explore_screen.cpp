#include "explore/explore_screen.h"

#include <numbers>

#include "explore/explore_drawing.h"
#include "explore/explore_keys.h"
#include "explore/live_fit.h"
#include "relaxation/hn_limits.h"

namespace kvt {

namespace {
KeyStroke ReadKey(TextConsole& console) {
  const std::uint8_t c = console.GetKey();
  if (c != 0) return CharacterKey(c);
  return ExtendedKey(console.GetKey());
}
}  // namespace

ExploreStart StartingModel(std::span<const MeasurementPoint> rows) {
  const LiveFit fit = StartingFit(rows);
  if (fit.model) return {*fit.model, fit.message, fit.verdict};
  // No fit and no guess: a Debye model from the end rows with its tau at the
  // loss peak. Callers refuse rows without a loss peak; the rest only keeps
  // the start defined.
  HnFitValues model;
  model.epsStatic = 1.0;
  model.epsInfinity = 0.0;
  model.tau = 1.0 / (2.0 * std::numbers::pi);
  const RelaxationLimits limits = FindRelaxationLimits(rows);
  if (limits.epsStatic > limits.epsInfinity) {
    model.epsStatic = limits.epsStatic;
    model.epsInfinity = limits.epsInfinity;
  }
  if (const auto peak = LossPeakFrequency(MeasuredCurve(rows)); peak && *peak > 0.0) {
    model.tau = 1.0 / (2.0 * std::numbers::pi * *peak);
  }
  return {model, fit.message, std::nullopt};
}

ExploreState MakeExploreState(const ExploreScene& scene, const ExploreStart& start) {
  ExploreState state = MakeExploreState(scene, start.model);
  state.message = start.message;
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
  const SnapshotStateScope snapshots(platform.backend(), [&] { return ExploreStateJson(scene, state).dump(2) + "\n"; });
  do {
    DrawExplore(graphics, scene, state);
  } while (ApplyExploreKey(state, scene, ReadKey(console)));
  graphics.CloseGraphics();
  console.ClearTextWindow();
  return ExploreOutcome::Ended;
}

}  // namespace kvt
