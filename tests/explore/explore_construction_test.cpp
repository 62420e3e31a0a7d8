// The construction of omega*tau = 1 against the true point: on exact curves of
// each model, and on generated exercises with noise, whatever model the screen
// shows when K is pressed (the fit, the fit's guess, a model from a reading,
// one changed by hand).
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>

#include "classroom/exercise_generator.h"
#include "explore/explore_keys.h"
#include "explore/live_fit.h"
#include "explore/readout_text.h"
#include "explore_fixture.h"
#include "relaxation/hn_model.h"
#include "store/material_text.h"

namespace kvt {
namespace {

constexpr double kPi = std::numbers::pi;

std::complex<double> Exact(const test::HnTruth& t, double f) {
  const ModelPoint p = EvaluateHnModel(f, t.epsStatic, t.epsInfinity, t.tau, t.alpha, t.beta, kPi);
  return {p.epsReal, p.epsImag};
}

// 20 rows from fr * 10^lo to fr * 10^hi.
MaterialPoints RowsOver(const test::HnTruth& t, double lo, double hi) {
  MaterialPoints rows;
  const double fr = 1.0 / (2.0 * kPi * t.tau);
  for (int i = 1; i <= RowsPerMaterial; ++i) {
    const double f = fr * std::pow(10.0, lo + (hi - lo) * (i - 1) / (RowsPerMaterial - 1));
    const std::complex<double> z = Exact(t, f);
    rows[i] = {f, z.real(), z.imag()};
  }
  return rows;
}

struct Shape {
  const char* name;
  test::HnTruth truth;
};
const Shape kShapes[] = {
    {"Havriliak-Negami", {25.0, 4.0, 2e-6, 0.2, 0.6}}, {"Cole-Cole", {12.0, 3.0, 1e-4, 0.25, 1.0}},
    {"Cole-Davidson", {40.0, 2.5, 3e-9, 0.0, 0.45}},   {"Debye", {80.0, 5.0, 1e-11, 0.0, 1.0}},
    {"wide and flat", {6.0, 2.0, 1e-3, 0.5, 0.3}},
};

TEST(Construction, FromTheTrueStartItMeetsTheCurveAtOmegaTauOne) {
  struct Range {
    double lo, hi;
  };
  // Rows 0.21 to 0.32 decades apart, the true point between rows or far from the middle.
  const Range ranges[] = {{-2.0, 2.0}, {-3.0, 3.0}, {-4.0, 1.0}, {-2.3, 2.1}};
  for (const Shape& s : kShapes) {
    for (const Range& r : ranges) {
      const test::HnTruth& t = s.truth;
      const MeasuredCurve curve = SortedByFrequency(RowsOver(t, r.lo, r.hi));
      const auto k = ConstructOmegaTau(
          curve, StartOfConstruction(t.epsInfinity, t.alpha, t.beta, ConstructionSource::LeastSquares));
      const std::string where = std::string(s.name) + " from " + std::to_string(r.lo);
      ASSERT_TRUE(k) << where;
      EXPECT_NEAR(k->tangentAngle, (1.0 - t.alpha) * t.beta * kPi / 2.0, 1e-12) << where;
      EXPECT_NEAR(2.0 * kPi * k->f * t.tau, 1.0, 0.01) << where;
      // The point lies on the halved angle's line, where the true curve is at omega tau = 1.
      EXPECT_NEAR(std::atan2(k->point.epsImag, k->point.epsReal - t.epsInfinity), k->bisectorAngle, 1e-9) << where;
      const std::complex<double> truePoint = Exact(t, 1.0 / (2.0 * kPi * t.tau));
      EXPECT_LT(std::abs(std::complex<double>(k->point.epsReal, k->point.epsImag) - truePoint),
                0.005 * (t.epsStatic - t.epsInfinity))
          << where;
    }
  }
}

TEST(Construction, NothingWithoutAnAngleOrACrossing) {
  const MeasuredCurve curve = SortedByFrequency(test::HnRows());
  EXPECT_FALSE(ConstructOmegaTau(curve, StartOfConstruction(4.0, 1.0, 0.6, ConstructionSource::ScreenModel)));
  EXPECT_FALSE(ConstructOmegaTau(curve, StartOfConstruction(std::nan(""), 0.2, 0.6, ConstructionSource::ScreenModel)));
  // From far right of the arc the line at the halved angle passes above it.
  EXPECT_FALSE(ConstructOmegaTau(curve, StartOfConstruction(60.0, 0.0, 1.0, ConstructionSource::ScreenModel)));
  MaterialPoints flat = test::HnRows();
  for (MeasurementPoint& p : flat) p.epsImag = 0.0;
  EXPECT_FALSE(
      ConstructOmegaTau(SortedByFrequency(flat), StartOfConstruction(4.0, 0.2, 0.6, ConstructionSource::ScreenModel)));
}

// The screen's states K may be pressed in, as keys after the start.
struct StartingState {
  const char* name;
  bool fromGuess;    // the screen starts from the fit's guess instead of the fit
  const char* keys;  // before K
};
const StartingState kStates[] = {
    {"the fit", false, ""},
    {"the guess", true, ""},
    {"after R on the construction's point", false, "KK\rR"},
    {"after R on the guess", true, "KK\rR"},
    {"after L", true, "L"},
    {"a model changed by hand", false, "M++"},
};

// The construction's f after the keys, and the screen's state.
struct Pressed {
  ExploreState state;
  std::optional<OmegaTauConstruction> k;
};
Pressed PressK(const MaterialPoints& rows, const StartingState& s) {
  ExploreStart start = StartingModel(rows);
  if (s.fromGuess) start = {*GuessHnParameters(rows), {}, std::nullopt, std::nullopt};
  const ExploreScene scene = MakeExploreScene("x", rows, start);
  Pressed p{MakeExploreState(scene, start), std::nullopt};
  for (const char* c = s.keys; *c != 0; ++c)
    ApplyExploreKey(p.state, scene, CharacterKey(static_cast<std::uint8_t>(*c)));
  ApplyExploreKey(p.state, scene, CharacterKey('K'));
  p.k = ShownConstruction(scene, p.state);
  return p;
}

TEST(Construction, EveryStateOfTheScreenFindsOmegaTauOneOnExactCurves) {
  for (const Shape& shape : kShapes) {
    const MaterialPoints rows = RowsOver(shape.truth, -2.3, 2.1);
    for (const StartingState& s : kStates) {
      const std::string where = std::string(shape.name) + ", " + s.name;
      const Pressed p = PressK(rows, s);
      ASSERT_TRUE(p.k) << where << ": " << Cp852ToUtf8(p.state.message);
      EXPECT_EQ(p.k->start.source, ConstructionSource::LeastSquares) << where;
      EXPECT_NEAR(2.0 * kPi * p.k->f * shape.truth.tau, 1.0, 0.01) << where;
      // The message names the eps_inf the construction starts from.
      EXPECT_NE(Cp852ToUtf8(p.state.message).find(ReadoutNumber(p.k->originReal, 3)), std::string::npos) << where;
      EXPECT_LE(p.state.message.size(), static_cast<std::size_t>(kMessageColumns)) << where;
    }
  }
}

TEST(Construction, AfterRTheMessageSaysWhyNotTheRowsEpsInfinity) {
  const MaterialPoints rows = RowsOver(kShapes[0].truth, -2.3, 2.1);
  const Pressed fit = PressK(rows, kStates[0]);
  const Pressed afterR = PressK(rows, kStates[2]);
  EXPECT_NE(Cp852ToUtf8(fit.state.message).find("(1-alfa)beta*90°"), std::string::npos)
      << Cp852ToUtf8(fit.state.message);
  EXPECT_NE(Cp852ToUtf8(afterR.state.message).find("z řádků leží ještě na oblouku"), std::string::npos)
      << Cp852ToUtf8(afterR.state.message);
}

// Generated exercises with the noise a class gets: K's point within the noise
// of the true one. The noise limits any reading twice: through the start (the
// least-squares tau is as uncertain as its standard error says) and through
// the rows the line crosses (a point moves by about noise * |eps*|, along the
// curve a shift of ln f by that over the curve's speed there). Three of each.
TEST(Construction, OnNoisyExercisesWithinTheNoiseInEveryState) {
  struct Exercise {
    ModelSpec model;
    double noise;
  };
  const Exercise exercises[] = {
      {{25.0, 4.0, 2e-6, 0.2, 0.6}, 0.005},
      {{12.0, 3.0, 1e-4, 0.25, 1.0}, 0.01},
      {{40.0, 2.5, 3e-9, 0.0, 0.45}, 0.005},
  };
  for (const Exercise& e : exercises) {
    const test::HnTruth t{e.model.epsStatic, e.model.epsInfinity, e.model.tau, e.model.alpha, e.model.beta};
    const double fr = 1.0 / (2.0 * kPi * t.tau);
    const double speed = std::abs(Exact(t, fr * 1.001) - Exact(t, fr / 1.001)) / (2.0 * std::log(1.001));
    const double alongTheCurve = 3.0 * e.noise * std::abs(Exact(t, fr)) / speed;  // in ln f
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
      GeneratorSpec spec;
      spec.model = e.model;
      spec.noise = e.noise;
      spec.seed = seed;
      const MaterialPoints rows = GenerateRows(spec);
      const FitResult fit = FitRelaxation(rows);
      ASSERT_TRUE(fit.ran);
      const double tolerance = 3.0 * fit.errors[FitParameter::Tau] / fit.values[FitParameter::Tau] + alongTheCurve;
      for (const StartingState& s : kStates) {
        const std::string where = "tau " + std::to_string(t.tau) + ", seed " + std::to_string(seed) + ", " + s.name;
        const Pressed p = PressK(rows, s);
        ASSERT_TRUE(p.k) << where;
        EXPECT_LT(std::fabs(std::log(p.k->f / fr)), tolerance) << where;
      }
    }
  }
}

TEST(Construction, OnTheShippedExamplesAtTheirTruePoint) {
  const std::filesystem::path examples =
      (std::filesystem::path(KVT_TEST_DATA_DIR) / ".." / ".." / ".." / "examples").lexically_normal();
  const auto read = [](const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  const auto materials = ParseMaterialFile(read(examples / "KVT.DAT"), "examples/KVT.DAT");
  ASSERT_FALSE(materials.empty());
  for (std::size_t m = 0; m < materials.size(); ++m) {
    const auto key = nlohmann::json::parse(read(examples / ("answer-key-" + std::to_string(m + 1) + ".json")));
    const double fr = 1.0 / (2.0 * kPi * key["true"]["tau"].get<double>());
    // Exact rows within 1 %; noisy ones within three standard errors of the fit's tau.
    const FitResult fit = FitRelaxation(materials[m].points);
    const double tolerance =
        key.contains("noise") ? 3.0 * fit.errors[FitParameter::Tau] / fit.values[FitParameter::Tau] : 0.01;
    for (const StartingState& s : kStates) {
      const Pressed p = PressK(materials[m].points, s);
      ASSERT_TRUE(p.k) << key["material"] << ", " << s.name;
      EXPECT_LT(std::fabs(std::log(p.k->f / fr)), tolerance) << key["material"] << ", " << s.name;
    }
  }
}

}  // namespace
}  // namespace kvt
