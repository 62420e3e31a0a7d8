// The sum-of-terms fit alone: two HN terms with conduction and electrode
// polarisation on 200 rows (the default multistart, and one start), one HN
// term on the 20 rows of a material, and one HN or KWW term on 200 rows of its
// own kind (the KWW term reads a table where HN has a formula).
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "relaxation/spectrum_fit.h"

namespace {

using namespace kvt;

SpectrumModel TwoHnConductionElectrode() {
  SpectrumModel model;
  model.terms = {TermShape::HavriliakNegami, TermShape::HavriliakNegami};
  model.conductivity = true;
  model.electrode = true;
  return model;
}

// Log-spaced rows from 1 Hz to 10 MHz with 0.3 % relative noise of a fixed seed.
std::vector<MeasurementPoint> Rows(const SpectrumModel& model, const SpectrumValues& values, int n) {
  std::mt19937_64 random(1);
  std::normal_distribution<double> gauss;
  std::vector<MeasurementPoint> rows;
  for (int i = 0; i < n; ++i) {
    const double f = std::pow(10.0, 7.0 * i / (n - 1));
    const std::complex<double> eps = SpectrumPermittivity(model, values, f);
    rows.push_back({f, eps.real() * (1 + 0.003 * gauss(random)), -eps.imag() * (1 + 0.003 * gauss(random))});
  }
  return rows;
}

const SpectrumValues kTwoHnValues{3.0, {{8.0, 1e-6, 0.1, 0.8}, {20.0, 1e-5, 0.15, 0.7}}, 1e-7, 1.0, 3e3, 0.6};

void BM_TwoHnConductionElectrode200Rows(benchmark::State& bench) {
  const SpectrumModel model = TwoHnConductionElectrode();
  const auto rows = Rows(model, kTwoHnValues, 200);
  SpectrumFitSettings settings;
  settings.model = model;
  settings.weighting = Weighting::Relative;
  settings.starts = static_cast<int>(bench.range(0));
  for (auto _ : bench) benchmark::DoNotOptimize(FitSpectrum(rows, settings));
}
BENCHMARK(BM_TwoHnConductionElectrode200Rows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_OneHn20Rows(benchmark::State& bench) {
  SpectrumModel model;
  model.terms = {TermShape::HavriliakNegami};
  const auto rows = Rows(model, {4.0, {{25.0, 2e-6, 0.2, 0.6}}, 0, 1, 0, 1}, 20);
  SpectrumFitSettings settings;
  settings.model = model;
  settings.starts = static_cast<int>(bench.range(0));
  for (auto _ : bench) benchmark::DoNotOptimize(FitSpectrum(rows, settings));
}
BENCHMARK(BM_OneHn20Rows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Arg 0: HN, 1: KWW; one start, so that both fits take the same road.
void BM_OneTerm200Rows(benchmark::State& bench) {
  SpectrumModel model;
  model.terms = {bench.range(0) == 0 ? TermShape::HavriliakNegami : TermShape::Kww};
  const SpectrumValues values = bench.range(0) == 0 ? SpectrumValues{3.0, {{20.0, 1e-4, 0.2, 0.6}}, 0, 1, 0, 1}
                                                    : SpectrumValues{3.0, {{20.0, 1e-4, 0.0, 0.5}}, 0, 1, 0, 1};
  const auto rows = Rows(model, values, 200);
  SpectrumFitSettings settings;
  settings.model = model;
  settings.weighting = Weighting::Relative;
  settings.starts = 1;
  FitSpectrum(rows, settings);  // the KWW table is built on first use, once for the process
  for (auto _ : bench) benchmark::DoNotOptimize(FitSpectrum(rows, settings));
  bench.SetLabel(bench.range(0) == 0 ? "hn" : "kww");
}
BENCHMARK(BM_OneTerm200Rows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
