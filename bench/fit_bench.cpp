// The least-squares fit alone, on a generated material with noise: the plain
// model, and with the conductivity term (which also meets a bound: there is
// no conductivity to find).
#include <benchmark/benchmark.h>

#include "classroom/exercise_generator.h"
#include "relaxation/hn_least_squares.h"

namespace {

kvt::MaterialPoints NoisyRows() {
  kvt::GeneratorSpec spec;
  spec.model = {25, 4, 2e-6, 0.2, 0.6};
  spec.noise = 0.01;
  return kvt::GenerateRows(spec);
}

void BM_LeastSquaresFit(benchmark::State& bench) {
  const kvt::MaterialPoints rows = NoisyRows();
  for (auto _ : bench) {
    benchmark::DoNotOptimize(kvt::FitRelaxation(rows));
  }
}
BENCHMARK(BM_LeastSquaresFit);

void BM_LeastSquaresFitWithConductivity(benchmark::State& bench) {
  const kvt::MaterialPoints rows = NoisyRows();
  kvt::FitSettings settings;
  settings.conductivity = true;
  for (auto _ : bench) {
    benchmark::DoNotOptimize(kvt::FitRelaxation(rows, settings));
  }
}
BENCHMARK(BM_LeastSquaresFitWithConductivity);

}  // namespace
