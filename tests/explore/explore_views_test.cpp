// The views V goes through, the zoom of + and -, and measurements of any
// number of rows: each view's axes in the state against the values they must
// hold, and the pixels drawn where the state says.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "diagram/diagram_layout.h"
#include "explore/explore_drawing.h"
#include "explore/explore_entry.h"
#include "explore/explore_keys.h"
#include "explore_fixture.h"
#include "relaxation/hn_model.h"

namespace kvt {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kEps0 = 8.8541878128e-12;

// Havriliak-Negami rows from fr / 1000 to fr * 100 with a conductivity of
// `sigma` S/m added to eps'' (it rises towards low f: sigma' has a plateau there).
std::vector<MeasurementPoint> Conducting(int count, double sigma) {
  const test::HnTruth t;
  const double fr = 1.0 / (2.0 * kPi * t.tau);
  std::vector<MeasurementPoint> rows;
  for (int i = 0; i < count; ++i) {
    const double f = fr * std::pow(10.0, -3.0 + 5.0 * i / (count - 1));
    const ModelPoint p = EvaluateHnModel(f, t.epsStatic, t.epsInfinity, t.tau, t.alpha, t.beta, kPi);
    rows.push_back({f, p.epsReal, p.epsImag + sigma / (kEps0 * 2.0 * kPi * f)});
  }
  return rows;
}

struct Session {
  explicit Session(std::string_view script, const std::vector<MeasurementPoint>& rows)
      : backend(ParseKeyScript(script), {}), platform(backend) {
    const ExploreStart start = StartingModel(rows);
    scene = MakeExploreScene("Zkouška", rows, start);
    state = MakeExploreState(scene, start);
    RunExplore(platform, scene, state);
  }
  nlohmann::json Json(std::string_view name) const {
    const std::string* text = backend.snapshotState(name);
    return text ? nlohmann::json::parse(*text) : nlohmann::json(nullptr);
  }
  HeadlessBackend backend;
  Platform platform;
  ExploreScene scene;
  ExploreState state;
};

int MapX(const nlohmann::json& a, double v) {
  const double xl = a["x_left"], xr = a["x_right"];
  return static_cast<int>(
      std::lround(a["left"].get<int>() + (v - xl) / (xr - xl) * (a["right"].get<int>() - a["left"].get<int>())));
}
int MapY(const nlohmann::json& a, double v) {
  const double yb = a["y_bottom"], yt = a["y_top"];
  return static_cast<int>(
      std::lround(a["bottom"].get<int>() - (v - yb) / (yt - yb) * (a["bottom"].get<int>() - a["top"].get<int>())));
}

// The measured colour on the point's pixel or the marker around it.
bool MeasuredAt(const Screen& screen, int x, int y) {
  const int around[5][2] = {{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  for (const auto& d : around) {
    const int px = x + d[0], py = y + d[1];
    if (px < 0 || py < 0 || px >= Screen::Width || py >= Screen::Height) continue;
    if (screen.pixels[static_cast<std::size_t>(py * Screen::Width + px)] == diagram_layout::kMeasuredColour)
      return true;
  }
  return false;
}

TEST(ExploreViews, VGoesThroughFourViewsWhoseAxesHoldTheirValuesAndThePointsSitOnThem) {
  const double sigma = 2e-5;
  const std::vector<MeasurementPoint> rows = Conducting(30, sigma);
  const Session run("snap plane \"V\" snap frequency \"V\" snap modulus \"V\" snap conductivity \"V\" snap again Esc",
                    rows);
  const char* views[] = {"plane", "frequency", "modulus", "conductivity", "plane"};
  const char* snaps[] = {"plane", "frequency", "modulus", "conductivity", "again"};
  for (int v = 0; v < 5; ++v) EXPECT_EQ(run.Json(snaps[v])["view"], views[v]);
  double logFMin = 1e300, logFMax = -1e300;
  for (const MeasurementPoint& p : rows) {
    logFMin = std::min(logFMin, std::log10(p.f));
    logFMax = std::max(logFMax, std::log10(p.f));
  }
  // Each value as the view shows it, from its definition.
  struct View {
    const char* snap;
    int frame;  // of the view's axes
    double (*value)(const MeasurementPoint&);
  };
  const View over[] = {
      {"frequency", 0, [](const MeasurementPoint& p) { return p.epsReal; }},
      {"frequency", 1, [](const MeasurementPoint& p) { return p.epsImag; }},
      {"modulus", 0,
       [](const MeasurementPoint& p) { return p.epsImag / (p.epsReal * p.epsReal + p.epsImag * p.epsImag); }},
      {"conductivity", 0, [](const MeasurementPoint& p) { return std::log10(kEps0 * 2.0 * kPi * p.f * p.epsImag); }},
  };
  for (const View& view : over) {
    const nlohmann::json axes = run.Json(view.snap)["axes"][static_cast<std::size_t>(view.frame)];
    const Screen* screen = run.backend.snapshot(view.snap);
    ASSERT_NE(screen, nullptr);
    EXPECT_DOUBLE_EQ(axes["x_left"].get<double>(), logFMin - 0.2) << view.snap;
    EXPECT_DOUBLE_EQ(axes["x_right"].get<double>(), logFMax + 0.2) << view.snap;
    int missing = 0;
    for (const MeasurementPoint& p : rows) {
      const double y = view.value(p);
      EXPECT_LE(axes["y_bottom"].get<double>(), y) << view.snap;
      EXPECT_GE(axes["y_top"].get<double>(), y) << view.snap;
      if (!MeasuredAt(*screen, MapX(axes, std::log10(p.f)), MapY(axes, y))) ++missing;
    }
    // The cursor's line may cover one point.
    EXPECT_LE(missing, 1) << view.snap;
  }
  // The conduction's plateau: towards low f sigma' levels off at sigma.
  EXPECT_NEAR(std::log10(kEps0 * 2.0 * kPi * rows[0].f * rows[0].epsImag), std::log10(sigma), 0.05);
  // The plane's axes are the mapping's.
  const nlohmann::json plane = run.Json("plane");
  EXPECT_EQ(plane["axes"].size(), 1u);
  EXPECT_EQ(run.Json("frequency")["axes"].size(), 2u);
  EXPECT_NEAR(plane["axes"][0]["x_left"].get<double>(),
              (explore_layout::kFrameLeft - plane["mapping"]["origin_x"].get<double>()) /
                  plane["mapping"]["x_pixels_per_unit"].get<double>(),
              1e-9);
}

TEST(ExploreZoom, PlusAndMinusAboutTheCursorBetweenTheWholeViewAndAThousandth) {
  const std::vector<MeasurementPoint> rows = Conducting(20, 0.0);
  std::string script = "snap whole \"++\" snap in4 \"--\" snap back";
  for (int i = 0; i < 11; ++i) script += " \"+\"";
  script += " snap deepest \"" + std::string(12, '-') + "\" snap out Esc";
  const Session run(script, rows);
  const nlohmann::json whole = run.Json("whole"), in4 = run.Json("in4"), back = run.Json("back");
  const auto span = [](const nlohmann::json& j) {
    return j["axes"][0]["x_right"].get<double>() - j["axes"][0]["x_left"].get<double>();
  };
  EXPECT_EQ(in4["zoom"], 4.0);
  EXPECT_NEAR(span(in4), span(whole) / 4.0, 1e-9 * span(whole));
  // The cursor stays on its pixel (it starts at the loss peak, inside).
  EXPECT_EQ(in4["cursor"]["x"], whole["cursor"]["x"]);
  EXPECT_EQ(in4["cursor"]["y"], whole["cursor"]["y"]);
  EXPECT_EQ(back["axes"], whole["axes"]);
  EXPECT_EQ(back["zoom"], 1.0);
  // The 11th press would pass a thousandth: refused, said, the screen goes on.
  const nlohmann::json deepest = run.Json("deepest");
  EXPECT_EQ(deepest["zoom"], 1024.0);
  EXPECT_NE(deepest["message"].get<std::string>().find("Víc zvětšit nelze"), std::string::npos);
  const nlohmann::json out = run.Json("out");
  EXPECT_EQ(out["axes"], whole["axes"]);
  EXPECT_NE(out["message"].get<std::string>().find("Celý pohled"), std::string::npos);
}

// No two labels overlap and every one lies inside the frame, on 20 rows and on
// many, zoomed or not.
TEST(ExploreLabels, NeverOverlapOnAnyNumberOfRowsAtAnyZoom) {
  for (const int count : {20, 2000, 100000}) {
    const std::vector<MeasurementPoint> rows = Conducting(count, 0.0);
    const ExploreStart start = StartingModel(rows);
    const ExploreScene scene = MakeExploreScene("x", rows, start);
    ExploreState state = MakeExploreState(scene, start);
    for (int zoom = 0; zoom < 4; ++zoom) {
      const auto labels = PlaceFrequencyLabels(scene, state);
      EXPECT_FALSE(labels.empty()) << count;
      const PlotFrame f = PlaneFrame(scene, state);
      for (std::size_t i = 0; i < labels.size(); ++i) {
        const int w = 8 * static_cast<int>(labels[i].text.size());
        EXPECT_GT(labels[i].x, f.left);
        EXPECT_LT(labels[i].x + w, f.right);
        for (std::size_t j = i + 1; j < labels.size(); ++j) {
          const int wj = 8 * static_cast<int>(labels[j].text.size());
          const bool apart = labels[i].x + w < labels[j].x || labels[j].x + wj < labels[i].x ||
                             labels[i].y + 8 < labels[j].y || labels[j].y + 8 < labels[i].y;
          EXPECT_TRUE(apart) << count << " rows: " << labels[i].text << " and " << labels[j].text;
        }
      }
      ApplyExploreKey(state, scene, CharacterKey('+'));
    }
  }
}

// Rows the screen must survive: it shows them, says what it cannot do, and
// every key still works.
TEST(ExploreBadInput, EqualLossesAndHundredThousandRowsStayUsable) {
  std::vector<MeasurementPoint> flat = Conducting(20, 0.0);
  for (MeasurementPoint& p : flat) p.epsImag = 1.5;
  const std::string keys = "\"K\" snap k \"V\" \"V\" \"V\" \"V\" \"+\" \"-\" Tab Enter \"R\" \"L\" \"M+\" snap end Esc";
  const Session equal(keys, flat);
  // Rows of no relaxation: the fit misses them, and K says its point is not to be trusted.
  EXPECT_NE(equal.Json("k")["message"].get<std::string>().find("nevěrohodný"), std::string::npos)
      << equal.Json("k")["message"];
  EXPECT_EQ(equal.Json("end")["view"], "plane");

  const std::vector<MeasurementPoint> many = Conducting(100000, 0.0);
  const ExploreStart start = StartingModel(many);
  const ExploreScene scene = MakeExploreScene("x", many, start);
  ExploreState state = MakeExploreState(scene, start);
  HeadlessBackend backend({}, {});
  Platform platform(backend);
  platform.graphics.OpenGraphics();
  for (const char c : std::string("KVVVV+-\tR")) {
    EXPECT_TRUE(ApplyExploreKey(state, scene, CharacterKey(static_cast<std::uint8_t>(c))));
    DrawExplore(platform.graphics, scene, state);
  }
  const auto k = ShownConstruction(scene, state);
  EXPECT_TRUE(k);
}

TEST(ExploreBadInput, NoRowOrOneRowIsRefusedWithTheReasonAndAWholeMeasurementRuns) {
  EXPECT_EQ(ExploreRefusal({}), "Měření nemá žádný řádek.");
  const std::vector<MeasurementPoint> one = {{1000.0, 5.0, 1.0}};
  const auto refusal = ExploreRefusal(one);
  ASSERT_TRUE(refusal);
  EXPECT_NE(refusal->find("Tento materiál nelze vyhodnotit."), std::string::npos) << *refusal;

  Measurement m;
  m.sample = "PPG ☃";
  m.temperatureK = 253.15;
  m.rows = Conducting(2000, 1e-6);
  EXPECT_FALSE(ExploreRefusal(m.rows));
  EXPECT_EQ(Cp852ToUtf8(ExploreTitle(m)), "PPG ?, 253.2 K");
  HeadlessBackend backend(ParseKeyScript("\"K\" snap k \"VV\" snap modulus Esc"), {});
  Platform platform(backend);
  EXPECT_EQ(RunExploreScreen(platform, ExploreTitle(m), m.rows), "");
  const nlohmann::json k = nlohmann::json::parse(*backend.snapshotState("k"));
  EXPECT_EQ(k["points"].size(), 2000u);
  EXPECT_FALSE(k["construction"].is_null()) << k["message"];
  EXPECT_EQ(nlohmann::json::parse(*backend.snapshotState("modulus"))["view"], "modulus");
}

}  // namespace
}  // namespace kvt

namespace kvt {
namespace {

// eps_inf 3, a Havriliak-Negami term of 20 at tau 1e-4 and a Debye term of 5 at 1e-7.
std::vector<MeasurementPoint> TwoTerms() {
  std::vector<MeasurementPoint> rows;
  for (int i = 0; i < 60; ++i) {
    const double f = std::pow(10.0, 1.0 + 8.0 * i / 59.0);
    const ModelPoint a = EvaluateHnModel(f, 23.0, 3.0, 1e-4, 0.1, 0.7, kPi);
    const ModelPoint b = EvaluateHnModel(f, 5.0, 0.0, 1e-7, 0.0, 1.0, kPi);
    rows.push_back({f, a.epsReal + b.epsReal, a.epsImag + b.epsImag});
  }
  return rows;
}

std::size_t PixelsOf(const Screen& screen, int colour) {
  std::size_t n = 0;
  for (int y = explore_layout::kFrameTop; y < explore_layout::kFrameBottom; ++y) {
    for (int x = explore_layout::kFrameLeft; x < explore_layout::kFrameRight; ++x) {
      if (screen.pixels[static_cast<std::size_t>(y * Screen::Width + x)] == colour) ++n;
    }
  }
  return n;
}

TEST(ExploreTerms, ASumOfTermsIsFittedDrawnTermByTermAndEditedTermByTerm) {
  const std::vector<MeasurementPoint> rows = TwoTerms();
  SpectrumModel model;
  model.terms = {TermShape::HavriliakNegami, TermShape::Debye};
  ExploreStart start = StartingModel(rows);
  AddTermsToStart(start, rows, model);
  const ExploreScene scene = MakeExploreScene("x", rows, start);
  ExploreState state = MakeExploreState(scene, start);
  HeadlessBackend backend(ParseKeyScript("snap start \"M\" Down Down Down \"+\" snap edited \"L\" snap refit "
                                         "\"MK\" Enter \"R\" snap single Esc"),
                          {});
  Platform platform(backend);
  RunExplore(platform, scene, state);
  const auto json = [&](const char* name) { return nlohmann::json::parse(*backend.snapshotState(name)); };
  // The fit finds both terms, in the order of their tau.
  const nlohmann::json s = json("start")["spectrum"];
  ASSERT_EQ(s["terms"].size(), 2u);
  EXPECT_EQ(s["terms"][0]["shape"], "debye");
  EXPECT_NEAR(s["terms"][0]["tau"].get<double>(), 1e-7, 1e-10);
  EXPECT_NEAR(s["terms"][1]["delta_eps"].get<double>(), 20.0, 1e-6);
  EXPECT_NEAR(s["eps_infinity"].get<double>(), 3.0, 1e-6);
  EXPECT_LT(s["rms"].get<double>(), 1e-6);
  // Each term in its own colour, the sum in the model's.
  const Screen* shown = backend.snapshot("start");
  for (int k = 0; k < 2; ++k) EXPECT_GT(PixelsOf(*shown, TermColour(k)), 50u) << k;
  EXPECT_GT(PixelsOf(*shown, diagram_layout::kComputedColour), 50u);
  // Down three times: past eps_inf, delta_eps_1 and tau_1 (Debye has no alpha, beta) to delta_eps_2; + moves it alone.
  const nlohmann::json edited = json("edited")["spectrum"];
  EXPECT_EQ(edited["selected"], "delta_eps_2");
  EXPECT_GT(edited["terms"][1]["delta_eps"].get<double>(), s["terms"][1]["delta_eps"].get<double>());
  EXPECT_EQ(edited["terms"][0], s["terms"][0]);
  EXPECT_GT(edited["rms"].get<double>(), 0.01);
  EXPECT_LT(json("refit")["spectrum"]["rms"].get<double>(), 1e-6);
  // R: the evaluation's single model from the reading, instead of the sum.
  EXPECT_TRUE(json("single")["spectrum"].is_null()) << json("single")["message"];
}

}  // namespace
}  // namespace kvt
