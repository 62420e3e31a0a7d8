// A temperature series of 30 rows per temperature (one HN term with
// Arrhenius tau and a conductivity, as bench/series_data.py writes it) fitted
// as kvt lab series fits it: 31 and 300 temperatures, on one thread and on
// all the machine's cores.
#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>

#include "relaxation/hn_series_fitter.h"
#include "relaxation/series_fit.h"
#include "relaxation/temperature_laws.h"

namespace {

// Generates `n` temperatures spread evenly from 150 to 350; `n` must be at least 2 because of the
// division by n - 1. The fixed seed gives the same noise on each call, so runs with different
// thread counts fit the same data.
std::vector<kvt::SeriesTemperature> Series(int n) {
  std::mt19937_64 random(7);
  std::normal_distribution<double> gauss;
  std::vector<kvt::SeriesTemperature> series;
  for (int i = 0; i < n; ++i) {
    const double t = 150.0 + 200.0 * i / (n - 1);
    // Tau falls steeply as the temperature rises, from about 47 at 150 to about 5e-8 at 350, so
    // the relaxation moves through the frequency range along the series.
    const double tau = 1e-14 * std::exp(45e3 / (kvt::kGasConstant * t));
    const double sigma = 1e-7 * std::exp(-20e3 / (kvt::kGasConstant * t));
    kvt::SeriesTemperature s{t, {}};
    for (int k = 0; k < 30; ++k) {
      // Thirty rows over seven decades, from 0.1 at k = 0 to 1e6 at k = 29.
      const double f = 0.1 * std::pow(10.0, 7.0 * k / 29), w = 2 * std::numbers::pi * f;
      const std::complex<double> eps =
          4.0 + 20.0 * std::pow(1.0 + std::pow(std::complex<double>(0, w * tau), 0.85), -0.75);
      // The imaginary part of `eps` is negative, so it is negated to store a positive loss. The
      // conductivity adds a share falling as 1/w, which weighs most in the low-frequency rows.
      // Both columns get their own 0.3 % relative noise.
      s.rows.push_back({f, eps.real() * (1 + 0.003 * gauss(random)),
                        (-eps.imag() + sigma / (8.8541878128e-12 * w)) * (1 + 0.003 * gauss(random))});
    }
    series.push_back(std::move(s));
  }
  return series;
}

void BM_FitSeries(benchmark::State& state) {
  const auto series = Series(static_cast<int>(state.range(0)));
  kvt::FitSettings settings;
  settings.conductivity = true;
  const kvt::TemperatureFitter fitter = kvt::MakeHnTemperatureFitter(settings);
  for (auto _ : state) {
    benchmark::DoNotOptimize(kvt::FitSeries(series, fitter, static_cast<unsigned>(state.range(1))));
  }
}
// The first argument is the number of temperatures, the second the thread count, where 0 asks for
// all cores.
BENCHMARK(BM_FitSeries)->Args({31, 1})->Args({31, 0})->Args({300, 1})->Args({300, 0})->Unit(benchmark::kMillisecond);

void BM_ArrheniusAndVft(benchmark::State& state) {
  std::vector<kvt::TauPoint> points;
  // The exponent 1500 / (t - 100) is not linear in 1/t, so these points bend away from a plain
  // Arrhenius line. t starts at 150, which keeps the divisor at 50 or more. Each timed pass makes
  // both fits.
  for (int i = 0; i < 31; ++i) {
    const double t = 150.0 + 200.0 * i / 30;
    points.push_back({t, 1e-13 * std::exp(1500.0 / (t - 100.0)), 1e-3, true});
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(kvt::FitArrhenius(points));
    benchmark::DoNotOptimize(kvt::FitVft(points));
  }
}
BENCHMARK(BM_ArrheniusAndVft)->Unit(benchmark::kMicrosecond);

}  // namespace
