// What the engine says beside the numbers: residuals that run in one sign,
// strongly correlated pairs, conduction and electrode that cannot be told apart.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "relaxation/residual_runs.h"
#include "relaxation/spectrum_fit.h"
#include "spectrum_rows.h"

namespace kvt {
namespace {

using testing::Noise;
using testing::SpectrumRows;

// Residuals of eps' given, eps'' alternating (no structure).
std::vector<double> Residuals(const std::vector<double>& real) {
  std::vector<double> r;
  for (std::size_t i = 0; i < real.size(); ++i) {
    r.push_back(real[i]);
    r.push_back(i % 2 == 0 ? 1.0 : -1.0);
  }
  return r;
}

TEST(SystematicMiss, NamesTheLongestRunOfOneSign) {
  std::vector<double> f;
  for (int i = 0; i < 20; ++i) f.push_back(std::pow(10.0, i / 4.0));
  std::vector<double> alternating, blocks, oneSign(20, 0.5), tenRows(10);
  for (int i = 0; i < 20; ++i) {
    alternating.push_back(i % 2 == 0 ? 0.1 : -0.1);
    blocks.push_back(i >= 3 && i < 15 ? 0.1 : -0.1);  // 3 negative, 12 positive, 5 negative
  }
  EXPECT_FALSE(FindSystematicMiss(Residuals(alternating), f, 3.0));
  const auto miss = FindSystematicMiss(Residuals(blocks), f, 3.0);
  ASSERT_TRUE(miss);
  EXPECT_TRUE(miss->real);
  EXPECT_DOUBLE_EQ(miss->fLow, f[3]);
  EXPECT_DOUBLE_EQ(miss->fHigh, f[14]);
  EXPECT_LT(miss->z, -3.0);
  ASSERT_TRUE(FindSystematicMiss(Residuals(oneSign), f, 3.0));
  EXPECT_DOUBLE_EQ(FindSystematicMiss(Residuals(oneSign), f, 3.0)->fHigh, f.back());
  // Too few rows to tell.
  EXPECT_FALSE(FindSystematicMiss(std::vector<double>(16, 1.0), std::vector<double>(f.begin(), f.begin() + 8), 3.0));
}

SpectrumFit Fit(const std::vector<MeasurementPoint>& rows, const SpectrumModel& model) {
  SpectrumFitSettings settings;
  settings.model = model;
  return FitSpectrum(rows, settings);
}

TEST(FitWords, ConductionAndAnElectrodeTermOfLambdaOneAreInterchangeableNotUnneeded) {
  SpectrumModel model;
  model.terms = {TermShape::Debye};
  model.conductivity = model.electrode = true;
  // A brine: conduction and an electrode term of lambda 0.99 both give a loss falling as 1/omega.
  const SpectrumValues truth{5.0, {{70.0, 1e-9, 0, 1}}, 1e-3, 1.0, 2e6, 0.99};
  const SpectrumFit fit = Fit(SpectrumRows(model, truth, 10.0, 1e9, 80, Noise{0.0, 0.002, 3}), model);
  ASSERT_TRUE(fit.ran) << fit.failure;
  EXPECT_TRUE(fit.conductionElectrodeInterchangeable);
  EXPECT_EQ(fit.verdict, FitVerdict::Undetermined);
  for (const ComponentCheck& c : fit.components) {
    if (c.term < 0) {
      EXPECT_FALSE(c.notSignificant) << c.name;
    }
  }
}

TEST(FitWords, ConductionAndAnElectrodeTermOfLambdaWellBelowOneAreNotInterchangeable) {
  // Two HN terms, conduction and an electrode term of lambda 0.6: sigma and A
  // correlate strongly, but the electrode term also moves eps', so the data
  // tell them apart and the fit stands.
  SpectrumModel model;
  model.terms = {TermShape::HavriliakNegami, TermShape::HavriliakNegami};
  model.conductivity = model.electrode = true;
  const SpectrumValues truth{3.0, {{8.0, 1e-6, 0.1, 0.8}, {20.0, 1e-5, 0.15, 0.7}}, 1e-7, 1.0, 3000.0, 0.6};
  SpectrumFitSettings settings;
  settings.model = model;
  settings.weighting = Weighting::Relative;
  const SpectrumFit fit = FitSpectrum(SpectrumRows(model, truth, 1.0, 1e7, 200, Noise{0.0, 0.003, 5}), settings);
  ASSERT_TRUE(fit.ran) << fit.failure;
  EXPECT_FALSE(fit.conductionElectrodeInterchangeable);
  EXPECT_EQ(fit.verdict, FitVerdict::Trustworthy);
  EXPECT_NEAR(fit.values.electrodeExponent, 0.6, 0.01);
  EXPECT_NEAR(fit.values.sigma / 1e-7, 1.0, 0.01);
}

TEST(FitWords, StronglyCorrelatedPairsAreNamed) {
  // Two Debye terms a third of a decade apart: their strengths trade against each other.
  SpectrumModel model;
  model.terms = {TermShape::Debye, TermShape::Debye};
  const SpectrumValues truth{3.0, {{10.0, 1e-5, 0, 1}, {10.0, 2.2e-5, 0, 1}}, 0, 1, 0, 1};
  const SpectrumFit fit = Fit(SpectrumRows(model, truth, 10.0, 1e8, 60, Noise{0.0, 0.002, 1}), model);
  ASSERT_TRUE(fit.ran) << fit.failure;
  ASSERT_FALSE(fit.correlations.empty());
  for (const CorrelatedPair& c : fit.correlations) EXPECT_GE(std::fabs(c.r), 0.95);
  const auto named = [&](ParameterKind a, int ta, ParameterKind b, int tb) {
    for (const CorrelatedPair& c : fit.correlations) {
      if (c.a.kind == a && c.a.term == ta && c.b.kind == b && c.b.term == tb) return true;
    }
    return false;
  };
  EXPECT_TRUE(named(ParameterKind::Strength, 0, ParameterKind::Strength, 1) ||
              named(ParameterKind::Strength, 0, ParameterKind::Tau, 1) ||
              named(ParameterKind::Tau, 0, ParameterKind::Strength, 1));
}

}  // namespace
}  // namespace kvt
