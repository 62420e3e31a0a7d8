/*
 * Makes tau series from laws with known parameters, adds seeded Gaussian error, and checks that
 * the Arrhenius and VFT fits give those parameters back. The accuracy tests repeat a fit over 40
 * seeds, so they judge the stated errors as well as the values. The other tests alter a series by
 * hand, marking points as not trusted, scaling one tau or repeating a temperature, and then look
 * at the warnings, the failure texts or the fragility. Since every series is seeded, a failure
 * repeats from run to run.
 */
#include "relaxation/temperature_laws.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>

namespace kvt {
namespace {

constexpr double kFaraday = 96485.33212;  // C/mol: 1 eV per particle in J/mol

// Points at n temperatures from tLow to tHigh of the law, each tau off by a
// relative Gaussian error `noise` (stated as its error) from `seed`.
std::vector<TauPoint> Series(const std::function<double(double)>& law, double tLow, double tHigh, int n, double noise,
                             unsigned seed) {
  std::mt19937_64 random(seed);
  std::normal_distribution<double> gauss;
  std::vector<TauPoint> points;
  for (int i = 0; i < n; ++i) {
    // n must be at least 2, as n - 1 divides. The product is already a double, so no step is lost
    // to integer division: 200 to 350 K with n = 16 gives steps of 10 K.
    const double t = tLow + (tHigh - tLow) * i / (n - 1);
    // The error multiplies tau as an exponential, so tau stays positive and ln tau is off by
    // exactly noise * gauss. That matches the relative error stated in the next line; a noise of 0
    // states an error of 0.
    const double tau = law(t) * std::exp(noise * gauss(random));
    points.push_back({t, tau, noise * tau, true});
  }
  return points;
}

const auto kArrhenius = [](double t) { return 1e-14 * std::exp(50e3 / (kGasConstant * t)); };
// T0 = 150 K and B = 1500 K. At 200 K the exponent is 1500 / 50 = 30 and tau is about 1.07 s; at
// 300 K it is 10 and tau about 2.2e-9 s. The law diverges at 150 K, so a series has to start above
// it.
const auto kVft = [](double t) { return 1e-13 * std::exp(1500.0 / (t - 150.0)); };

// Distance from the truth in units of the stated error. An error of 0 gives infinity or NaN, and
// neither passes a "less than" check.
double Off(const ValueWithError& v, double truth) { return std::fabs(v.value - truth) / v.error; }

TEST(ArrheniusFit, FindsTheActivationEnergyWithinItsStatedError) {
  int within2 = 0;
  constexpr int kSeeds = 40;
  for (unsigned seed = 1; seed <= kSeeds; ++seed) {
    const ArrheniusFit fit = FitArrhenius(Series(kArrhenius, 200, 350, 16, 0.05, seed));
    ASSERT_TRUE(fit.ran) << fit.failure;
    EXPECT_EQ(fit.pointsUsed, 16);
    EXPECT_DOUBLE_EQ(fit.tMin, 200);
    EXPECT_DOUBLE_EQ(fit.tMax, 350);
    EXPECT_LT(Off(fit.energyKjPerMol, 50.0), 4.0) << seed;
    EXPECT_LT(Off(fit.tauInfinity, 1e-14), 4.0) << seed;
    // The factor is 1000 / kFaraday, so 50 kJ/mol is about 0.518 eV. Value and error must be
    // scaled alike.
    EXPECT_NEAR(fit.energyEv.value, fit.energyKjPerMol.value * 1000.0 / kFaraday, 1e-6 * fit.energyEv.value);
    EXPECT_NEAR(fit.energyEv.error, fit.energyKjPerMol.error * 1000.0 / kFaraday, 1e-6 * fit.energyEv.error);
    EXPECT_LT(fit.reducedChi2, 4.0);
    within2 += Off(fit.energyKjPerMol, 50.0) < 2.0;
  }
  // About 95 % of seeds within two standard errors: the errors mean what they say.
  EXPECT_GE(within2, 34);
  EXPECT_LE(within2, kSeeds);
}

TEST(VftFit, FindsItsParametersAndTheFragilityWithinTheirStatedErrors) {
  // The expected glass temperature is where tau = 100 s: ln(1e15) = 34.54, so tg = 150 + 1500 /
  // 34.54 = 193.4 K. The index is the slope of log10 tau against tg / T taken at tg, which comes
  // to about 66.8 here.
  const double ln100 = std::log(100.0 / 1e-13);
  const double tg = 150.0 + 1500.0 / ln100;
  const double m = 1500.0 * tg / (std::log(10.0) * (tg - 150.0) * (tg - 150.0));
  int within2 = 0;
  constexpr int kSeeds = 40;
  for (unsigned seed = 1; seed <= kSeeds; ++seed) {
    const VftFit fit = FitVft(Series(kVft, 200, 300, 21, 0.03, seed));
    ASSERT_TRUE(fit.ran) << fit.failure;
    EXPECT_LT(Off(fit.t0, 150.0), 4.0) << seed << " T0 " << fit.t0.value << " +- " << fit.t0.error;
    EXPECT_LT(Off(fit.b, 1500.0), 4.0) << seed;
    // tau0 is compared on a logarithmic scale, with its relative error as the error of ln tau0.
    EXPECT_LT(std::fabs(std::log(fit.tau0.value / 1e-13)) / (fit.tau0.error / fit.tau0.value), 4.0) << seed;
    // The strength is B / T0 = 1500 / 150.
    EXPECT_LT(Off(fit.strength, 10.0), 4.0) << seed;
    ASSERT_TRUE(fit.fragility) << fit.fragilityNote;
    EXPECT_LT(Off(fit.fragility->glassTemperature, tg), 4.0) << seed;
    EXPECT_LT(Off(fit.fragility->index, m), 4.0) << seed;
    // front() is evaluated only when the check fails, that is, when there is a warning to show.
    EXPECT_TRUE(fit.warnings.empty()) << fit.warnings.front();
    within2 += Off(fit.t0, 150.0) < 2.0;
  }
  EXPECT_GE(within2, 32);
}

TEST(TemperatureLaws, AnExcludedTemperatureDoesNotMoveTheLine) {
  std::vector<TauPoint> points = Series(kArrhenius, 200, 350, 16, 0.05, 3);
  std::vector<TauPoint> without = points;
  without.erase(without.begin() + 5);
  // The copy without the point was taken above, so only this series gets the outlier. Index 5 is
  // the point at 250 K; its stated error stays that of the old tau.
  points[5].tau *= 100.0;  // far off: a fit that went wrong
  points[5].trusted = false;

  const ArrheniusFit reference = FitArrhenius(without);
  const ArrheniusFit fit = FitArrhenius(points);
  EXPECT_EQ(fit.pointsUsed, 15);
  // The flags in used follow the order of the points passed in, left-out ones included.
  EXPECT_FALSE(fit.used[5]);
  EXPECT_DOUBLE_EQ(fit.energyKjPerMol.value, reference.energyKjPerMol.value);
  EXPECT_DOUBLE_EQ(fit.tauInfinity.value, reference.tauInfinity.value);
  EXPECT_DOUBLE_EQ(fit.chi2, reference.chi2);
  const VftFit vft = FitVft(points), vftReference = FitVft(without);
  EXPECT_DOUBLE_EQ(vft.t0.value, vftReference.t0.value);

  // --all takes it, and it pulls the line.
  const ArrheniusFit all = FitArrhenius(points, true);
  EXPECT_EQ(all.pointsUsed, 16);
  EXPECT_GT(std::fabs(all.energyKjPerMol.value - reference.energyKjPerMol.value), reference.energyKjPerMol.error);
  EXPECT_GT(all.reducedChi2, 10.0 * reference.reducedChi2);
}

TEST(TemperatureLaws, WarnWhenT0MeansNothing) {
  struct Case {
    std::string name;
    std::vector<TauPoint> points;
    std::string warning;
  };
  // T0 = 150 K, fitted over 200..300 K, with trusted points left out below it.
  std::vector<TauPoint> withColdOnes = Series(kVft, 200, 300, 11, 0.02, 5);
  // The fit skips these three, but they still count as measured temperatures: T0 near 150 K falls
  // between 140 and 160 K, which is what the warning is about.
  for (double t : {120.0, 140.0, 160.0}) withColdOnes.push_back({t, 1e3, 0.0, false});
  // tau falling faster than any VFT law allows between the first two points.
  std::vector<TauPoint> steep = Series(kArrhenius, 200, 300, 11, 0.0, 1);
  steep[0].tau *= 1e20;
  const std::vector<Case> cases = {
      {"Arrhenius data show no curvature", Series(kArrhenius, 200, 350, 16, 0.02, 1), "no curvature"},
      {"T0 among excluded temperatures", withColdOnes, "lies within the measured temperatures"},
      {"T0 driven into the lowest temperature", steep, "runs into the lowest temperature"},
  };
  for (const Case& c : cases) {
    const VftFit fit = FitVft(c.points);
    ASSERT_TRUE(fit.ran) << c.name << ": " << fit.failure;
    bool found = false;
    // One matching warning is enough; others may stand beside it.
    for (const std::string& w : fit.warnings) found |= w.find(c.warning) != std::string::npos;
    EXPECT_TRUE(found) << c.name << " T0 " << fit.t0.value << (fit.warnings.empty() ? "" : ": " + fit.warnings[0]);
  }
  // Curved the other way (tau grows slower on cooling): T0 comes out below 0 K.
  const VftFit negative =
      FitVft(Series([](double t) { return 1e-10 * std::exp(3000.0 / (t + 300.0)); }, 100, 400, 31, 0.0, 1));
  ASSERT_TRUE(negative.ran);
  EXPECT_LT(negative.t0.value, 0.0);
  bool below = false;
  for (const std::string& w : negative.warnings) below |= w.find("below 0 K") != std::string::npos;
  EXPECT_TRUE(below);
  // The law used has T0 = -300 K and B = 3000 K, so B / T0 would be -10. With T0 below 0 K the
  // strength is reported as 0 instead.
  EXPECT_DOUBLE_EQ(negative.strength.value, 0.0);
}

TEST(TemperatureLaws, RefuseTooFewOrEqualTemperatures) {
  std::vector<TauPoint> mostlyDoubtful = Series(kVft, 200, 300, 6, 0.02, 1);
  // Leaves 200 and 220 K trusted: enough for the two parameters of Arrhenius, one short for the
  // three of VFT.
  for (std::size_t i = 2; i < mostlyDoubtful.size(); ++i) mostlyDoubtful[i].trusted = false;
  const std::vector<TauPoint> one = {{250, 1e-3, 1e-4, true}};
  // Three points satisfy both minimum counts, so the refusal can come only from the equal
  // temperatures.
  const std::vector<TauPoint> same = {{250, 1e-3, 1e-4, true}, {250, 2e-3, 1e-4, true}, {250, 3e-3, 1e-4, true}};

  EXPECT_EQ(FitArrhenius(one).failure, "1 temperature to fit, at least 2 needed");
  EXPECT_EQ(FitArrhenius(same).failure, "every temperature fitted is the same");
  EXPECT_EQ(FitVft(same).failure, "every temperature fitted is the same");
  EXPECT_EQ(FitVft(mostlyDoubtful).failure,
            "2 temperatures to fit, at least 3 needed (4 left out as not trustworthy; --all takes them)");
  EXPECT_TRUE(FitVft(mostlyDoubtful, true).ran);
  EXPECT_TRUE(FitArrhenius(mostlyDoubtful).ran);
  // A tau of 0 or a temperature below 0 K is never fitted.
  const std::vector<TauPoint> nonsense = {{250, 0.0, 0.0, true}, {-20, 1e-3, 0.0, true}, {300, 1e-4, 0.0, true}};
  // Only the point at 300 K is usable, one fewer than a line needs.
  EXPECT_FALSE(FitArrhenius(nonsense).ran);
}

TEST(ArrheniusFit, FragilityOnlyWhereTauReaches100SecondsNearTheRange) {
  // tau = 100 s at 165 K: within 0.8 x 200 K.
  const ArrheniusFit near = FitArrhenius(
      Series([](double t) { return 1e-14 * std::exp(std::log(1e16) * 165.0 / t); }, 200, 300, 11, 0.01, 1));
  ASSERT_TRUE(near.fragility) << near.fragilityNote;
  EXPECT_NEAR(near.fragility->glassTemperature.value, 165.0, 3 * near.fragility->glassTemperature.error);
  // For an Arrhenius law the index is log10(100 s / tauInfinity), here log10(1e16) = 16.
  EXPECT_NEAR(near.fragility->index.value, 16.0, 3 * near.fragility->index.error);
  // This law reaches 100 s near 163 K, below 0.8 x 250 = 200 K, so the fit gives a note instead of
  // a fragility.
  const ArrheniusFit far = FitArrhenius(Series(kArrhenius, 250, 350, 11, 0.05, 1));
  EXPECT_FALSE(far.fragility);
  EXPECT_NE(far.fragilityNote.find("far outside the temperatures fitted"), std::string::npos) << far.fragilityNote;
}

}  // namespace
}  // namespace kvt
