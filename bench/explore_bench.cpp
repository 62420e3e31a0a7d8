// The whole explore screen redrawn after a key, in each view, on a material's
// 20 rows and on a measurement of 2 000.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "explore/explore_drawing.h"
#include "explore/explore_keys.h"
#include "explore/explore_screen.h"
#include "platform/headless/headless_backend.h"
#include "platform/platform.h"
#include "relaxation/hn_model.h"

namespace {

std::vector<kvt::MeasurementPoint> Rows(int count) {
  std::vector<kvt::MeasurementPoint> rows;
  for (int i = 0; i < count; ++i) {
    const double f = 796.0 * std::pow(10.0, 4.0 * i / (count - 1));
    const kvt::ModelPoint p = kvt::EvaluateHnModel(f, 25.0, 4.0, 2e-6, 0.2, 0.6, std::numbers::pi);
    rows.push_back({f, p.epsReal, p.epsImag});
  }
  return rows;
}

void Redraw(benchmark::State& run, kvt::ExploreView view, bool construction) {
  // The platform is built on the backend, so the backend is declared first and outlives it.
  kvt::HeadlessBackend backend({}, {});
  kvt::Platform platform(backend);
  platform.graphics.OpenGraphics();
  const std::vector<kvt::MeasurementPoint> rows = Rows(static_cast<int>(run.range(0)));
  const kvt::ExploreStart start = kvt::StartingModel(rows);
  const kvt::ExploreScene scene = kvt::MakeExploreScene("Priklad H-N", rows, start);
  kvt::ExploreState state = kvt::MakeExploreState(scene, start);
  // The view and the construction flag are set directly on the fresh state, so no key presses are
  // needed to reach the view under test.
  state.view = view;
  state.constructionShown = construction;
  // The direction flips after each pass, Right then Left, so the cursor swings around its starting
  // place instead of running to one end, where a key might no longer change anything.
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
void BM_ExploreModulus(benchmark::State& run) { Redraw(run, kvt::ExploreView::Modulus, false); }
void BM_ExploreConductivity(benchmark::State& run) { Redraw(run, kvt::ExploreView::Conductivity, false); }

}  // namespace

// The argument arrives as `run.range(0)` and becomes the row count, so each view is timed once
// with 20 rows and once with 2000.
BENCHMARK(BM_ExplorePlane)->Arg(20)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExplorePlaneWithConstruction)->Arg(20)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExploreOverFrequency)->Arg(20)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExploreModulus)->Arg(20)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExploreConductivity)->Arg(20)->Arg(2000)->Unit(benchmark::kMicrosecond);
