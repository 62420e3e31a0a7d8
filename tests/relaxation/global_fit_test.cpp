/*
 * Builds temperature series from a known shape, known strengths and a known law of tau, then
 * checks the global fit against that truth and against separate fits of the same temperatures.
 * Series takes the law as a function, so one generator serves both the Arrhenius and the VFT case.
 * The last test cuts a series to two temperatures and expects a refusal in words.
 */
#include "relaxation/global_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "spectrum_rows.h"

namespace kvt {
namespace {

using testing::Noise;
using testing::SpectrumRows;

// 31 temperatures from 200 to 300 K, 30 rows from 0.1 Hz to 1 MHz: one HN term
// of alpha 0.15 and beta 0.7 shared, delta_eps falling as 1/T, tau by `law`,
// a conduction of its own activation, 1 % relative noise.
template <typename Law>
std::vector<SeriesTemperature> Series(Law law, int count = 31) {
  SpectrumModel model;
  model.terms = {TermShape::HavriliakNegami};
  model.conductivity = true;
  std::vector<SeriesTemperature> series;
  for (int i = 0; i < count; ++i) {
    // Both ends are included, so count must be at least 2: three give 200, 250 and 300 K, 31 give
    // steps of 3.33 K.
    const double t = 200.0 + 100.0 * i / (count - 1);
    const SpectrumValues v{3.0, {{6000.0 / t, law(t), 0.15, 0.7}}, 1e-7 * std::exp(-30e3 / (kGasConstant * t)), 1, 0,
                           1};
    series.push_back({t, SpectrumRows(model, v, 0.1, 1e6, 30, {0.0, 0.01, static_cast<unsigned>(i + 1)})});
  }
  return series;
}

std::string Words(const GlobalFit& fit) {
  std::string text = std::string(FitVerdictName(fit.verdict)) + " " + fit.verdictReason + " " + fit.failure;
  if (fit.alpha) text += " alpha " + std::to_string(fit.alpha->value) + " +- " + std::to_string(fit.alpha->error);
  if (fit.beta) text += " beta " + std::to_string(fit.beta->value) + " +- " + std::to_string(fit.beta->error);
  return text;
}

TEST(GlobalFit, RecoversTheSharedShapeAndTheLawAcrossTheSeries) {
  // tau goes from about 0.057 s at 200 K to 6.8e-6 s at 300 K, so 1 / (2 pi tau) moves from 2.8 Hz
  // to 23 kHz, inside the measured band.
  const auto arrhenius = [](double t) { return 1e-13 * std::exp(45e3 / (kGasConstant * t)); };
  GlobalFitSettings settings;
  settings.conductivity = true;
  const GlobalFit fit = FitGlobal(Series(arrhenius), settings);
  ASSERT_TRUE(fit.ran) << fit.failure;
  EXPECT_EQ(fit.verdict, FitVerdict::Trustworthy) << Words(fit);
  ASSERT_TRUE(fit.alpha && fit.beta);
  EXPECT_NEAR(fit.alpha->value, 0.15, 3 * fit.alpha->error) << Words(fit);
  EXPECT_NEAR(fit.beta->value, 0.7, 3 * fit.beta->error) << Words(fit);
  // The error needs a limit of its own, since a huge one would let the check within three errors
  // pass.
  EXPECT_LT(fit.beta->error, 0.01);
  EXPECT_NEAR(fit.energyKjPerMol.value, 45.0, 3 * fit.energyKjPerMol.error);
  EXPECT_LT(fit.energyKjPerMol.error, 0.5);
  // Fewer parameters than the separate fits, a chi^2 a little higher: the BIC prefers the global fit.
  EXPECT_LT(fit.parameters, fit.separateParameters);
  EXPECT_GE(fit.chiSquare, 0.999 * fit.separateChiSquare);
  EXPECT_LT(fit.bic, fit.separateBic);
  ASSERT_EQ(fit.temperatures.size(), 31u);
  for (const GlobalTemperature& t : fit.temperatures) {
    // A small difference of logarithms is a relative deviation, hence the tolerance in tauError /
    // tau.
    EXPECT_NEAR(std::log(t.tau / arrhenius(t.kelvin)), 0.0, 3 * t.tauError / t.tau + 1e-3) << t.kelvin;
    EXPECT_NEAR(t.strength.value, 6000.0 / t.kelvin, 4 * t.strength.error + 1e-3) << t.kelvin;
  }

  // VFT inside the fit.
  const auto vft = [](double t) { return 1e-12 * std::exp(2000.0 / (t - 140.0)); };
  // Conduction stays on from above. At 200 K this law gives tau of about 300 s, a peak near 5e-4
  // Hz and far below the 0.1 Hz of the first row, so the coldest rows show only the flank of the
  // relaxation.
  settings.law = GlobalLaw::Vft;
  const GlobalFit curved = FitGlobal(Series(vft), settings);
  ASSERT_TRUE(curved.ran) << curved.failure;
  EXPECT_EQ(curved.verdict, FitVerdict::Trustworthy) << Words(curved);
  EXPECT_NEAR(curved.t0.value, 140.0, 3 * curved.t0.error + 0.5);
  EXPECT_NEAR(curved.b.value, 2000.0, 3 * curved.b.error + 5.0);
}

TEST(GlobalFit, RefusesFewerThanThreeTemperatures) {
  const auto arrhenius = [](double t) { return 1e-13 * std::exp(45e3 / (kGasConstant * t)); };
  auto two = Series(arrhenius, 3);
  two.pop_back();
  const GlobalFit fit = FitGlobal(two, {});
  EXPECT_FALSE(fit.ran);
  EXPECT_NE(fit.failure.find("at least three temperatures"), std::string::npos) << fit.failure;
}

}  // namespace
}  // namespace kvt
