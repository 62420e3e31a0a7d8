// Drawing one theory page into the framebuffer, as the viewer does on a page
// turn (goal: at most 200 us a page).
#include <benchmark/benchmark.h>

#include "platform/headless/headless_backend.h"
#include "platform/platform.h"
#include "theory/page_steps.h"
#include "theory/theory_pages.h"

namespace {

using PageRoutine = void (*)(kvt::GraphicsDevice&);

// Does the one-time setup, then times only the page routine. Nothing is cleared here between
// passes, so each one draws over the previous picture.
void DrawPage(benchmark::State& state, PageRoutine page) {
  kvt::HeadlessBackend backend({}, {});
  kvt::Platform platform(backend);
  kvt::GraphicsDevice& graphics = platform.graphics;
  graphics.RegisterLinkedFont(kvt::FontImage::TRIP);
  graphics.RegisterLinkedFont(kvt::FontImage::LITT);
  graphics.OpenGraphics();
  graphics.SetFill(1, kvt::kPanelColor);
  for (auto _ : state) {
    page(graphics);
    benchmark::DoNotOptimize(platform.screen().pixels.data());
    // Makes the compiler treat the pixel writes as seen by someone; otherwise it could drop those
    // that the next pass overwrites.
    benchmark::ClobberMemory();
  }
}

// The second argument becomes part of the benchmark's name, the third is passed on as `page`.
BENCHMARK_CAPTURE(DrawPage, Debye, kvt::DrawDebyePage)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DrawPage, ColeCole, kvt::DrawColeColePage)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DrawPage, HavriliakNegami, kvt::DrawHavriliakNegamiPage)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DrawPage, OmegaTau, kvt::DrawOmegaTauPage)->Unit(benchmark::kMicrosecond);

}  // namespace

// Defines `main`, so only one file linked into an executable may contain it.
BENCHMARK_MAIN();
