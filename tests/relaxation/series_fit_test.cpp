#include "relaxation/series_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <random>

#include "relaxation/hn_series_fitter.h"
#include "relaxation/temperature_laws.h"

namespace kvt {
namespace {

constexpr double kPi = std::numbers::pi;

struct Shape {
  double epsStatic = 30, epsInfinity = 5, alpha = 0.2, beta = 0.7;
  double sigma = 0.0;  // S/m
};

// n rows log-spaced over [fLow, fHigh] of one HN term of tau, with a relative
// noise of a fixed seed.
std::vector<MeasurementPoint> Rows(const Shape& s, double tau, double fLow, double fHigh, int n, double noise,
                                   unsigned seed) {
  std::mt19937_64 random(seed);
  std::normal_distribution<double> gauss;
  std::vector<MeasurementPoint> rows;
  for (int i = 0; i < n; ++i) {
    const double f = fLow * std::pow(fHigh / fLow, i / double(n - 1));
    const double omega = 2 * kPi * f;
    const std::complex<double> jwt = std::pow(std::complex<double>(0, omega * tau), 1 - s.alpha);
    const std::complex<double> eps = s.epsInfinity + (s.epsStatic - s.epsInfinity) * std::pow(1.0 + jwt, -s.beta);
    const double loss = -eps.imag() + s.sigma / (8.8541878128e-12 * omega);
    rows.push_back({f, eps.real() * (1 + noise * gauss(random)), loss * (1 + noise * gauss(random))});
  }
  return rows;
}

double ArrheniusTau(double t) { return 1e-13 * std::exp(40e3 / (kGasConstant * t)); }

// 31 temperatures from 150 to 350 K of an Arrhenius process seen over 0.1 Hz to 1 MHz.
std::vector<SeriesTemperature> ArrheniusSeries(double fLow = 0.1, double fHigh = 1e6, double noise = 0.003) {
  std::vector<SeriesTemperature> series;
  for (int i = 0; i < 31; ++i) {
    const double t = 150.0 + 200.0 * i / 30.0;
    series.push_back({t, Rows({}, ArrheniusTau(t), fLow, fHigh, 30, noise, static_cast<unsigned>(i + 1))});
  }
  return series;
}

TEST(SeriesFit, TheResultDoesNotDependOnTheNumberOfThreads) {
  const auto series = ArrheniusSeries();
  const TemperatureFitter fitter = MakeHnTemperatureFitter({});
  const SeriesFit one = FitSeries(series, fitter, 1);
  for (unsigned threads : {2u, 7u, 0u}) {
    const SeriesFit many = FitSeries(series, fitter, threads);
    ASSERT_EQ(many.fits.size(), one.fits.size());
    EXPECT_EQ(many.anchor, one.anchor);
    for (std::size_t i = 0; i < one.fits.size(); ++i) {
      EXPECT_EQ(many.fits[i].values, one.fits[i].values) << threads << " threads, temperature " << i;
      EXPECT_EQ(many.fits[i].errors, one.fits[i].errors);
      EXPECT_EQ(many.fits[i].fromNeighbour, one.fits[i].fromNeighbour);
    }
  }
}

TEST(SeriesFit, TheNeighbourStartFollowsATermOutOfTheWindowWhereAColdStartLosesIt) {
  // From 100 Hz up the coldest peaks lie decades below the window, the hottest above it.
  const auto series = ArrheniusSeries(100.0, 1e6, 0.0);
  const TemperatureFitter fitter = MakeHnTemperatureFitter({});
  const SeriesFit fit = FitSeries(series, fitter);
  int extrapolated = 0, coldLost = 0;
  for (std::size_t i = 0; i < series.size(); ++i) {
    const double truth = ArrheniusTau(series[i].kelvin);
    const TemperatureFit& kept = fit.fits[i];
    const double peak = 1.0 / (2 * kPi * truth);
    const bool outside = peak < 100.0 || peak > 1e6;
    const bool near = peak > 100.0 / std::pow(10.0, 2.7);
    // Beyond that the data may not hold it at all.
    if (!near && !kept.ran) continue;
    ASSERT_TRUE(kept.ran) << series[i].kelvin << " K: " << kept.failure;
    EXPECT_EQ(kept.terms[0].extrapolated, outside) << series[i].kelvin << " K";
    extrapolated += kept.terms[0].extrapolated;
    const double off = std::fabs(std::log10(kept.terms[0].tau / truth));
    // Within 2.7 decades of the window the term is followed closely.
    if (near) {
      EXPECT_LT(off, 0.1) << series[i].kelvin << " K: tau " << kept.terms[0].tau << " true " << truth;
      const TemperatureFit cold = fitter(series[i].rows, nullptr);
      coldLost += !cold.ran || std::fabs(std::log10(cold.terms[0].tau / truth)) > 0.1;
    } else {
      EXPECT_LT(off, 1.0) << series[i].kelvin << " K";
    }
  }
  EXPECT_GE(extrapolated, 8);
  EXPECT_GE(coldLost, 1) << "the cold start should lose the term somewhere, or this test shows nothing";
}

// Two terms whose own fit gives them in the order of tau (as a fit that sorts
// its terms would); from a start it does not converge, so only the series'
// ordering of the own fits keeps the terms apart. The temperature travels as
// the first row's frequency.
TemperatureFit TwoTerms(std::span<const MeasurementPoint> rows, const std::vector<double>* start) {
  TemperatureFit fit;
  if (start != nullptr) return fit;
  const double t = rows[0].f;
  double tauA = 1e-14 * std::exp(6000.0 / t), tauB = 1e-9 * std::exp(3000.0 / t);
  double strengthA = 5, strengthB = 1;
  if (tauB < tauA) std::swap(tauA, tauB), std::swap(strengthA, strengthB);
  fit.ran = fit.trustworthy = true;
  fit.verdict = "trustworthy";
  fit.names = {"tau", "strength", "tau", "strength", "sigma"};
  fit.termOf = {0, 0, 1, 1, -1};
  fit.values = {tauA, strengthA, tauB, strengthB, 1e-9};
  fit.errors = {tauA / 100, strengthA / 50, tauB / 100, strengthB / 50, 1e-11};
  fit.terms = {{tauA, tauA / 100, false}, {tauB, tauB / 100, false}};
  return fit;
}

TEST(SeriesFit, TermsKeepTheirIdentityWhereTheyCross) {
  // Term A (strength 5) slows down on cooling faster than term B (strength
  // 1); they cross at 1/T = ln(1e5) / 3000, near 260 K.
  std::vector<SeriesTemperature> series;
  for (int i = 0; i < 31; ++i) {
    const double t = 200.0 + 5.0 * i;
    series.push_back({t, {{t, 0.0, 0.0}}});
  }
  const SeriesFit fit = FitSeries(series, TwoTerms, 3);
  ASSERT_GE(fit.anchor, 0);
  const int a = fit.fits[static_cast<std::size_t>(fit.anchor)].values[1] == 5 ? 0 : 1;
  for (std::size_t i = 0; i < series.size(); ++i) {
    const TemperatureFit& f = fit.fits[i];
    const double t = series[i].kelvin;
    const auto k = static_cast<std::size_t>(a);
    EXPECT_NEAR(f.terms[k].tau, 1e-14 * std::exp(6000.0 / t), 1e-9 * f.terms[k].tau) << t << " K";
    EXPECT_EQ(f.values[2 * k], f.terms[k].tau) << t << " K";
    EXPECT_EQ(f.values[2 * k + 1], 5) << t << " K: the strength went with its term";
    EXPECT_EQ(f.errors[2 * k + 1], 0.1) << t << " K: and its error";
    EXPECT_EQ(f.values[4], 1e-9) << "the conduction stays where it is";
  }
}

// One term on an Arrhenius line; the temperature travels as the first row's
// frequency, the relative error of tau as its eps'. At 240 K both the own
// and the neighbour's start land five decades off (a broken fit).
TemperatureFit BrokenAt240(std::span<const MeasurementPoint> rows, const std::vector<double>* start) {
  const double t = rows[0].f, relative = rows[0].epsReal;
  double tau = 1e-13 * std::exp(5000.0 / t);
  if (t == 240.0) tau *= 1e5;
  TemperatureFit fit;
  fit.ran = fit.trustworthy = true;
  fit.verdict = "trustworthy";
  fit.names = {"tau"};
  fit.termOf = {0};
  fit.values = {tau};
  fit.errors = {relative * tau};
  fit.terms = {{tau, relative * tau, false}};
  fit.cost = start != nullptr ? 1.0 : 2.0;
  return fit;
}

TEST(SeriesFit, TheWalkStartsAtTheBestDeterminedTauAndMarksAJumpWithoutFollowingIt) {
  std::vector<SeriesTemperature> series;
  for (int i = 0; i < 9; ++i) {
    const double t = 200.0 + 10.0 * i;
    // The hottest temperature (at the window's edge) holds tau to 0.1 %, the others to 5 %.
    series.push_back({t, {{t, t == 280.0 ? 1e-3 : 0.05, 0.0}}});
  }
  const SeriesFit fit = FitSeries(series, BrokenAt240, 1);
  EXPECT_EQ(fit.anchor, 8);
  for (std::size_t i = 0; i < series.size(); ++i) {
    const double t = series[i].kelvin;
    EXPECT_EQ(fit.fits[i].jumped, t == 240.0) << t << " K";
    if (t != 240.0) {
      EXPECT_NEAR(std::log10(fit.fits[i].terms[0].tau / (1e-13 * std::exp(5000.0 / t))), 0.0, 1e-9) << t << " K";
    }
  }
  // The walk passed over 240 K: 230 K was predicted from 250 and 260 K, not from the broken fit.
  EXPECT_TRUE(fit.fits[3].fromNeighbour);
}

}  // namespace
}  // namespace kvt
