#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <string>

#include "relaxation/kww_response.h"
#include "relaxation/spectrum_fit.h"
#include "spectrum_rows.h"

namespace kvt {
namespace {

using Complex = std::complex<double>;
using testing::Noise;
using testing::SpectrumRows;

// F(x) = integral_0^inf exp(-v) exp(-j x v^(1/beta)) dv by Simpson's rule on
// a fine grid, v = w^2 taking the edge at 0 smooth: slow, and independent of
// the series and the table.
Complex Integral(double x, double beta) {
  const int n = 400000;
  const double end = std::sqrt(42.0), h = end / n;
  Complex sum = 0.0;
  for (int i = 0; i <= n; ++i) {
    const double w = i * h, v = w * w;
    const Complex f = 2.0 * w * std::exp(-v) * std::polar(1.0, -x * std::pow(v, 1.0 / beta));
    sum += (i == 0 || i == n ? 1.0 : i % 2 == 1 ? 4.0 : 2.0) * f;
  }
  return sum * h / 3.0;
}

TEST(Kww, TheTableFollowsTheTransformItsLimitsAndDebye) {
  // beta = 1 is Debye, 1 / (1 + j x), across the table and beyond it.
  for (double u = -50.0; u <= 35.0; u += 0.37) {
    const Complex debye = 1.0 / (1.0 + Complex(0.0, std::exp(u)));
    EXPECT_LT(std::abs(KwwResponse(u, 1.0).value - debye), 1e-6) << u;
  }
  // Against the integral where it is easy to take, between the nodes of beta and of ln x.
  struct Point {
    double x, beta;
  } points[] = {{0.3, 0.5},   {1.0, 0.5},   {3.0, 0.5},   {0.5, 0.73},  {1.7, 0.73},
                {0.2, 0.915}, {1.1, 0.915}, {0.9, 0.985}, {30.0, 0.62}, {0.05, 0.62}};
  for (const Point& p : points) {
    EXPECT_LT(std::abs(KwwResponse(std::log(p.x), p.beta).value - Integral(p.x, p.beta)), 1e-6)
        << "x " << p.x << " beta " << p.beta;
  }
  for (double beta : {0.12, 0.3, 0.5, 0.77, 0.95}) {
    // Low frequencies: 1 - j x <tau>/tau, <tau>/tau = Gamma(1 + 1/beta) (for small beta
    // the higher moments take over long before).
    const double mean = std::tgamma(1.0 + 1.0 / beta), x = 1e-4 / mean;
    const Complex low = KwwResponse(std::log(x), beta).value;
    if (beta >= 0.3) {
      EXPECT_NEAR(-low.imag() / x, mean, 1e-3 * mean) << beta;
    }
    // High frequencies: Gamma(1 + beta) (j x)^-beta - Gamma(1 + 2 beta) / 2 (j x)^-2beta.
    const double far = 1e12;
    const Complex jx(0.0, far);
    const Complex high =
        std::tgamma(1.0 + beta) * std::pow(jx, -beta) - std::tgamma(1.0 + 2 * beta) / 2 * std::pow(jx, -2 * beta);
    EXPECT_LT(std::abs(KwwResponse(std::log(far), beta).value - high), 1e-3 * std::abs(high)) << beta;
    // eps'' over ln omega holds pi/2 of the strength, as every relaxation does.
    double area = 0.0;
    for (double u = -60.0; u < 60.0; u += 0.01) area += -KwwResponse(u, beta).value.imag() * 0.01;
    if (beta > 0.2) {  // beyond 60 lies some of 0.12's
      EXPECT_NEAR(area, std::numbers::pi / 2.0, 2e-4) << beta;
    }
  }
  // The derivatives the fit uses, against differences.
  for (const Point& p : points) {
    const double u = std::log(p.x), h = 1e-5;
    const KwwValue v = KwwResponse(u, p.beta);
    const Complex byU = (KwwResponse(u + h, p.beta).value - KwwResponse(u - h, p.beta).value) / (2 * h);
    const Complex byBeta = (KwwResponse(u, p.beta + h).value - KwwResponse(u, p.beta - h).value) / (2 * h);
    EXPECT_LT(std::abs(v.perLogX - byU), 1e-4) << p.x << " " << p.beta;
    EXPECT_LT(std::abs(v.perBeta - byBeta), 1e-3) << p.x << " " << p.beta;
  }
}

TEST(Kww, AGlassFormersStretchedExponentialIsRecoveredByTheFit) {
  SpectrumModel model;
  model.terms = {TermShape::Kww};
  model.conductivity = true;
  const SpectrumValues truth{3.0, {{12.0, 3e-4, 0.0, 0.55}}, 1e-11, 1.0, 0, 1};
  const auto rows = SpectrumRows(model, truth, 0.1, 1e7, 81, {0.0, 0.005, 3});
  SpectrumFitSettings settings;
  settings.model = model;
  settings.weighting = Weighting::Relative;
  const SpectrumFit fit = FitSpectrum(rows, settings);
  ASSERT_TRUE(fit.ran) << fit.failure;
  EXPECT_EQ(fit.verdict, FitVerdict::Trustworthy) << FitVerdictName(fit.verdict);
  const ParameterFit* beta = FindParameter(fit, ParameterKind::Beta, 0);
  const ParameterFit* tau = FindParameter(fit, ParameterKind::Tau, 0);
  ASSERT_NE(beta, nullptr);
  ASSERT_NE(tau, nullptr);
  EXPECT_NEAR(beta->value, 0.55, std::max(4 * beta->error, 1e-3));
  EXPECT_LT(beta->error, 0.02);
  EXPECT_NEAR(std::log(tau->value / 3e-4), 0.0, std::max(4 * tau->error / tau->value, 1e-3));
  EXPECT_EQ(FindParameter(fit, ParameterKind::Alpha, 0), nullptr);  // KWW has no alpha
}

}  // namespace
}  // namespace kvt
