/*
 * Builds spectra of conducting materials from known parameters, fits them with the same model and
 * checks that the parameters come back. Both tests go through Fit, which fixes the weighting, and
 * then require a completed run and a trustworthy verdict before looking at values. Words turns a
 * fit into text for the failure messages.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "relaxation/spectrum_fit.h"
#include "spectrum_rows.h"

namespace kvt {
namespace {

using testing::SpectrumRows;

// Verdict, failure text and each parameter with its error, so that a failed check shows the
// complete fit and not just one number.
std::string Words(const SpectrumFit& fit) {
  std::string text = std::string(FitVerdictName(fit.verdict)) + " " + fit.failure;
  for (const ParameterFit& p : fit.parameters) {
    text += "\n  " + ParameterLabel(p.slot) + " " + std::to_string(p.value) + " +- " + std::to_string(p.error);
  }
  return text;
}

SpectrumFit Fit(const SpectrumModel& model, const std::vector<MeasurementPoint>& rows) {
  SpectrumFitSettings settings;
  settings.model = model;
  settings.weighting = Weighting::Relative;
  return FitSpectrum(rows, settings);
}

TEST(ConductorModels, JonschersUniversalResponseIsRecovered) {
  SpectrumModel model;
  model.terms = {TermShape::Jonscher};
  // sigma_dc = eps0 delta / tau = 8.85e-8 S/m, the dispersion from 1.6 kHz on with s = 0.6.
  const SpectrumValues truth{5.0, {{1.0, 1e-4, 0.0, 0.6}}, 0, 1, 0, 1};
  const auto rows = SpectrumRows(model, truth, 1.0, 1e7, 71, {0.0, 0.005, 2});
  const SpectrumFit fit = Fit(model, rows);
  ASSERT_TRUE(fit.ran) << fit.failure;
  EXPECT_EQ(fit.verdict, FitVerdict::Trustworthy) << Words(fit);
  const ParameterFit* s = FindParameter(fit, ParameterKind::Beta, 0);
  const ParameterFit* tau = FindParameter(fit, ParameterKind::Tau, 0);
  const ParameterFit* strength = FindParameter(fit, ParameterKind::Strength, 0);
  // The lookups give pointers, so all three must be non-null before the lines below read through
  // them.
  ASSERT_TRUE(s && tau && strength) << Words(fit);
  // Four standard errors are allowed, but at least 0.001, so that a very small error estimate
  // doesn't make the check too strict.
  EXPECT_NEAR(s->value, 0.6, std::max(4 * s->error, 1e-3)) << Words(fit);
  const double sigma = kElectricConstant * strength->value / tau->value;
  // Only the ratio of strength to tau is tested, and the electric constant cancels: a strength of
  // 2 with tau 2e-4 would pass as well as 1 with 1e-4.
  EXPECT_NEAR(sigma / (kElectricConstant * 1.0 / 1e-4), 1.0, 0.01) << Words(fit);
}

TEST(ConductorModels, APureConductorWithElectrodesNeedsNoRelaxation) {
  SpectrumModel model;
  model.conductivity = true;
  model.electrode = true;
  // The empty list of terms matches the model, whose terms are left unset: the response is
  // conduction and electrodes alone.
  const SpectrumValues truth{6.0, {}, 3e-6, 1.0, 5e4, 0.75};
  const auto rows = SpectrumRows(model, truth, 0.1, 1e6, 61, {0.0, 0.005, 4});
  const SpectrumFit fit = Fit(model, rows);
  ASSERT_TRUE(fit.ran) << fit.failure;
  EXPECT_EQ(fit.verdict, FitVerdict::Trustworthy) << Words(fit);
  EXPECT_NEAR(fit.values.sigma / 3e-6, 1.0, 0.01) << Words(fit);
  EXPECT_NEAR(fit.values.electrodeExponent, 0.75, 0.01) << Words(fit);
  EXPECT_NEAR(fit.values.epsInfinity, 6.0, 0.1) << Words(fit);
  const auto none = ParseTermList("none");
  // Must hold before std::get, which throws if the variant holds its other alternative. "none" has
  // to parse to an empty list, not to an error.
  ASSERT_TRUE(std::holds_alternative<std::vector<TermShape>>(none));
  EXPECT_TRUE(std::get<std::vector<TermShape>>(none).empty());
}

}  // namespace
}  // namespace kvt
