/*
 * These tests run the explore screen in process from key scripts and check the state it reports as
 * JSON. A session fits the rows, builds scene and state, then handles the keys; each snap stores
 * the state at that moment under a name. The tests compare snapshots with each other, with the
 * evaluation's own functions and with a model formula written out here. The last two work below
 * ExploreSession, on the backend and platform directly, to check the lifetime of the snapshot
 * state and the refusal without VGA.
 */
#include <gtest/gtest.h>

#include <complex>
#include <numbers>

#include "explore/explore_keys.h"
#include "explore_fixture.h"
#include "relaxation/hn_alpha_beta.h"
#include "relaxation/hn_limits.h"

namespace kvt {
namespace {

using test::ExploreSession;
using test::HnRows;

// The model from its formula, without the program's code.
std::complex<double> Hn(const nlohmann::json& m, double f) {
  const std::complex<double> jwt(0.0, 2.0 * std::numbers::pi * f * m["tau"].get<double>());
  const double alpha = m["alpha"], beta = m["beta"], es = m["eps_static"], ei = m["eps_infinity"];
  // With alpha = 0, beta = 1, limits 25 and 4 and omega tau = 1, this gives 4 + 21 / (1 + j) =
  // 14.5 - 10.5j. The loss comes out as a negative imaginary part.
  return ei + (es - ei) / std::pow(1.0 + std::pow(jwt, 1.0 - alpha), beta);
}

double Rms(const nlohmann::json& m, const MaterialPoints& rows) {
  double sum = 0.0;
  for (const MeasurementPoint& p : rows) {
    const std::complex<double> e = Hn(m, p.f);
    // The rows store eps'' as a positive number, so the imaginary part changes sign before the
    // subtraction. std::norm is the squared magnitude, which adds the squared errors of eps' and
    // eps'' in one step.
    sum += std::norm(std::complex<double>(e.real() - p.epsReal, -e.imag() - p.epsImag));
  }
  // 20 rows with two values each give 40 residuals. Rows of another count would need another
  // divisor.
  return std::sqrt(sum / 40.0);
}

TEST(ExploreSession, ThePlaneHasEqualScalesAndThePointsSitOnItsMapping) {
  const MaterialPoints rows = HnRows();
  const ExploreSession s("snap plane Esc", rows);
  EXPECT_EQ(s.outcome, ExploreOutcome::Ended);
  const nlohmann::json j = s.Json("plane");
  const nlohmann::json& m = j["mapping"];
  const double ppu = m["x_pixels_per_unit"];
  // Equal scales keep the shape of arcs in the plane; a one percent difference is accepted.
  EXPECT_NEAR(m["y_pixels_per_unit"].get<double>() / ppu, 1.0, 0.01);
  EXPECT_EQ(j["view"], "plane");
  EXPECT_TRUE(j["construction"].is_null());
  ASSERT_EQ(j["points"].size(), static_cast<std::size_t>(RowsPerMaterial));
  for (const auto& p : j["points"]) {
    EXPECT_NEAR(p["x"].get<double>(), m["origin_x"].get<double>() + ppu * p["eps_real"].get<double>(), 1.0);
    // Pixel rows grow downwards while eps'' grows upwards, hence the minus sign.
    EXPECT_NEAR(p["y"].get<double>(), m["origin_y"].get<double>() - ppu * p["eps_imag"].get<double>(), 1.0);
  }
  // (eps_inf, 0) and eps_s lie inside the frame.
  const double originX = m["origin_x"].get<double>() + ppu * 4.0;
  EXPECT_GT(originX, explore_layout::kFrameLeft);
  EXPECT_LT(m["origin_y"].get<double>(), explore_layout::kFrameBottom);
  EXPECT_LT(m["origin_x"].get<double>() + ppu * 25.0, explore_layout::kFrameRight);
}

TEST(ExploreSession, TheReadOutFollowsTheCursorTheRowsAndTheMapping) {
  // The rows are shuffled, so neighbours in the array are not neighbours in frequency: rows 1, 2
  // and 3 hold frequency steps 7, 14 and 1. Tab has to follow frequency rather than row number.
  const MaterialPoints rows = HnRows({25.0, 4.0, 2e-6, 0.2, 0.6}, true);
  const ExploreSession s("Tab snap row Right snap right CtrlRight snap fine PgUp snap large CtrlDown snap down Esc",
                         rows);
  const nlohmann::json atRow = s.Json("row");
  const nlohmann::json& row = atRow["cursor"];
  // Tab goes from the loss peak (where the cursor starts) to the next row up in frequency.
  const double fr = 1.0 / (2.0 * std::numbers::pi * 2e-6);
  bool found = false;
  for (const auto& p : atRow["points"]) {
    if (p["eps_real"] == row["eps_real"] && p["eps_imag"] == row["eps_imag"]) {
      found = true;
      EXPECT_EQ(row["f"], p["f"]);  // on a row, exactly its frequency
      EXPECT_EQ(row["x"], p["x"]);
      EXPECT_EQ(row["y"], p["y"]);
      EXPECT_GT(p["f"].get<double>(), fr);
    }
  }
  EXPECT_TRUE(found) << row.dump();
  // The cursor's tau belongs to its frequency as tau = 1 / (2 pi f), so this product must be 1.
  EXPECT_NEAR(row["tau"].get<double>() * 2.0 * std::numbers::pi * row["f"].get<double>(), 1.0, 1e-12);

  const double ppu = atRow["mapping"]["x_pixels_per_unit"];
  struct Step {
    const char* snap;
    const char* from;
    double dx, dy;  // pixels
  };
  // Each step is measured from the snapshot before it, not from the first one. Positive dy means
  // up, towards larger eps'', so the check on the pixel y below uses -dy.
  const Step steps[] = {
      {"right", "row", 4, 0}, {"fine", "right", 1, 0}, {"large", "fine", 0, 40}, {"down", "large", 0, -1}};
  for (const Step& step : steps) {
    const nlohmann::json a = s.Json(step.from)["cursor"], b = s.Json(step.snap)["cursor"];
    EXPECT_NEAR(b["eps_real"].get<double>() - a["eps_real"].get<double>(), step.dx / ppu, 1e-9) << step.snap;
    EXPECT_NEAR(b["eps_imag"].get<double>() - a["eps_imag"].get<double>(), step.dy / ppu, 1e-9) << step.snap;
    EXPECT_NEAR(b["x"].get<double>() - a["x"].get<double>(), step.dx, 1.0) << step.snap;
    EXPECT_NEAR(b["y"].get<double>() - a["y"].get<double>(), -step.dy, 1.0) << step.snap;
    EXPECT_NEAR(b["tau"].get<double>() * 2.0 * std::numbers::pi * b["f"].get<double>(), 1.0, 1e-12);
  }
  // Off the rows, the frequency lies between those of the rows around it.
  const double f = s.Json("right")["cursor"]["f"];
  // Neighbouring rows lie 4/19 decade apart, a factor of about 1.62. A frequency between the row
  // and either neighbour therefore stays within a factor of two of the row's own.
  EXPECT_GT(f, row["f"].get<double>() / 2.0);
  EXPECT_LT(f, row["f"].get<double>() * 2.0);
  EXPECT_NE(f, row["f"].get<double>());
}

TEST(ExploreSession, EnterTakesTheReadingAndRSetsTheModelAsTheEvaluationDoes) {
  const MaterialPoints rows = HnRows();
  // The first R comes before any Enter, so there is no reading for it to use. The later lower-case
  // r must work like the capital.
  const ExploreSession s("\"R\" snap none Tab Tab Enter \"r\" snap model Esc", rows);
  EXPECT_TRUE(s.Json("none")["reading"].is_null());
  const nlohmann::json j = s.Json("model");
  const nlohmann::json& reading = j["reading"];
  EXPECT_EQ(reading["eps_real"], j["cursor"]["eps_real"]);
  EXPECT_EQ(reading["tau"], j["cursor"]["tau"]);
  const RelaxationLimits limits = FindRelaxationLimits(rows);
  // The expected alpha and beta are solved from the limits found in the rows, not from the fitted
  // ones. Exact equality holds only if the screen takes the same path as the evaluation.
  const HnParameters ab =
      SolveAlphaBeta(reading["eps_real"], reading["eps_imag"], limits.epsStatic, limits.epsInfinity);
  EXPECT_EQ(j["model"]["eps_static"], limits.epsStatic);
  EXPECT_EQ(j["model"]["eps_infinity"], limits.epsInfinity);
  EXPECT_EQ(j["model"]["tau"], reading["tau"]);
  EXPECT_EQ(j["model"]["alpha"], ab.alpha);
  EXPECT_EQ(j["model"]["beta"], ab.beta);
  EXPECT_NEAR(j["model"]["rms"].get<double>(), Rms(j["model"], rows), 1e-12);
}

TEST(ExploreSession, TheModelPanelChangesOneParameterAtATimeWithinItsBounds) {
  const MaterialPoints rows = HnRows();
  // The panel opens on eps_static, so two Downs reach tau, and one more each leads to alpha and
  // then beta. The long runs of + and - push past the ends of the range to show that the value
  // stops there.
  const ExploreSession s(
      "snap start \"M\" Down Down \"++\" Right snap tau Down \"-\" snap alpha "
      "\"++++++++++++++++++++++++\" snap top Down \"------------------------------------\" snap beta Esc",
      rows);
  const nlohmann::json start = s.Json("start")["model"], tau = s.Json("tau")["model"];
  EXPECT_EQ(s.Json("tau")["focus"], "model");
  EXPECT_EQ(tau["selected"], "tau");
  // Two presses of + and one Right together raise tau by 0.21 decade, a factor of about 1.62.
  EXPECT_NEAR(tau["tau"].get<double>() / start["tau"].get<double>(), std::pow(10.0, 0.21), 1e-12);
  for (const char* same : {"eps_static", "eps_infinity", "alpha", "beta"}) EXPECT_EQ(tau[same], start[same]) << same;
  const nlohmann::json alpha = s.Json("alpha")["model"];
  // One press takes alpha down by 0.05 and leaves it on a whole hundredth: a fitted value near 0.2
  // becomes exactly 0.15.
  EXPECT_NEAR(alpha["alpha"].get<double>(), std::round((start["alpha"].get<double>() - 0.05) * 100) / 100, 1e-12);
  EXPECT_EQ(s.Json("top")["model"]["alpha"], 0.99);
  EXPECT_EQ(s.Json("beta")["model"]["beta"], 0.01);
  for (const char* snap : {"start", "tau", "alpha", "top", "beta"}) {
    const nlohmann::json m = s.Json(snap)["model"];
    // The rms must follow every edit. The tolerance grows with its size, since edited models can
    // miss the rows by a lot.
    EXPECT_NEAR(m["rms"].get<double>(), Rms(m, rows), 1e-9 * (1.0 + Rms(m, rows))) << snap;
  }
  // The fit started the session: its rms is tiny on exact rows.
  EXPECT_LT(start["rms"].get<double>(), 1e-6);
}

TEST(ExploreSession, EpsStaticNeverComesDownToEpsInfinity) {
  const MaterialPoints rows = HnRows();
  const ExploreSession s("\"M\" \"" + std::string(60, '-') + "\" snap low Esc", rows);
  const nlohmann::json m = s.Json("low")["model"];
  EXPECT_GT(m["eps_static"].get<double>(), m["eps_infinity"].get<double>());
  // JSON has no NaN or infinity, so a number here shows that the rms stayed finite at the lowest
  // eps_static.
  EXPECT_TRUE(m["rms"].is_number());
}

TEST(ExploreSession, TheConstructionStartsFromTheFitAndTheCursorGoesThere) {
  const MaterialPoints rows = HnRows();
  const ExploreSession s("\"K\" snap on \"V\" snap freq \"k\" snap off Esc", rows);
  const nlohmann::json on = s.Json("on");
  ASSERT_FALSE(on["construction"].is_null());
  // No key in the script edits the model, so the state left at the end still gives the start point
  // that K used.
  const auto k = ConstructOmegaTau(s.scene.curve, ConstructionStartOf(s.scene, s.state));
  ASSERT_TRUE(k);
  EXPECT_EQ(on["construction"]["start"], "least-squares");
  EXPECT_EQ(on["construction"]["origin_eps_real"], on["model"]["eps_infinity"]);
  EXPECT_EQ(on["construction"]["eps_real"], k->point.epsReal);
  EXPECT_EQ(on["construction"]["f"], k->f);
  EXPECT_EQ(on["cursor"]["eps_real"], k->point.epsReal);
  EXPECT_EQ(on["cursor"]["eps_imag"], k->point.epsImag);
  EXPECT_NEAR(on["cursor"]["f"].get<double>(), k->f, 1e-9 * k->f);
  EXPECT_EQ(s.Json("freq")["view"], "frequency");
  EXPECT_TRUE(s.Json("off")["construction"].is_null());
}

TEST(ExploreSession, ScreensWithoutAStateLeaveTheSnapshotsAlone) {
  HeadlessBackend backend(ParseKeyScript("snap before Esc snap after Esc"), {});
  Platform platform(backend);
  {
    // The scope supplies state only while it lives. The first GetKey takes the snapshot "before"
    // and returns Esc; the block must close before the second call takes "after", or that snapshot
    // would have a state too.
    const SnapshotStateScope scope(backend, [] { return std::string("{}"); });
    platform.console.GetKey();
  }
  platform.console.GetKey();
  EXPECT_NE(backend.snapshotState("before"), nullptr);
  EXPECT_EQ(backend.snapshotState("after"), nullptr);
}

TEST(ExploreSession, WithoutAVgaNothingIsDrawn) {
  HeadlessBackend backend(ParseKeyScript(""), {}, GraphicsAdapter::Ega);
  Platform platform(backend);
  const MaterialPoints rows = HnRows();
  const ExploreStart start = StartingModel(rows);
  const ExploreScene scene = MakeExploreScene("x", rows, start);
  ExploreState state = MakeExploreState(scene, start);
  // The refusal must come before any mode change, so the display is still in text mode afterwards.
  EXPECT_EQ(RunExplore(platform, scene, state), ExploreOutcome::NoGraphics);
  EXPECT_EQ(platform.screen().mode, DisplayMode::Text);
}

}  // namespace
}  // namespace kvt
