/*
 * Runs the one-term least-squares fit on tables made from known curves and checks its verdict,
 * values, errors and refusals. Rows turns a model function, mostly one built by Hn, into a table
 * as a data file would hold it; the parameterized suites pair such tables with settings and the
 * expected verdict or failure text. Later tests bypass the rounding of Rows where they need finer
 * agreement, compare the fit with the general spectrum engine, and count how often the error bars
 * reach the truth.
 */
#include "relaxation/hn_least_squares.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <ostream>
#include <random>
#include <string>
#include <tuple>

#include "exact_hn.h"
#include "relaxation/spectrum_fit.h"

namespace kvt {
namespace {

using testing::ExactAtFrequency;
using testing::HnCurve;

// pi is handed to ExactAtFrequency by the caller, so the exact curves and the conduction loss
// below share this full-precision value.
constexpr double kPi = std::numbers::pi;
constexpr double kEps0 = 8.8541878128e-12;

// Values as a data file holds them: three decimals.
double Stored(double v) { return std::round(v * 1000.0) / 1000.0; }

// 20 rows log-spaced from fLow to fHigh, eps' and eps'' from `model`, with a
// relative Gaussian noise of a fixed seed, stored with three decimals.
MaterialPoints Rows(const std::function<ModelPoint(double)>& model, double fLow, double fHigh, double noise = 0.0) {
  // The generator starts afresh in each call, so equal arguments give equal tables. The normal
  // distribution is not fixed by the C++ standard, so the noise itself may differ between standard
  // libraries.
  std::mt19937_64 random(7);
  std::normal_distribution<double> gauss;
  MaterialPoints rows;
  for (int i = 1; i <= RowsPerMaterial; ++i) {
    // Rows count from 1. Frequencies are rounded to whole hertz, so fLow must be high enough that
    // no row becomes 0 and no two rows coincide, which the fit refuses: from 1.6 Hz over six
    // decades the first rows become 2, 3 and 7 Hz.
    const double f = std::round(fLow * std::pow(fHigh / fLow, (i - 1) / double(RowsPerMaterial - 1)));
    ModelPoint p = model(f);
    // With noise 0 the factor is exactly 1, and only the rounding to three decimals separates the
    // row from the model. Noise goes in before the rounding, as in a measured value that is then
    // written down.
    p.epsReal *= 1.0 + noise * gauss(random);
    p.epsImag *= 1.0 + noise * gauss(random);
    rows[i] = {f, Stored(p.epsReal), Stored(p.epsImag)};
  }
  return rows;
}

// Conduction adds sigma / (eps0 omega) to the loss alone and leaves eps' as it is. For sigma =
// 1e-6 that is about 225 at 80 Hz but only 0.23 at 80 kHz. The curve is captured by value because
// the returned function outlives the arguments.
std::function<ModelPoint(double)> Hn(const HnCurve& c, double sigma = 0.0) {
  return [c, sigma](double f) {
    ModelPoint p = ExactAtFrequency(f, c, kPi);
    p.epsImag += sigma / (kEps0 * 2.0 * kPi * f);
    return p;
  };
}

// The frequency where omega tau = 1. The loss maximum lies exactly there only for beta = 1; with
// the beta of 0.6 in kHn it sits somewhat higher, which does not matter for placing a window.
double PeakFrequency(double tau) { return 1.0 / (2.0 * kPi * tau); }

// kHnPeak and, further down, kHnRows are computed from this curve at start-up in the order of
// definition, so both must stay below it. The peak is at about 79.6 kHz, and a window from a
// thousandth to a thousand times that covers 80 Hz to 79.6 MHz.
const HnCurve kHn{25, 4, 2e-6, 0.2, 0.6};
const double kHnPeak = PeakFrequency(kHn.tau);

// One table with its settings and the verdict they must lead to. truth stays empty where no
// trustworthy fit is expected, and sigma is the conductivity that went into the rows, needed only
// beside a truth. PrintTo makes the test framework show the name instead of raw bytes.
struct DataSetCase {
  std::string name;
  MaterialPoints rows;
  FitSettings settings;
  FitVerdict verdict;
  std::optional<HnCurve> truth;  // checked within the errors when the fit is trustworthy
  double sigma = 0.0;
  friend void PrintTo(const DataSetCase& c, std::ostream* os) { *os << c.name; }
};

FitSettings WithConductivity() {
  FitSettings s;
  s.conductivity = true;
  return s;
}

// The exponent belongs to the conduction term, so that term is switched on along with it.
FitSettings FreeExponent() {
  FitSettings s;
  s.conductivity = true;
  s.conductivityExponentFree = true;
  return s;
}

FitSettings Model(RelaxationModel m) {
  FitSettings s;
  s.model = m;
  return s;
}

// eps' starts between 30 and 39 and ends between 11 and 20, so the table falls as a whole, but the
// scatter of up to 9 swamps the step of 1 per row and the loss has no peak.
MaterialPoints RandomTable() {
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> u(1.0, 10.0);
  MaterialPoints rows;
  for (int i = 1; i <= RowsPerMaterial; ++i) {
    rows[i] = {std::pow(10.0, 1 + 0.3 * i), Stored(30.0 - i + u(random)), Stored(u(random))};
  }
  return rows;
}

// Text for failure messages: verdict, every parameter with its error and role number, then the
// parameters on a bound or undetermined.
std::string Describe(const FitResult& fit) {
  std::string text = std::string(FitVerdictName(fit.verdict)) + " " + fit.failure + " rms " + std::to_string(fit.rms) +
                     " it " + std::to_string(fit.iterations) + "\n";
  for (int p = 0; p < kFitParameterCount; ++p) {
    const auto parameter = static_cast<FitParameter>(p);
    char line[160];
    std::snprintf(line, sizeof line, "  %-15s %14.6g +- %-12.3g role %d\n", FitParameterName(parameter),
                  fit.values[parameter], fit.errors[parameter], static_cast<int>(fit.role[std::size_t(p)]));
    text += line;
  }
  for (const auto& b : fit.atBound) text += std::string("  at bound ") + FitParameterName(b.parameter) + "\n";
  for (const auto& u : fit.undetermined) text += std::string("  undetermined ") + FitParameterName(u) + "\n";
  return text;
}

class FitVerdictTest : public ::testing::TestWithParam<DataSetCase> {};

TEST_P(FitVerdictTest, NamesWhatTheDataAllow) {
  const DataSetCase& c = GetParam();
  const FitResult fit = FitRelaxation(c.rows, c.settings);
  ASSERT_TRUE(fit.ran) << fit.failure;
  // Names are compared instead of enum values so that a failure prints readable words.
  EXPECT_EQ(FitVerdictName(fit.verdict), std::string(FitVerdictName(c.verdict))) << Describe(fit);
  // Values and errors must be finite under every verdict, a poor or undetermined fit included.
  for (double v : fit.values.value) EXPECT_TRUE(std::isfinite(v));
  for (double e : fit.errors.value) EXPECT_TRUE(std::isfinite(e));
  if (c.truth && fit.verdict == FitVerdict::Trustworthy) {
    // The loop below indexes this list by FitParameter, so the order must follow that enum. The
    // last entry, 1.0, is the exponent of ordinary conduction, whose loss falls as 1 / omega.
    const FitValues truth{
        {c.truth->epsStatic, c.truth->epsInfinity, c.truth->tau, c.truth->alpha, c.truth->beta, c.sigma, 1.0}};
    for (int p = 0; p < kFitParameterCount; ++p) {
      const auto parameter = static_cast<FitParameter>(p);
      if (fit.role[std::size_t(p)] != FitRole::Free) continue;
      // Four standard errors, or what three decimals allow.
      const double tolerance = std::max(4 * fit.errors[parameter], 1e-3 * std::fabs(truth[parameter]));
      // For tau = 2e-6 the floor is 2e-9, for alpha = 0.2 it is 2e-4. A truth of 0 has no floor,
      // and there only the four errors count.
      EXPECT_NEAR(fit.values[parameter], truth[parameter], tolerance) << FitParameterName(parameter) << Describe(fit);
    }
  }
}

MaterialPoints StraightLine() {
  MaterialPoints rows;
  for (int i = 1; i <= RowsPerMaterial; ++i) rows[i] = {100.0 * i, 30.0 - 0.5 * i, 2.0 + 0.1 * i};
  return rows;
}

// Each curve contains the plateau of 12 between the two steps, so it is subtracted once: eps' then
// goes from 20 + 12 - 12 = 20 down to 12 + 3 - 12 = 3. The peaks lie near 159 Hz and 1.59 MHz,
// four decades apart, too far for one term to imitate. Capturing by reference works because Rows
// calls the model before it returns.
MaterialPoints TwoRelaxations() {
  const auto first = Hn({20, 12, 1e-3, 0, 1}), second = Hn({12, 3, 1e-7, 0, 1});
  return Rows(
      [&](double f) {
        return ModelPoint{first(f).epsReal + second(f).epsReal - 12.0, first(f).epsImag + second(f).epsImag};
      },
      1.0, 1e8);
}

// AtBound is expected where the data sit on the edge of a more general model: Debye rows have
// alpha 0 and beta 1, Cole-Cole rows beta 1, Cole-Davidson rows alpha 0, and rows without
// conduction sigma 0. The same kinds of rows become Trustworthy once the matching model holds
// those parameters. StaticLimitNotReached starts a decade above the peak, so the plateau that
// fixes eps_s is not in the rows.
INSTANTIATE_TEST_SUITE_P(
    DataSets, FitVerdictTest,
    ::testing::Values(
        DataSetCase{"ExactHn", Rows(Hn(kHn), kHnPeak / 1000, kHnPeak * 1000), {}, FitVerdict::Trustworthy, kHn},
        DataSetCase{"NoisyHn", Rows(Hn(kHn), kHnPeak / 1000, kHnPeak * 1000, 0.01), {}, FitVerdict::Trustworthy, kHn},
        DataSetCase{"HnWithConductivity", Rows(Hn(kHn, 1e-6), kHnPeak / 1000, kHnPeak * 1000), WithConductivity(),
                    FitVerdict::Trustworthy, kHn, 1e-6},
        DataSetCase{"DebyeWithBetaFree", Rows(Hn({78.4, 5.1, 8.27e-12, 0, 1}), 2e8, 2e12), {}, FitVerdict::AtBound, {}},
        DataSetCase{"StraightLine", StraightLine(), {}, FitVerdict::PoorFit, {}},
        DataSetCase{"StaticLimitNotReached",
                    Rows(Hn(kHn), kHnPeak * 10, kHnPeak * 1e4, 0.01),
                    {},
                    FitVerdict::Undetermined,
                    {}},
        DataSetCase{"TwoRelaxations", TwoRelaxations(), {}, FitVerdict::PoorFit, {}},
        DataSetCase{"NoisyDebye", Rows(Hn({78.4, 5.1, 8.27e-12, 0, 1}), 2e8, 2e12, 0.01), {}, FitVerdict::AtBound, {}},
        DataSetCase{"ColeColeAsHn", Rows(Hn({12, 3, 1e-4, 0.25, 1}), 1.6, 1.6e3 * 1e3), {}, FitVerdict::AtBound, {}},
        DataSetCase{"ColeCole", Rows(Hn({12, 3, 1e-4, 0.25, 1}), 1.6, 1.6e6), Model(RelaxationModel::ColeCole),
                    FitVerdict::Trustworthy, HnCurve{12, 3, 1e-4, 0.25, 1}},
        DataSetCase{"NoisyColeDavidson", Rows(Hn({40.75, 4.7, 1.337e-10, 0, 0.859}), 1.19e7, 1.19e11, 0.01),
                    Model(RelaxationModel::ColeDavidson), FitVerdict::Trustworthy,
                    HnCurve{40.75, 4.7, 1.337e-10, 0, 0.859}},
        DataSetCase{"NoisyColeDavidsonAsHn",
                    Rows(Hn({40.75, 4.7, 1.337e-10, 0, 0.859}), 1.19e7, 1.19e11, 0.01),
                    {},
                    FitVerdict::AtBound,
                    {}},
        DataSetCase{"Debye", Rows(Hn({78.4, 5.1, 8.27e-12, 0, 1}), 2e8, 2e12, 0.01), Model(RelaxationModel::Debye),
                    FitVerdict::Trustworthy, HnCurve{78.4, 5.1, 8.27e-12, 0, 1}},
        // The residuals run in one sign where the conduction is left out.
        DataSetCase{
            "ConductivityLeftOut", Rows(Hn(kHn, 1e-6), kHnPeak / 1000, kHnPeak * 1000), {}, FitVerdict::PoorFit, {}},
        DataSetCase{"NoConductivityToFind",
                    Rows(Hn(kHn), kHnPeak / 1000, kHnPeak * 1000),
                    WithConductivity(),
                    FitVerdict::AtBound,
                    {}},
        DataSetCase{"ConductivityExponentFree",
                    Rows(Hn(kHn, 1e-6), kHnPeak / 1000, kHnPeak * 1000),
                    FreeExponent(),
                    FitVerdict::AtBound,
                    {}},
        DataSetCase{"NoisyFallingTable", RandomTable(), {}, FitVerdict::PoorFit, {}}),
    [](const auto& info) { return info.param.name; });

// The hint must appear only when the rows contain conduction and the model lacks it. It has to
// stay off both when conduction is fitted and when there is none in the data.
TEST(FitRelaxation, AConductivityLeftOutIsPointedTo) {
  const MaterialPoints rows = Rows(Hn(kHn, 1e-6), kHnPeak / 1000, kHnPeak * 1000);
  EXPECT_TRUE(FitRelaxation(rows).lossRisesAtLowFrequency);
  EXPECT_FALSE(FitRelaxation(rows, WithConductivity()).lossRisesAtLowFrequency);
  EXPECT_FALSE(FitRelaxation(Rows(Hn(kHn), kHnPeak / 1000, kHnPeak * 1000)).lossRisesAtLowFrequency);
}

TEST(FitRelaxation, HeldValuesStayAsGivenWithoutAnError) {
  const MaterialPoints rows = Rows(Hn(kHn), kHnPeak / 1000, kHnPeak * 1000);
  FitSettings settings;
  // Both held values differ from the truth, 0.2 and 25, so a fit that moved them would show.
  settings.held[std::size_t(FitParameter::Alpha)] = 0.15;
  settings.held[std::size_t(FitParameter::EpsStatic)] = 26.0;
  const FitResult fit = FitRelaxation(rows, settings);
  ASSERT_TRUE(fit.ran) << fit.failure;
  EXPECT_EQ(fit.values[FitParameter::Alpha], 0.15);
  EXPECT_EQ(fit.values[FitParameter::EpsStatic], 26.0);
  for (FitParameter p : {FitParameter::Alpha, FitParameter::EpsStatic}) {
    EXPECT_EQ(fit.role[std::size_t(p)], FitRole::Held);
    EXPECT_EQ(fit.errors[p], 0.0);
    // An error of 0 gives no scale to measure in, so no distance comes back for a held parameter.
    EXPECT_FALSE(DistanceInErrors(fit, p, 0.1));
  }
  // eps_inf is fitted below the held eps_s.
  EXPECT_LT(fit.values[FitParameter::EpsInfinity], 26.0);
  EXPECT_GT(fit.errors[FitParameter::Tau], 0.0);
  const double tau = fit.values[FitParameter::Tau];
  EXPECT_NEAR(*DistanceInErrors(fit, FitParameter::Tau, tau + 2 * fit.errors[FitParameter::Tau]), 2.0, 1e-9);

  // The models hold their parameters the same way.
  for (const auto& [model, alpha, beta] : {std::tuple{RelaxationModel::ColeCole, std::optional<double>(), 1.0},
                                           std::tuple{RelaxationModel::ColeDavidson, std::optional<double>(0.0), -1.0},
                                           std::tuple{RelaxationModel::Debye, std::optional<double>(0.0), 1.0}}) {
    // In the table above an empty alpha and a negative beta mean that the model leaves the
    // parameter free. Cole-Cole holds only beta at 1, Cole-Davidson only alpha at 0, and Debye
    // both; the roles are checked in both directions.
    const FitResult held = FitRelaxation(rows, Model(model));
    ASSERT_TRUE(held.ran) << RelaxationModelName(model);
    EXPECT_EQ(held.model, model);
    if (alpha) {
      EXPECT_EQ(held.values[FitParameter::Alpha], *alpha);
    }
    EXPECT_EQ(held.role[std::size_t(FitParameter::Alpha)] == FitRole::Held, alpha.has_value());
    if (beta > 0) {
      EXPECT_EQ(held.values[FitParameter::Beta], beta);
    }
    EXPECT_EQ(held.role[std::size_t(FitParameter::Beta)] == FitRole::Held, beta > 0);
  }
}

TEST(FitRelaxation, StopsAtTheIterationLimitWithoutCallingItAFit) {
  FitSettings settings;
  settings.maxIterations = 2;
  const FitResult fit = FitRelaxation(Rows(Hn(kHn), kHnPeak / 1000, kHnPeak * 1000, 0.01), settings);
  // ran says only that the fit could start. Running out of iterations shows in the verdict and the
  // failure text, the values reached so far stay readable, and no distance in errors is offered
  // from them.
  ASSERT_TRUE(fit.ran);
  EXPECT_EQ(fit.verdict, FitVerdict::DidNotConverge);
  EXPECT_NE(fit.failure.find("2 iterations"), std::string::npos) << fit.failure;
  for (double v : fit.values.value) EXPECT_TRUE(std::isfinite(v));
  EXPECT_FALSE(DistanceInErrors(fit, FitParameter::Alpha, 0.2));
}

// Input that must be refused before fitting. failure is a part of the expected message, so the
// wording around it may change.
struct CannotRunCase {
  std::string name;
  MaterialPoints rows;
  FitSettings settings;
  std::string failure;
  friend void PrintTo(const CannotRunCase& c, std::ostream* os) { *os << c.name; }
};

class FitCannotRun : public ::testing::TestWithParam<CannotRunCase> {};

TEST_P(FitCannotRun, SaysWhy) {
  const CannotRunCase& c = GetParam();
  const FitResult fit = FitRelaxation(c.rows, c.settings);
  EXPECT_FALSE(fit.ran);
  EXPECT_NE(fit.failure.find(c.failure), std::string::npos) << fit.failure;
}

MaterialPoints Flat() {
  MaterialPoints rows;
  for (int i = 1; i <= RowsPerMaterial; ++i) rows[i] = {100.0 * i, 5.0, 0.0};
  return rows;
}

// Mirroring eps' turns the fall from about 25 to 4 into a rise from about 5 to 26, with the loss
// peak left in place.
MaterialPoints Rising() {
  MaterialPoints rows = Rows(Hn(kHn), kHnPeak / 1000, kHnPeak * 1000);
  for (int i = 1; i <= RowsPerMaterial; ++i) rows[i].epsReal = 30.0 - rows[i].epsReal;
  return rows;
}

MaterialPoints OneFrequency() {
  MaterialPoints rows = Rows(Hn(kHn), kHnPeak / 1000, kHnPeak * 1000);
  for (auto& row : rows) row.f = kHnPeak;
  return rows;
}

// The table is taken by value, so the shared kHnRows stays unchanged. i counts from 1 and is the
// same row number that the failure message names.
MaterialPoints WithRow(MaterialPoints rows, int i, MeasurementPoint row) {
  rows[i] = row;
  return rows;
}

FitSettings Window(double fMin, double fMax) {
  FitSettings s;
  s.fMin = fMin;
  s.fMax = fMax;
  return s;
}

FitSettings Holding(FitParameter p, double value, RelaxationModel model = RelaxationModel::HavriliakNegami) {
  FitSettings s;
  s.model = model;
  s.held[std::size_t(p)] = value;
  return s;
}

const MaterialPoints kHnRows = Rows(Hn(kHn), kHnPeak / 1000, kHnPeak * 1000);

// Window(50, 200) keeps just the rows at 80 and 165 Hz, the next being at 341 Hz: four values for
// five parameters. Window(1e9, 1e10) starts above the last row at 79.6 MHz. Alpha = 1 is refused
// because the bound itself is excluded, and alpha = 0.2 because Debye already holds alpha.
INSTANTIATE_TEST_SUITE_P(
    BadInput, FitCannotRun,
    ::testing::Values(
        CannotRunCase{"Flat", Flat(), {}, "no relaxation"}, CannotRunCase{"Rising", Rising(), {}, "does not fall"},
        CannotRunCase{"OneFrequency", OneFrequency(), {}, "only one frequency"},
        CannotRunCase{"ZeroFrequency", WithRow(kHnRows, 4, {0.0, 20.0, 1.0}), {}, "row 4 has a frequency"},
        CannotRunCase{"NotANumber", WithRow(kHnRows, 7, {1e4, std::nan(""), 1.0}), {}, "row 7 holds a value"},
        CannotRunCase{"Infinite", WithRow(kHnRows, 2, {1e3, 20.0, HUGE_VAL}), {}, "row 2 holds a value"},
        CannotRunCase{
            "SameFrequencyTwice", WithRow(kHnRows, 9, kHnRows[5]), {}, "rows 5 and 9 have the same frequency"},
        CannotRunCase{"EmptyWindow", kHnRows, Window(1e9, 1e10), "no row lies inside"},
        CannotRunCase{"TwoRowsForFiveParameters", kHnRows, Window(50, 200), "too few for 5 free parameters"},
        CannotRunCase{"AlphaBeyondItsBound", kHnRows, Holding(FitParameter::Alpha, 1.0), "alpha must be"},
        CannotRunCase{"AlphaAgainstTheModel", kHnRows, Holding(FitParameter::Alpha, 0.2, RelaxationModel::Debye),
                      "held by the model debye"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace kvt

namespace kvt {
namespace {

TEST(FitRelaxation, TakesAWholeMeasurementAndACallersStart) {
  // 61 rows, highest frequency first: more than a material holds.
  std::vector<MeasurementPoint> rows;
  for (int i = 60; i >= 0; --i) {
    // Ten rows per decade from 10 MHz down to 10 Hz. The values are not rounded as in Rows, which
    // is what makes agreement to 1e-6 possible.
    const double f = 10.0 * std::pow(10.0, i / 10.0);
    const ModelPoint p = ExactAtFrequency(f, kHn, kPi);
    rows.push_back({f, p.epsReal, p.epsImag});
  }
  const FitResult fit = FitRelaxation(rows);
  ASSERT_EQ(fit.verdict, FitVerdict::Trustworthy) << Describe(fit);
  EXPECT_EQ(fit.rowsUsed, 61);
  EXPECT_NEAR(fit.values[FitParameter::Tau] / kHn.tau, 1.0, 1e-6);

  // A start near the answer is taken as it is; one outside the bounds is not.
  FitSettings near;
  // The start is the finished fit with only alpha moved, from about 0.2 to 0.25, so the reported
  // start shows whether it was used and the final alpha whether the fit found its way back.
  near.start = fit.values;
  near.start->value[static_cast<std::size_t>(FitParameter::Alpha)] = 0.25;
  const FitResult fromNear = FitRelaxation(rows, near);
  EXPECT_DOUBLE_EQ(fromNear.start[FitParameter::Alpha], 0.25);
  EXPECT_NEAR(fromNear.values[FitParameter::Alpha], kHn.alpha, 1e-6);
  FitSettings outside = near;
  outside.start->value[static_cast<std::size_t>(FitParameter::Beta)] = 1.5;
  EXPECT_NE(FitRelaxation(rows, outside).start[FitParameter::Beta], 1.5);
}

}  // namespace
}  // namespace kvt

namespace kvt {
namespace {

TEST(FitRelaxation, EpsInfinityOnItsBoundIsAnAbsoluteTest) {
  // eps_inf = 147253 beside eps_s = 2e8: small beside eps_s, far from its bound 0.
  const HnCurve debye{2e8, 147253.0, 1e-4, 0.0, 1.0};
  std::vector<MeasurementPoint> rows;
  for (int i = 0; i < 40; ++i) {
    // Five rows per decade from 1 Hz to 63 MHz, with the peak near 1.6 kHz. At the last row omega
    // tau is about 4e4 and the relaxation adds only 0.13 to eps', so the rows do reach eps_inf and
    // determine it, although it is less than a thousandth of eps_s.
    const double f = std::pow(10.0, i / 5.0);
    const ModelPoint p = ExactAtFrequency(f, debye, kPi);
    rows.push_back({f, p.epsReal, p.epsImag});
  }
  FitSettings settings;
  settings.model = RelaxationModel::Debye;
  const FitResult fit = FitRelaxation(rows, settings);
  ASSERT_TRUE(fit.ran) << fit.failure;
  EXPECT_EQ(fit.role[static_cast<std::size_t>(FitParameter::EpsInfinity)], FitRole::Free) << Describe(fit);
  EXPECT_NEAR(fit.values[FitParameter::EpsInfinity], 147253.0, 10.0) << Describe(fit);
}

}  // namespace
}  // namespace kvt

namespace kvt {
namespace {

// The one-term fit is the engine's one-term case: the same numbers to the last digit.
TEST(FitRelaxation, IsTheEnginesOneTermCase) {
  // The rows contain conduction and noise, so the pass without conductivity compares the two fits
  // on a model that does not match the data, the other on one that does.
  const MaterialPoints noisy = Rows(Hn(kHn, 1e-6), kHnPeak / 1000, kHnPeak * 1000, 0.01);
  const std::span<const MeasurementPoint> rows(noisy.begin(), noisy.end());
  for (const bool conductivity : {false, true}) {
    FitSettings settings;
    settings.conductivity = conductivity;
    const FitResult fit = FitRelaxation(rows, settings);
    SpectrumFitSettings engine;
    engine.model.terms = {TermShape::HavriliakNegami};
    engine.model.conductivity = conductivity;
    const SpectrumFit sum = FitSpectrum(rows, engine);
    ASSERT_TRUE(fit.ran && sum.ran);
    EXPECT_EQ(fit.verdict, sum.verdict);
    EXPECT_EQ(fit.values[FitParameter::EpsInfinity], sum.values.epsInfinity);
    // The engine stores the strength, not eps_s. The sum must be formed the same way in both
    // places, because the comparison is exact and not within a tolerance.
    EXPECT_EQ(fit.values[FitParameter::EpsStatic], sum.values.epsInfinity + sum.values.terms[0].strength);
    EXPECT_EQ(fit.values[FitParameter::Tau], sum.values.terms[0].tau);
    EXPECT_EQ(fit.values[FitParameter::Alpha], sum.values.terms[0].alpha);
    EXPECT_EQ(fit.values[FitParameter::Beta], sum.values.terms[0].beta);
    // Errors of the parameters fitted (the one-term result gives none for those held or on a bound).
    if (fit.role[std::size_t(FitParameter::Tau)] == FitRole::Free) {
      EXPECT_EQ(fit.errors[FitParameter::Tau], FindParameter(sum, ParameterKind::Tau, 0)->error);
    }
    EXPECT_EQ(fit.rms, sum.rms);
  }
}

}  // namespace
}  // namespace kvt

namespace kvt {
namespace {

// The one-term fit's errors cover the truth as often as standard errors
// should, eps_s (eps_inf + delta_eps, through their covariance) among them.
TEST(FitRelaxation, ErrorBarsCoverTheTruth) {
  constexpr int kSeeds = 40;
  std::array<int, kHnParameterCount> withinOne{}, withinTwo{};
  for (int seed = 1; seed <= kSeeds; ++seed) {
    std::mt19937_64 random(static_cast<unsigned>(seed));
    std::normal_distribution<double> gauss;
    std::vector<MeasurementPoint> rows;
    for (int i = 0; i < 60; ++i) {
      const double f = kHnPeak / 1000 * std::pow(1e6, i / 59.0);
      const ModelPoint p = ExactAtFrequency(f, kHn, kPi);
      // The noise is absolute, 0.02 on each value at each frequency, and unlike in Rows nothing is
      // rounded, so the scatter is purely Gaussian.
      rows.push_back({f, p.epsReal + 0.02 * gauss(random), p.epsImag + 0.02 * gauss(random)});
    }
    const FitResult fit = FitRelaxation(rows);
    // One seed without a trustworthy verdict ends the test, as the counts below are meant for
    // kSeeds complete fits.
    ASSERT_EQ(fit.verdict, FitVerdict::Trustworthy) << seed << "\n" << Describe(fit);
    const std::array<double, kHnParameterCount> truth{kHn.epsStatic, kHn.epsInfinity, kHn.tau, kHn.alpha, kHn.beta};
    for (int p = 0; p < kHnParameterCount; ++p) {
      const auto parameter = static_cast<FitParameter>(p);
      const double distance = std::fabs(fit.values[parameter] - truth[std::size_t(p)]);
      ASSERT_GT(fit.errors[parameter], 0.0);
      // The comparison adds 1 or 0, so each array ends up holding the number of seeds whose error
      // bar reached the truth, per parameter.
      withinOne[std::size_t(p)] += distance <= fit.errors[parameter];
      withinTwo[std::size_t(p)] += distance <= 2.0 * fit.errors[parameter];
    }
  }
  // Out of 40 seeds about 27 should fall within one error, with a spread of 3, and about 38 within
  // two, with a spread of 1.3. The limits of 20 and 34 lie roughly 2.5 and 3 spreads lower.
  for (int p = 0; p < kHnParameterCount; ++p) {
    // 68 % and 95 % expected; a binomial margin for 40 seeds.
    EXPECT_GE(withinOne[std::size_t(p)], 20) << FitParameterName(static_cast<FitParameter>(p));
    EXPECT_GE(withinTwo[std::size_t(p)], 34) << FitParameterName(static_cast<FitParameter>(p));
  }
}

}  // namespace
}  // namespace kvt
