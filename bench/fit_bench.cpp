// The least-squares fit alone, on a generated material with noise.
#include <benchmark/benchmark.h>

#include "cli/exercise_generator.h"
#include "evaluation/hn_least_squares.h"

namespace {

void BM_LeastSquaresFit(benchmark::State& bench) {
  kvt::GeneratorSpec spec;
  spec.model = {25, 4, 2e-6, 0.2, 0.6};
  spec.noise = 0.01;
  const kvt::MaterialPoints rows = kvt::GenerateRows(spec);
  for (auto _ : bench) {
    benchmark::DoNotOptimize(kvt::FitHavriliakNegami(rows));
  }
}
BENCHMARK(BM_LeastSquaresFit);

}  // namespace
