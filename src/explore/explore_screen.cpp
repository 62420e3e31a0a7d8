#include "explore/explore_screen.h"

#include <numbers>

#include "explore/explore_drawing.h"
#include "explore/explore_keys.h"
#include "explore/live_fit.h"

namespace kvt {

namespace {
KeyStroke ReadKey(TextConsole& console) {
  const std::uint8_t c = console.GetKey();
  if (c != 0) return CharacterKey(c);
  return ExtendedKey(console.GetKey());
}
}  // namespace

ExploreStart StartingModel(const MaterialPoints& rows) {
  const LiveFit fit = StartingFit(rows);
  if (fit.model) return {*fit.model, fit.message, fit.verdict};
  // Callers refuse materials without a loss peak; this only keeps the start defined.
  HnFitValues model;
  model.epsStatic = 1.0;
  model.epsInfinity = 0.0;
  model.tau = 1.0 / (2.0 * std::numbers::pi);
  return {model, {}, std::nullopt};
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
