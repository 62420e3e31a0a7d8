// One evaluation step after the readings: alpha/beta search and model curve.
#include <benchmark/benchmark.h>

#include <cmath>

#include "relaxation/hn_alpha_beta.h"
#include "relaxation/hn_model.h"

namespace {

kvt::MaterialPoints BenchRows() {
  kvt::MaterialPoints rows;
  for (int i = 1; i <= kvt::RowsPerMaterial; ++i) {
    rows[i] = {std::pow(10.0, 0.4 * i), 10.0 - 0.3 * i, 1.0 + 0.05 * i};
  }
  return rows;
}

void BM_SolveAndModelCurve(benchmark::State& state) {
  const kvt::MaterialPoints rows = BenchRows();
  const double epsStatic = 12.5;
  const double epsInfinity = 3.2;
  double tau = 1e-4;
  // The point at omega tau = 1 of a curve with alpha = 0.495: the search
  // stops at 0.50, halfway through its candidates.
  const kvt::ModelPoint reading =
      kvt::EvaluateHnModel(1.0 / (2.0 * kvt::SystemPi * tau), epsStatic, epsInfinity, tau, 0.495, 0.6);
  double epsReal1 = reading.epsReal;
  double epsImag1 = reading.epsImag;
  const double alpha = kvt::SolveAlphaBeta(epsReal1, epsImag1, epsStatic, epsInfinity).alpha;
  if (std::abs(alpha - 0.5) > 1e-9) state.SkipWithError("readings do not give alpha = 0.50");
  for (auto _ : state) {
    benchmark::DoNotOptimize(epsReal1);
    benchmark::DoNotOptimize(epsImag1);
    benchmark::DoNotOptimize(tau);
    const kvt::HnParameters hn = kvt::SolveAlphaBeta(epsReal1, epsImag1, epsStatic, epsInfinity);
    kvt::ModelCurve curve = kvt::ComputeModelCurve(rows, epsStatic, epsInfinity, tau, hn.alpha, hn.beta);
    benchmark::DoNotOptimize(curve);
  }
}
BENCHMARK(BM_SolveAndModelCurve);

}  // namespace
