/*
 * Checks the curves derived from a spectrum against closed formulas: the conduction-free loss and
 * its peak against the analytic slope of one HN term, and the separate parts of a model curve
 * against the whole. Both tests start from the values in kHn, the second adding an electrode term
 * to a copy.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

#include "relaxation/loss_derivative.h"
#include "relaxation/spectrum_curves.h"
#include "spectrum_rows.h"

namespace kvt {
namespace {

using testing::SpectrumRows;

SpectrumModel OneHn(bool conductivity = false) {
  SpectrumModel model;
  model.terms = {TermShape::HavriliakNegami};
  model.conductivity = conductivity;
  return model;
}
const SpectrumValues kHn{4.0, {{25.0, 2e-6, 0.2, 0.6}}, 1e-7, 1.0, 0, 1};

TEST(ConductionFreeLoss, FollowsTheAnalyticDerivativeAndIgnoresConduction) {
  const auto rows = SpectrumRows(OneHn(true), kHn, 10.0, 1e8, 200);
  const std::vector<double> loss = ConductionFreeLoss(rows);
  const TermValues& t = kHn.terms[0];
  for (std::size_t i = 1; i + 1 < rows.size(); ++i) {
    // d eps / d ln omega = -beta delta (1 + z)^(-beta-1) (1 - alpha) z, z = (j omega tau)^(1-alpha).
    const std::complex<double> z =
        std::pow(std::complex<double>(0.0, 2.0 * std::numbers::pi * rows[i].f * t.tau), 1.0 - t.alpha);
    const std::complex<double> slope = -t.beta * t.strength * std::pow(1.0 + z, -t.beta - 1.0) * (1.0 - t.alpha) * z;
    // The slope holds no conduction term although the rows do, so agreement shows that conduction
    // has dropped out. The tolerance is 2e-3 * 25 = 0.05.
    EXPECT_NEAR(loss[i], -std::numbers::pi / 2.0 * slope.real(), 2e-3 * t.strength) << rows[i].f;
  }
  // One peak, near the term's own frequency, though eps'' itself rises without end towards 10 Hz.
  const std::vector<LossPeak> peaks = FindLossPeaks(rows, loss);
  ASSERT_EQ(peaks.size(), 1u);
  // 1 / (2 pi 2e-6) is about 80 kHz. Half a decade is allowed because alpha and beta move the peak
  // away from that frequency.
  EXPECT_NEAR(std::log10(peaks[0].f), std::log10(1.0 / (2.0 * std::numbers::pi * t.tau)), 0.5);
}

TEST(SpectrumCurves, ThePartsAddUpToTheWhole) {
  SpectrumModel model = OneHn(true);
  model.electrode = true;
  SpectrumValues values = kHn;
  values.electrodeAmplitude = 1e3;
  values.electrodeExponent = 0.7;
  const std::vector<double> f = LogSpacedFrequencies(1.0, 1e6, 7);
  ASSERT_EQ(f.size(), 7u);
  // Seven points over six decades lie one decade apart, so index 3 is 1e3.
  EXPECT_DOUBLE_EQ(f[3], 1e3);
  const SpectrumCurves curves = ComputeSpectrumCurves(model, values, f);
  ASSERT_EQ(curves.parts.size(), 3u);
  EXPECT_EQ(curves.parts[0].name, "term 1 (hn)");
  for (std::size_t i = 0; i < f.size(); ++i) {
    const std::complex<double> whole = SpectrumPermittivity(model, values, f[i]);
    // epsInfinity belongs to none of the three parts, so the real sum has to start from it.
    double real = values.epsInfinity, imag = 0.0;
    for (const CurvePart& part : curves.parts) {
      real += part.epsReal[i];
      imag += part.epsImag[i];
    }
    EXPECT_NEAR(curves.epsReal[i], whole.real(), 1e-9 * std::abs(whole));
    EXPECT_NEAR(real, curves.epsReal[i], 1e-9 * std::abs(whole));
    EXPECT_NEAR(imag, curves.epsImag[i], 1e-9 * std::abs(whole));
  }
}

}  // namespace
}  // namespace kvt
