// The whole explore screen redrawn after a key, on the plane and over log f.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "explore/explore_drawing.h"
#include "explore/explore_keys.h"
#include "explore/explore_screen.h"
#include "platform/headless/headless_backend.h"
#include "platform/platform.h"
#include "relaxation/hn_model.h"

namespace {

kvt::MaterialPoints Rows() {
  kvt::MaterialPoints rows;
  for (int i = 1; i <= kvt::RowsPerMaterial; ++i) {
    const double f = 796.0 * std::pow(10.0, 4.0 * (i - 1) / 19.0);
    const kvt::ModelPoint p = kvt::EvaluateHnModel(f, 25.0, 4.0, 2e-6, 0.2, 0.6, std::numbers::pi);
    rows[i] = {f, p.epsReal, p.epsImag};
  }
  return rows;
}

void Redraw(benchmark::State& run, kvt::ExploreView view, bool construction) {
  kvt::HeadlessBackend backend({}, {});
  kvt::Platform platform(backend);
  platform.graphics.OpenGraphics();
  const kvt::MaterialPoints rows = Rows();
  const kvt::ExploreStart start = kvt::StartingModel(rows);
  const kvt::ExploreScene scene = kvt::MakeExploreScene("Priklad H-N", rows, start);
  kvt::ExploreState state = kvt::MakeExploreState(scene, start);
  state.view = view;
  state.constructionShown = construction;
  int direction = 1;
  for (auto _ : run) {
    // A key that moves the cursor, then the whole screen anew.
    kvt::ApplyExploreKey(state, scene, kvt::ExtendedKey(direction > 0 ? kvt::scan::Right : kvt::scan::Left));
    direction = -direction;
    kvt::DrawExplore(platform.graphics, scene, state);
    benchmark::DoNotOptimize(platform.screen().pixels.data());
  }
}

void BM_ExplorePlane(benchmark::State& run) { Redraw(run, kvt::ExploreView::Plane, false); }
void BM_ExplorePlaneWithConstruction(benchmark::State& run) { Redraw(run, kvt::ExploreView::Plane, true); }
void BM_ExploreOverFrequency(benchmark::State& run) { Redraw(run, kvt::ExploreView::Frequency, false); }

}  // namespace

BENCHMARK(BM_ExplorePlane)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExplorePlaneWithConstruction)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExploreOverFrequency)->Unit(benchmark::kMicrosecond);
