/*
 * Checks the fit of relaxation spectra against rows whose true parameters are known. SpectrumRows
 * computes the rows from a model and its values, Settings wraps the model to be fitted, which in
 * some tests differs from the one behind the rows, and FitSpectrum's result is compared with the
 * truth. The checks go beyond the values to the verdict, the error bars, the flags on parameters
 * and components, and the refusal of unusable input. Noise comes from fixed seeds, so a rerun of
 * the same build sees the same rows.
 */
#include "relaxation/spectrum_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "spectrum_rows.h"

namespace kvt {
namespace {

using testing::Noise;
using testing::SpectrumRows;

// Streamed into the assertions, so a failed test shows the whole fit rather than two unequal
// verdicts. The role is printed as the number of its enumerator.
std::string Describe(const SpectrumFit& fit) {
  std::string text = std::string(FitVerdictName(fit.verdict)) + " " + fit.failure + " misfit " +
                     std::to_string(fit.misfit) + " starts " + std::to_string(fit.startsAtBest) + "/" +
                     std::to_string(fit.startsTried) + (fit.conditionalErrors ? " conditional" : "") + "\n";
  for (const ParameterFit& p : fit.parameters) {
    // snprintf cuts a line that would outgrow this buffer and still terminates it, so a long label
    // costs text, not memory.
    char line[200];
    std::snprintf(line, sizeof line, "  %-22s %14.6g +- %-12.3g role %d%s\n", ParameterLabel(p.slot).c_str(), p.value,
                  p.error, static_cast<int>(p.role), p.undetermined ? " undetermined" : "");
    text += line;
  }
  for (const ComponentCheck& c : fit.components) {
    text += "  " + c.name + (c.undetermined ? " undetermined" : "") + (c.notSignificant ? " not-significant" : "") +
            (c.outsideWindow ? " outside" : "") + "\n";
  }
  for (const std::string& w : fit.warnings) text += "  warning: " + w + "\n";
  return text;
}

SpectrumModel Terms(std::vector<TermShape> terms, bool conductivity = false, bool electrode = false) {
  SpectrumModel model;
  model.terms = std::move(terms);
  model.conductivity = conductivity;
  model.electrode = electrode;
  return model;
}

// Weighting, intervals and the rest keep their defaults; a test that needs others sets them on the
// returned copy.
SpectrumFitSettings Settings(const SpectrumModel& model) {
  SpectrumFitSettings settings;
  settings.model = model;
  return settings;
}

// Two HN terms a decade apart; the same with conduction and electrode polarisation.
const SpectrumModel kTwoHn = Terms({TermShape::HavriliakNegami, TermShape::HavriliakNegami});
// In the order of tau, as the fit gives them.
const SpectrumValues kTwoHnValues{3.0, {{8.0, 1e-5, 0.1, 0.8}, {20.0, 1e-4, 0.15, 0.7}}, 0, 1, 0, 1};
const SpectrumModel kHnConductionElectrode = Terms({TermShape::HavriliakNegami}, true, true);
// The initialiser gives eps_inf, then each term as strength, tau, alpha and beta, then the
// conductivity: here 4.0, one term of strength 25 at tau 2e-6, and 2e-7.
const SpectrumValues kHnConductionElectrodeValues{4.0, {{25.0, 2e-6, 0.2, 0.6}}, 2e-7, 1.0, 2e3, 0.7};

// The truth lists the shorter tau first, so comparing by index also tests the order of the result.
// Both taus must agree to one part in 10^4: 1e-9 on 1e-5 and 1e-8 on 1e-4.
TEST(FitSpectrum, FindsTheTermsOfExactDataOrderedByTau) {
  const auto rows = SpectrumRows(kTwoHn, kTwoHnValues, 10.0, 1e8, 60);
  const SpectrumFit fit = FitSpectrum(rows, Settings(kTwoHn));
  ASSERT_EQ(fit.verdict, FitVerdict::Trustworthy) << Describe(fit);
  ASSERT_EQ(fit.values.terms.size(), 2u);
  EXPECT_NEAR(fit.values.terms[0].tau, 1e-5, 1e-9);
  EXPECT_NEAR(fit.values.terms[1].tau, 1e-4, 1e-8);
  EXPECT_NEAR(fit.values.terms[1].strength, 20.0, 1e-5);
  EXPECT_NEAR(fit.values.epsInfinity, 3.0, 1e-5);
  // Exact data: the first batch of starts agrees, and the search says so.
  EXPECT_GE(fit.startsAtBest, 3);
  EXPECT_TRUE(fit.startsAgreed);
  EXPECT_GE(fit.startsTried, DefaultStarts(kTwoHn));
}

// Every parameter within its stated standard error in most of 20 seeds: the
// error bars, not only the values, are right.
void CheckCoverage(const SpectrumModel& model, const SpectrumValues& truth, double fLow, double fHigh) {
  // The counters below are indexed by position in this list, while the truth is looked up by
  // p.slot. The fit therefore has to return its parameters in the same order, or hits would be
  // counted under the wrong label.
  const auto slots = SpectrumParameters(model);
  std::vector<int> withinOne(slots.size()), withinTwo(slots.size());
  constexpr int kSeeds = 20;
  for (unsigned seed = 1; seed <= kSeeds; ++seed) {
    const auto rows = SpectrumRows(model, truth, fLow, fHigh, 80, Noise{0.002, 0.0, seed});
    const SpectrumFit fit = FitSpectrum(rows, Settings(model));
    // An ASSERT here leaves only this helper, not the test that called it, and needs the helper to
    // return void.
    ASSERT_TRUE(fit.ran) << fit.failure;
    ASSERT_EQ(fit.parameters.size(), slots.size());
    ASSERT_FALSE(fit.conditionalErrors) << Describe(fit);
    for (std::size_t s = 0; s < slots.size(); ++s) {
      const ParameterFit& p = fit.parameters[s];
      const double distance = std::fabs(p.value - ValueOf(truth, p.slot));
      // A zero error would turn nearly every seed into a miss and a NaN would fail both
      // comparisons below, so either stops the check here with its seed named.
      ASSERT_GT(p.error, 0.0) << seed << "\n" << Describe(fit);
      if (distance <= p.error) ++withinOne[s];
      if (distance <= 2.0 * p.error) ++withinTwo[s];
    }
  }
  // Of 20 seeds about 13.6 should fall within one error and 19 within two. The spread of such
  // counts is about 2.1 and 1.0, so the limits of 9 and 16 lie a little over two and about three
  // spreads below.
  for (std::size_t s = 0; s < slots.size(); ++s) {
    // 68 % and 95 % expected; a binomial margin for 20 seeds.
    EXPECT_GE(withinOne[s], 9) << ParameterLabel(slots[s]);
    EXPECT_GE(withinTwo[s], 16) << ParameterLabel(slots[s]);
  }
}

TEST(FitSpectrum, ErrorBarsCoverTheTruthForTwoTermsADecadeApart) { CheckCoverage(kTwoHn, kTwoHnValues, 10.0, 1e8); }

TEST(FitSpectrum, ErrorBarsCoverTheTruthWithConductionAndElectrode) {
  CheckCoverage(kHnConductionElectrode, kHnConductionElectrodeValues, 1.0, 1e8);
}

TEST(FitSpectrum, ATermTheDataDoNotNeedIsNamed) {
  // Three terms on the rows of one.
  const SpectrumModel one = Terms({TermShape::HavriliakNegami});
  const SpectrumValues truth{4.0, {{25.0, 2e-6, 0.2, 0.6}}, 0, 1, 0, 1};
  const auto rows = SpectrumRows(one, truth, 10.0, 1e8, 60, Noise{0.002, 0.0, 3});
  // Two of these three terms are surplus, whichever of them the fit uses for the real relaxation.
  const SpectrumModel three = Terms({TermShape::HavriliakNegami, TermShape::Debye, TermShape::HavriliakNegami});
  const SpectrumFit fit = FitSpectrum(rows, Settings(three));
  ASSERT_TRUE(fit.ran) << fit.failure;
  EXPECT_EQ(fit.verdict, FitVerdict::Undetermined) << Describe(fit);
  int unneeded = 0;
  // The bool adds 0 or 1, so a component that is both undetermined and not significant still
  // counts once.
  for (const ComponentCheck& c : fit.components) unneeded += c.undetermined || c.notSignificant;
  EXPECT_GE(unneeded, 2) << Describe(fit);

  // The right model on the same rows is trustworthy.
  EXPECT_EQ(FitSpectrum(rows, Settings(one)).verdict, FitVerdict::Trustworthy);
}

TEST(FitSpectrum, BrineIsConductionNotAHugeRelaxation) {
  // 11.4 S/m dominating, electrode polarisation below 10 kHz, water's Debye term near 19 GHz.
  const SpectrumModel brine = Terms({TermShape::Debye}, true, true);
  const SpectrumValues truth{5.2, {{73.0, 8.3e-12, 0, 1}}, 11.4, 1.0, 3e7, 0.6};
  const auto rows = SpectrumRows(brine, truth, 100.0, 5e10, 90, Noise{0.0, 0.003, 5});
  // At 10 kHz the conduction's loss, sigma / (2 pi f eps0), is about 2e7, against 73 for the
  // strength of the water term. Plain squares therefore hardly see the water, while the two
  // weightings scale the large values down. The conductivity has to come out right under all
  // three.
  for (Weighting weighting : {Weighting::None, Weighting::Relative, Weighting::Modulus}) {
    SpectrumFitSettings settings = Settings(brine);
    settings.weighting = weighting;
    const SpectrumFit fit = FitSpectrum(rows, settings);
    ASSERT_TRUE(fit.ran) << fit.failure;
    const ParameterFit* sigma = FindParameter(fit, ParameterKind::Sigma);
    ASSERT_NE(sigma, nullptr);
    EXPECT_NEAR(sigma->value, 11.4, 0.2) << WeightingName(weighting) << "\n" << Describe(fit);
    if (weighting == Weighting::None) {
      // Unweighted, the water term is lost under the conduction: said, not invented.
      EXPECT_EQ(fit.verdict, FitVerdict::Undetermined) << Describe(fit);
      // The strength of the water term is not compared here, since the verdict has just declared
      // the fit undetermined.
      continue;
    }
    EXPECT_EQ(fit.verdict, FitVerdict::Trustworthy) << WeightingName(weighting) << "\n" << Describe(fit);
    EXPECT_NEAR(fit.values.terms[0].strength, 73.0, 2.0) << Describe(fit);
    // Two starts ending at the best misfit show that it was not reached by a single lucky start.
    EXPECT_GE(fit.startsAtBest, 2) << Describe(fit);
  }
}

TEST(FitSpectrum, RelativeWeightingFitsTheSmallValuesBetterUnderRelativeNoise) {
  const SpectrumModel one = Terms({TermShape::HavriliakNegami});
  const SpectrumValues truth{3.0, {{300.0, 1e-5, 0.1, 0.5}}, 0, 1, 0, 1};
  // The errors of eps_inf are summed over eight seeds, so one lucky draw cannot decide the
  // comparison. At low frequency eps' is near 303 and its 1 % noise near 3, as large as eps_inf
  // itself; at the top of the window the values are a few units and their noise a few hundredths.
  // Only a weighting that favours those small values can hold eps_inf well.
  double plainError = 0.0, relativeError = 0.0;
  for (unsigned seed = 1; seed <= 8; ++seed) {
    const auto rows = SpectrumRows(one, truth, 10.0, 1e9, 60, Noise{0.0, 0.01, seed});
    SpectrumFitSettings settings = Settings(one);
    const SpectrumFit plain = FitSpectrum(rows, settings);
    settings.weighting = Weighting::Relative;
    const SpectrumFit relative = FitSpectrum(rows, settings);
    ASSERT_EQ(relative.weighting, Weighting::Relative);
    plainError += std::fabs(plain.values.epsInfinity - 3.0);
    relativeError += std::fabs(relative.values.epsInfinity - 3.0);
  }
  EXPECT_LT(relativeError, 0.5 * plainError);

  // The modulus weighting finds exact data exactly.
  SpectrumFitSettings modulus = Settings(one);
  modulus.weighting = Weighting::Modulus;
  // Without a Noise argument both amplitudes are 0, and the rows are the model's own values.
  const SpectrumFit fit = FitSpectrum(SpectrumRows(one, truth, 10.0, 1e9, 40), modulus);
  EXPECT_NEAR(fit.values.terms[0].tau, 1e-5, 1e-10) << Describe(fit);
}

TEST(FitSpectrum, AParameterOnItsBoundIsNamedAndTheTestIsAbsolute) {
  // A Debye term fitted as HN: alpha ends on 0 and beta on 1; eps_inf = 147253 is no bound.
  const SpectrumModel debye = Terms({TermShape::Debye});
  const SpectrumValues truth{147253.0, {{5e5, 1e-4, 0, 1}}, 0, 1, 0, 1};
  const auto rows = SpectrumRows(debye, truth, 1.0, 1e7, 50);
  // Debye is the HN form with alpha 0 and beta 1, so the best HN fit of these rows lies at the
  // limits of both parameters. The verdict must say so although the values are right.
  const SpectrumFit fit = FitSpectrum(rows, Settings(Terms({TermShape::HavriliakNegami})));
  ASSERT_TRUE(fit.ran) << fit.failure;
  const ParameterFit* alpha = FindParameter(fit, ParameterKind::Alpha, 0);
  const ParameterFit* beta = FindParameter(fit, ParameterKind::Beta, 0);
  EXPECT_EQ(alpha->role, ParameterRole::AtBound) << Describe(fit);
  EXPECT_EQ(beta->role, ParameterRole::AtBound) << Describe(fit);
  EXPECT_TRUE(beta->upperBound);
  // A tolerance that grew with the value could take a number as large as 147253 for one on its
  // limit; the role has to stay Free.
  EXPECT_EQ(FindParameter(fit, ParameterKind::EpsInfinity)->role, ParameterRole::Free);
  EXPECT_NEAR(fit.values.epsInfinity, 147253.0, 1.0);
  EXPECT_EQ(fit.verdict, FitVerdict::AtBound) << Describe(fit);
}

// One input and the outcome expected of it. The name becomes part of the test's name, so it must
// be unique and made of letters, digits or underscores.
struct BadInputCase {
  const char* name;
  std::vector<MeasurementPoint> rows;
  SpectrumModel model;
  const char* failure;  // a part of the refusal; empty: the fit runs and gives a verdict
};

// The leading :: is needed: inside kvt a plain testing means kvt::testing from spectrum_rows.h,
// which has no TestWithParam.
class FitSpectrumBadInput : public ::testing::TestWithParam<BadInputCase> {};

TEST_P(FitSpectrumBadInput, RefusesOrJudgesInWordsNeverNaN) {
  const BadInputCase& c = GetParam();
  const SpectrumFit fit = FitSpectrum(c.rows, Settings(c.model));
  if (*c.failure) {
    EXPECT_FALSE(fit.ran);
    EXPECT_NE(fit.failure.find(c.failure), std::string::npos) << fit.failure;
    return;
  }
  ASSERT_TRUE(fit.ran) << fit.failure;
  // Input that can be fitted but not relied on must come back with a lesser verdict, and with
  // finite numbers even for parameters the data do not determine.
  EXPECT_NE(fit.verdict, FitVerdict::Trustworthy) << Describe(fit);
  for (const ParameterFit& p : fit.parameters) {
    EXPECT_TRUE(std::isfinite(p.value) && std::isfinite(p.error)) << Describe(fit);
  }
}

// Rows without any dispersion: eps' stays 5 and the loss is constant. The frequency roughly
// doubles from row to row (10^0.3 is about 2), so 30 rows run from 1 Hz to about 5e8 Hz.
std::vector<MeasurementPoint> Flat(int n, double epsImag) {
  std::vector<MeasurementPoint> rows;
  for (int i = 0; i < n; ++i) rows.push_back({std::pow(10.0, i * 0.3), 5.0, epsImag});
  return rows;
}

std::vector<MeasurementPoint> WithNegativeLoss() {
  auto rows =
      SpectrumRows(Terms({TermShape::HavriliakNegami}), {4.0, {{25.0, 2e-6, 0.2, 0.6}}, 0, 1, 0, 1}, 10.0, 1e8, 40);
  // Flips rows 0, 5, ... 35, eight of the 40. The rows are otherwise exact, so the sign is the
  // only thing amiss.
  for (int i = 0; i < 40; i += 5) rows[std::size_t(i)].epsImag = -rows[std::size_t(i)].epsImag;
  return rows;
}

// Four rows hold 8 values, a real and an imaginary part each, while two HN terms need 1 + 2 * 4 =
// 9 parameters, which is the number the first refusal quotes. In the last case tau = 10 s puts the
// relaxation near 1 / (2 pi * 10) = 0.016 Hz, nearly five decades below the first row at 1 kHz.
INSTANTIATE_TEST_SUITE_P(
    Cases, FitSpectrumBadInput,
    ::testing::Values(
        BadInputCase{"MoreParametersThanValues", SpectrumRows(kTwoHn, kTwoHnValues, 1e3, 1e6, 4), kTwoHn,
                     "too few for 9 free parameters"},
        BadInputCase{"NoLoss", Flat(30, 0.0), Terms({TermShape::Debye}), "no loss"},
        BadInputCase{"AllLossNegative", Flat(30, -1.0), Terms({TermShape::Debye}), "below 0 on every row"},
        BadInputCase{"SomeLossNegative", WithNegativeLoss(), Terms({TermShape::HavriliakNegami}), ""},
        // A relaxation far below the window: only its flank is seen.
        BadInputCase{"TauOutsideTheWindow",
                     SpectrumRows(Terms({TermShape::HavriliakNegami}), {4.0, {{25.0, 10.0, 0.2, 0.6}}, 0, 1, 0, 1}, 1e3,
                                  1e8, 40, Noise{0.001, 0.0, 2}),
                     Terms({TermShape::HavriliakNegami}), ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kvt

namespace kvt {
namespace {

TEST(FitSpectrum, ProfileIntervalsBracketTheValueLikeTheStandardErrors) {
  SpectrumModel one;
  one.terms = {TermShape::HavriliakNegami};
  const SpectrumValues truth{4.0, {{25.0, 2e-6, 0.2, 0.6}}, 0, 1, 0, 1};
  const auto rows = testing::SpectrumRows(one, truth, 10.0, 1e8, 60, testing::Noise{0.002, 0.0, 4});
  SpectrumFitSettings settings;
  settings.model = one;
  settings.intervals = IntervalMethod::Profile;
  int progress = 0;
  // Counts the calls through a reference. The total must exceed startsTried, so one report for
  // each start would not be enough; the work on the intervals has to report too.
  settings.progress = [&](int, int) { ++progress; };
  const SpectrumFit fit = FitSpectrum(rows, settings);
  ASSERT_EQ(fit.verdict, FitVerdict::Trustworthy);
  EXPECT_GT(progress, fit.startsTried);
  for (const ParameterFit& p : fit.parameters) {
    // Both ends are optional, and a missing one has to stop the test before it is dereferenced.
    ASSERT_TRUE(p.lower && p.upper) << ParameterLabel(p.slot);
    EXPECT_LT(*p.lower, p.value);
    EXPECT_GT(*p.upper, p.value);
    // Near the minimum chi^2 is close to a parabola: each side about one standard error.
    EXPECT_NEAR(p.value - *p.lower, p.error, 0.5 * p.error) << ParameterLabel(p.slot);
    // The tolerance lets each side lie between 0.5 and 1.5 standard errors: with an error of 0.02,
    // between 0.01 and 0.03 from the value.
    EXPECT_NEAR(*p.upper - p.value, p.error, 0.5 * p.error) << ParameterLabel(p.slot);
  }
}

}  // namespace
}  // namespace kvt

namespace kvt {
namespace {

TEST(FitSpectrum, ProfileIntervalsOfNearlyExactDataAreAsNarrowAsTheirErrors) {
  // Rows stored to three decimals: errors far below the steps a profile would take by default.
  SpectrumModel debye;
  debye.terms = {TermShape::Debye};
  auto rows = testing::SpectrumRows(debye, {5.0, {{73.0, 8.3e-12, 0, 1}}, 0, 1, 0, 1}, 1e9, 3e11, 20);
  for (MeasurementPoint& row : rows) {
    // Rounding shifts a value by at most 0.0005, and that is the only noise in these rows, hence
    // the tiny standard errors.
    row.epsReal = std::round(row.epsReal * 1000) / 1000;
    row.epsImag = std::round(row.epsImag * 1000) / 1000;
  }
  SpectrumFitSettings settings;
  settings.model = debye;
  settings.intervals = IntervalMethod::Profile;
  const SpectrumFit fit = FitSpectrum(rows, settings);
  for (const ParameterFit& p : fit.parameters) {
    ASSERT_TRUE(p.lower && p.upper) << ParameterLabel(p.slot);
    // The full width may lie between one and three standard errors, around the two expected. An
    // interval as wide as a coarse first step would fail.
    EXPECT_NEAR(*p.upper - *p.lower, 2.0 * p.error, p.error) << ParameterLabel(p.slot);
  }
}

}  // namespace
}  // namespace kvt
