// The text screen: drawing the title screen and main menu into the cells, and
// a key script parsed and played up to the menu.
#include <benchmark/benchmark.h>

#include "app/main_loop.h"
#include "app/main_menu.h"
#include "platform/headless/headless_backend.h"
#include "platform/platform.h"
#include "state/program_state.h"
#include "toolkit/toolkit.h"

namespace {

void BM_FullTextScreenRedraw(benchmark::State& bench) {
  kvt::HeadlessBackend backend({}, {});
  kvt::Platform platform(backend);
  for (auto _ : bench) {
    platform.console.SetTextWindow(1, 1, 80, 25);
    platform.console.ClearTextWindow();
    kvt::DrawTitleScreen(platform.console);
    kvt::DrawFrame(platform.console, 20, 8, 60, 15, kvt::kCyan);
    benchmark::DoNotOptimize(platform.screen().cells.data());
  }
}
BENCHMARK(BM_FullTextScreenRedraw);

void BM_StartToMenuAndExit(benchmark::State& bench) {
  for (auto _ : bench) {
    kvt::HeadlessBackend backend(kvt::ParseKeyScript("Esc"), {});
    auto platform = std::make_unique<kvt::Platform>(backend);
    kvt::ProgramState state;
    benchmark::DoNotOptimize(kvt::RunProgram(state, *platform));
  }
}
BENCHMARK(BM_StartToMenuAndExit);

}  // namespace
