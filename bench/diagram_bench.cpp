// The diagram's cost: both layers drawn into the framebuffer (goal: at most
// 200 us for the two), and the axis decisions alone.
#include <benchmark/benchmark.h>

#include "diagram/axis_plan.h"
#include "diagram/diagram_fixture.h"
#include "diagram/diagram_screen.h"
#include "diagram/value_window.h"
#include "platform/drawing_only_backend.h"
#include "platform/graphics_device.h"
#include "relaxation/hn_model.h"

namespace {

using namespace kvt;

// Members are constructed in declaration order, so `screen` and `backend` stand before `graphics`,
// which is built from both. The constructor body then fills the data in order of dependence: the
// fixture rows give `measured`, and `measured` gives `window`.
struct Fixture {
  Fixture() : graphics(screen, backend) {
    for (FontImage font : {FontImage::GOTH, FontImage::SANS, FontImage::LITT, FontImage::TRIP}) {
      graphics.RegisterLinkedFont(font);
    }
    const MaterialPoints rows = test::FixtureRows();
    FillPlotBuffer(measured, rows);
    // The window comes from the measured extremes alone, so `measured` must be filled first. The
    // computed curve has no say in it and is later drawn in this same window.
    window = FormValueWindow(ExtremesOf(measured, RowsPerMaterial));
    FillPlotBuffer(computed, ComputeModelCurve(rows, test::kFixtureEpsStatic, test::kFixtureEpsInfinity,
                                               test::kFixtureTau, 0.25, 0.55));
  }
  Screen screen;
  DrawingOnlyBackend backend;
  GraphicsDevice graphics;
  PlotBuffer measured, computed;
  ValueWindow window;
};

// One picture from a fresh graphics screen: the base layer, and with
// `overlay` the computed curve over it.
void DrawDiagram(Fixture& f, bool overlay) {
  f.graphics.OpenGraphics();
  f.graphics.ClearViewport();
  DrawBaseLayer(f.graphics, f.measured, f.window, RowsPerMaterial, "Polyvinylchlorid 20%");
  if (overlay) DrawOverlayLayer(f.graphics, f.computed, f.window, RowsPerMaterial, {0.25, 0.55});
  benchmark::DoNotOptimize(f.screen.pixels.data());
}

void BM_BaseAndOverlayLayers(benchmark::State& bench) {
  // Built before the loop, so font registration and the model curve stay out of the timing; the
  // pass itself opens graphics and clears anew.
  Fixture f;
  for (auto _ : bench) DrawDiagram(f, true);
}
BENCHMARK(BM_BaseAndOverlayLayers)->Unit(benchmark::kMicrosecond);

void BM_BaseLayer(benchmark::State& bench) {
  Fixture f;
  for (auto _ : bench) DrawDiagram(f, false);
}
BENCHMARK(BM_BaseLayer)->Unit(benchmark::kMicrosecond);

void BM_AxisDecisions(benchmark::State& bench) {
  const Fixture f;
  // The first four values are the window's limits in the order left, right, bottom, top. The
  // fixture is only read here, so nothing is drawn.
  const PlotFrame frame{{f.window.xLeft, f.window.xRight, f.window.yBottom, f.window.yTop}, 70, 70, 639, 421};
  for (auto _ : bench) {
    AxesPlan plan = PlanAxes(frame, "\xEE'", "\xEE\"");
    benchmark::DoNotOptimize(plan);
  }
}
BENCHMARK(BM_AxisDecisions)->Unit(benchmark::kMicrosecond);

}  // namespace
