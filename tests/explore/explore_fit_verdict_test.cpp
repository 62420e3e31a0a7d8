/*
 * These tests check what the least-squares fit says about its own result, and which readings the
 * explore screen refuses. Exact model rows and one set that no relaxation describes go through a
 * scripted ExploreSession. Its JSON snapshots are then compared with the expected verdict,
 * parameters and Czech message. Two further checks call the message and reading functions
 * directly, to cover combinations the key scripts do not reach.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "evaluation/evaluation_readings.h"
#include "explore/fit_verdict_text.h"
#include "explore/live_model.h"
#include "explore_fixture.h"
#include "messages/czech.h"
#include "relaxation/hn_model.h"

namespace kvt {
namespace {

using test::ExploreSession;
using test::HnRows;
using test::HnTruth;

// 20 rows of an exact model from fr * 10^firstDecade to fr * 10^lastDecade.
MaterialPoints RowsOver(const HnTruth& t, double firstDecade, double lastDecade) {
  MaterialPoints rows;
  const double fr = 1.0 / (2.0 * std::numbers::pi * t.tau);
  for (int i = 1; i <= RowsPerMaterial; ++i) {
    // Rows count from 1, so i - 1 puts the first row exactly on firstDecade and the last on
    // lastDecade. From 1 to 4 with 20 rows, the step is 3/19, about 0.158 decade.
    const double f = fr * std::pow(10.0, firstDecade + (lastDecade - firstDecade) * (i - 1) / (RowsPerMaterial - 1));
    const ModelPoint p = EvaluateHnModel(f, t.epsStatic, t.epsInfinity, t.tau, t.alpha, t.beta, std::numbers::pi);
    rows[i] = {f, p.epsReal, p.epsImag};
  }
  return rows;
}

// As i goes from 1 to 20, eps' falls from 29.5 to 20 while eps'' rises from 2.1 to 4.0. The loss
// has no peak inside the data, so the model cannot follow it.
MaterialPoints StraightLine() {
  MaterialPoints rows;
  for (int i = 1; i <= RowsPerMaterial; ++i) rows[i] = {100.0 * i, 30.0 - 0.5 * i, 2.0 + 0.1 * i};
  return rows;
}

struct VerdictCase {
  const char* name;
  MaterialPoints rows;
  const char* verdict;
  std::vector<std::string> parameters;
  const char* shown;  // part of the message line (UTF-8)
};

TEST(ExploreFitVerdict, TheLeastSquaresKeyShowsTheVerdictAndNamesItsParameters) {
  // Debye is the Havriliak-Negami model with alpha = 0 and beta = 1, and Cole-Cole keeps only beta
  // = 1. An exact fit of such rows therefore ends on the edge of the parameter range. The rows
  // that start a decade above fr never show the low-frequency plateau, which leaves eps_static
  // open.
  const VerdictCase cases[] = {
      {"Havriliak-Negami", HnRows(), "trustworthy", {}, "Nejmenší čtverce: spolehlivý výsledek, rms = 0.0000"},
      {"Debye",
       HnRows({78.4, 5.1, 8.27e-12, 0.0, 1.0}),
       "at-bound",
       {"alpha", "beta"},
       "nespolehlivé, na mezi rozsahu jsou alfa a beta"},
      {"Cole-Cole",
       HnRows({12.0, 3.0, 1e-4, 0.25, 1.0}),
       "at-bound",
       {"beta"},
       "nespolehlivé, na mezi rozsahu je beta"},
      {"static limit not reached",
       RowsOver({}, 1.0, 4.0),
       "undetermined",
       {"eps_static"},
       "nespolehlivé, data neurčují εs"},
      {"straight line", StraightLine(), "poor-fit", {}, "nespolehlivé, model data nepopisuje, rms = "},
  };
  for (const VerdictCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Moved by hand first: the verdict goes with the model, and L brings it back.
    const ExploreSession s("snap start \"M+\" snap moved \"L\" snap fitted Esc", c.rows);
    const nlohmann::json start = s.Json("start"), moved = s.Json("moved"), fitted = s.Json("fitted");
    // ASSERT ends the test here, so the lines below do not look for fields in a null value.
    ASSERT_FALSE(fitted["least_squares"].is_null());
    EXPECT_EQ(fitted["least_squares"]["verdict"], c.verdict);
    EXPECT_EQ(fitted["least_squares"]["parameters"].get<std::vector<std::string>>(), c.parameters);
    const std::string message = fitted["message"];
    EXPECT_NE(message.find(c.shown), std::string::npos) << message;
    // The limit is in screen columns. CP852 uses one byte per character, while Czech letters take
    // two in UTF-8, so the text is converted before counting. If conversion fails, the longer
    // UTF-8 size is checked instead.
    EXPECT_LE(static_cast<int>(Utf8ToCp852(message).value_or(message).size()), kMessageColumns) << message;
    EXPECT_EQ(start["least_squares"], fitted["least_squares"]);
    EXPECT_EQ(start["message"], fitted["message"]);
    // An edit by hand makes the verdict stale, so it must disappear until L fits again.
    EXPECT_TRUE(moved["least_squares"].is_null());
    EXPECT_EQ(fitted["model"], start["model"]);
  }
}

TEST(ExploreFitVerdict, EveryMessageFitsTheMessageLine) {
  // Naming all five parameters together with a nine-digit rms gives long texts. With no verdict as
  // a sixth case and two fallbacks, this makes 12 messages.
  const std::vector<HnParameter> all = {HnParameter::EpsStatic, HnParameter::EpsInfinity, HnParameter::Tau,
                                        HnParameter::Alpha, HnParameter::Beta};
  std::vector<std::string> messages;
  for (const auto fallback : {LeastSquaresFallback::ModelKept, LeastSquaresFallback::ModelFromGuess}) {
    messages.push_back(LeastSquaresMessage(std::nullopt, 0.0, fallback));
    for (const FitVerdict v : {FitVerdict::Trustworthy, FitVerdict::AtBound, FitVerdict::Undetermined,
                               FitVerdict::PoorFit, FitVerdict::DidNotConverge}) {
      messages.push_back(LeastSquaresMessage(LeastSquaresVerdict{v, all}, 123456789.0, fallback));
    }
  }
  // These messages are already in CP852, so their byte count is their width; the conversion only
  // makes a failure readable.
  for (const std::string& m : messages) EXPECT_LE(static_cast<int>(m.size()), kMessageColumns) << Cp852ToUtf8(m);
}

// The cursor may leave the measured values; such a reading is refused with
// the evaluation's text, and the reading taken before stays.
TEST(ExploreFitVerdict, AReadingOutsideTheMeasuredValuesIsRefusedAsTheEvaluationRefusesIt) {
  struct Case {
    const char* keys;
    ReadingsProblem problem;
  };
  const Case cases[] = {
      {"Home Home Home Home Home Home Home Home Home Home Home Home", ReadingsProblem::RealOutsideMeasured},
      {"PgDn PgDn PgDn PgDn PgDn PgDn PgDn PgDn", ReadingsProblem::ImagOutsideMeasured},
  };
  const MaterialPoints rows = HnRows();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // The first Enter stores a valid reading at the starting cursor. The second is pressed after
    // the cursor has left the data, and R then shows which reading survived.
    const ExploreSession s(std::string("Enter snap taken ") + c.keys + " Enter snap refused \"R\" snap model Esc",
                           rows);
    const nlohmann::json taken = s.Json("taken"), refused = s.Json("refused"), model = s.Json("model");
    ASSERT_FALSE(taken["reading"].is_null());
    EXPECT_NE(refused["cursor"], taken["cursor"]);
    EXPECT_EQ(refused["reading"], taken["reading"]);
    EXPECT_EQ(refused["message"], Cp852ToUtf8(czech::ReadingsProblemText(c.problem)));
    EXPECT_EQ(model["model"]["tau"], taken["reading"]["tau"]);  // R works on the reading taken
  }
  // R applies the same check to any reading.
  const ReadingBounds b = FindReadingBounds(rows);
  // Each call breaks one condition and keeps the other values in range, so the reported problem
  // has a single cause.
  EXPECT_EQ(ModelFromReadingOf(rows, b.realMax + 0.5, b.imagMax / 2.0, 1e-6).problem,
            ReadingsProblem::RealOutsideMeasured);
  EXPECT_EQ(ModelFromReadingOf(rows, (b.realMin + b.realMax) / 2.0, b.imagMax * 1.1, 1e-6).problem,
            ReadingsProblem::ImagOutsideMeasured);
  EXPECT_EQ(ModelFromReadingOf(rows, (b.realMin + b.realMax) / 2.0, b.imagMax / 2.0, 0.0).problem,
            ReadingsProblem::ZeroTau);
}

}  // namespace
}  // namespace kvt
