// The least-squares fit alone, on a generated material with noise: the plain
// model, and with the conductivity term (which also meets a bound: there is
// no conductivity to find).
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <span>
#include <vector>

#include "classroom/exercise_generator.h"
#include "relaxation/hn_least_squares.h"
#include "relaxation/hn_model.h"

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

namespace {

// A Havriliak-Negami spectrum of n rows from 10 Hz to 10 GHz with 0.3 %
// relative noise of a fixed seed.
std::vector<kvt::MeasurementPoint> Spectrum(int n) {
  std::vector<kvt::MeasurementPoint> rows;
  unsigned state = 12345;
  const auto noise = [&state] {
    state = state * 1103515245u + 12345u;
    return (static_cast<double>(state >> 8) / 16777216.0 - 0.5) * 0.006;
  };
  for (int i = 0; i < n; ++i) {
    const double f = 10.0 * std::pow(1e9, i / double(n - 1));
    const kvt::ModelPoint p = kvt::EvaluateHnModel(f, 25, 4, 2e-6, 0.2, 0.6, std::numbers::pi);
    rows.push_back({f, p.epsReal * (1.0 + noise()), p.epsImag * (1.0 + noise())});
  }
  return rows;
}

// The one-term fit by the number of rows: a material, a measurement, a long sweep, a logger's day.
void BM_OneTermFitByRows(benchmark::State& bench) {
  const auto rows = Spectrum(static_cast<int>(bench.range(0)));
  for (auto _ : bench) {
    benchmark::DoNotOptimize(kvt::FitRelaxation(std::span<const kvt::MeasurementPoint>(rows)));
  }
  bench.SetComplexityN(bench.range(0));
}
BENCHMARK(BM_OneTermFitByRows)->Arg(20)->Arg(200)->Arg(2000)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace
