// The evaluation from the chosen material to the closing box: the reading-off
// diagram, the readings, the comparison and its answer, the road without a
// VGA and the readings the computation has no result for.
#include <gtest/gtest.h>

#include <ostream>
#include <regex>
#include <string>

#include "app/main_loop.h"
#include "evaluation/evaluation_dialogue.h"
#include "evaluation/evaluation_dialogue_fixture.h"
#include "support/headless_run.h"

namespace kvt {
namespace {

using test::Attr;
using test::HeadlessRun;
using test::kGoodReadings;
using test::ScreenRow;
using test::ScreenText;

// The bounds belong to material 1 of NumberedMaterials, whose eps' runs from 3 to 10. The cursor
// checks rest on the lengths of these prompts, 35 characters here and 33 for the next, so a change
// of wording moves the expected columns.
const std::string kRealPrompt = "Vlož ε' pro (ot)=1 <3.000,10.000> :";
const std::string kImagPrompt = "Vlož ε\" pro (ot)=1 <0.011,2.029>:";
const std::string kTauPrompt = "Vlož hodnotu TAU   :";

// Row `row` of the readings window (columns 12..69), without trailing blanks.
std::string WindowRow(const Screen& screen, int row) {
  // The cut below comes after the last non-blank. In an all-blank row find_last_not_of gives npos,
  // and npos + 1 wraps to 0, so the result is an empty string.
  std::string text = ScreenText(screen, 12, row, 58);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Both corners are inclusive and pixels count from 0, stored row by row: x = 50..60 on one line
// covers 11 pixels. The corners are not checked, so they must lie on the screen.
int CountColour(const Screen& screen, int x1, int y1, int x2, int y2, int colour) {
  int n = 0;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) n += screen.pixels[static_cast<std::size_t>(y * Screen::Width + x)] == colour;
  }
  return n;
}

// The constructor writes the data file and registers the fonts because these tests call
// RunEvaluation directly. A test may still change state before it starts the run.
struct RoadRun : HeadlessRun {
  explicit RoadRun(std::string_view keys, GraphicsAdapter adapter = GraphicsAdapter::Vga,
                   std::vector<Material> materials = test::NumberedMaterials(1))
      : HeadlessRun(keys, adapter) {
    test::WriteDataFile(state.store.DataFile, materials);
    // The shell registers the fonts at start-up.
    for (FontImage font : {FontImage::GOTH, FontImage::SANS, FontImage::LITT, FontImage::TRIP}) {
      platform.graphics.RegisterLinkedFont(font);
    }
  }
  // For scripts that stop in mid-dialogue: the next wait for a key finds none and throws. If
  // RunEvaluation returned instead, the check would fail, so this also shows that the dialogue was
  // still waiting for input.
  void RunUntilScriptEnds() { EXPECT_THROW(RunEvaluation(state, platform), KeyScriptExhausted); }
};

TEST(EvaluationRoad, ReadingOffDiagramKeyIsTheFirstKeyOfTheRealLine) {
  // Enter chooses the material and brings up the diagram. The 7 then closes it and must also
  // arrive in the entry, or the line would read .876.
  RoadRun run("Enter snap reading \"7.876\" snap typed Enter snap imag");
  run.RunUntilScriptEnds();
  const Screen& reading = run.Snap("reading");
  ASSERT_EQ(reading.mode, DisplayMode::Graphics);
  EXPECT_GT(CountColour(reading, 480, 466, 599, 473, 10), 20) << "\"Stiskni klávesu\" ending at x = 600";
  EXPECT_EQ(CountColour(reading, 600, 440, 639, 479, 10), 0);
  EXPECT_EQ(CountColour(reading, 0, 440, 479, 479, 10), 0);
  EXPECT_GT(CountColour(reading, 71, 71, 638, 420, 12), 0) << "the measured points";

  const Screen& typed = run.Snap("typed");
  EXPECT_EQ(typed.mode, DisplayMode::Text);
  EXPECT_EQ(WindowRow(typed, 6), kRealPrompt + " 7.876") << "the key that closed the diagram is the first typed";
  EXPECT_TRUE(typed.cursorVisible());
  const Screen& imag = run.Snap("imag");
  EXPECT_EQ(WindowRow(imag, 6), kRealPrompt + " 7.876");
  EXPECT_EQ(WindowRow(imag, 7), kImagPrompt);
  EXPECT_EQ(imag.cursorRow, 6);
  // Columns count from 0 here: the window's text starts at 11, then come 33 characters of prompt
  // and one blank, which makes 45. In the same way cursorRow 6 is screen row 7.
  EXPECT_EQ(imag.cursorColumn, 11 + 34);
  EXPECT_EQ(ScreenText(imag, 10, 5, 1), "╔");
  EXPECT_EQ(ScreenText(imag, 70, 10, 1), "╝");
  EXPECT_EQ(ScreenText(imag, 1, 1, 1), "╔") << "over the title screen";
  EXPECT_TRUE(run.state.GraphicsAvailable);
}

TEST(EvaluationRoad, BoundsAreShownRoundedButTestedExactly) {
  std::vector<Material> materials = test::NumberedMaterials(1);
  // 2.1004 is shown as 2.100. The typed 2.100 lies below the true bound and is refused, while
  // 2.1004 equals it and is taken, so the bound itself is allowed.
  materials[0].points[RowsPerMaterial].epsReal = 2.1004;
  RoadRun run("Enter \"2.100\" Enter snap refused \"2.1004\" Enter snap accepted", GraphicsAdapter::Vga, materials);
  // With the flag already false neither the diagram nor the box about the missing VGA comes up, so
  // the key after Enter goes straight into the entry.
  run.state.GraphicsAvailable = false;
  run.RunUntilScriptEnds();
  EXPECT_EQ(WindowRow(run.Snap("refused"), 6), "Vlož ε' pro (ot)=1 <2.100,10.000> :");
  EXPECT_EQ(WindowRow(run.Snap("accepted"), 6), "Vlož ε' pro (ot)=1 <2.100,10.000> : 2.1004");
  EXPECT_EQ(WindowRow(run.Snap("accepted"), 7), kImagPrompt);
}

TEST(EvaluationRoad, RefusedEntriesAreAskedAgainWithoutComment) {
  // Each prompt gets refused entries, then a good one. For eps' a comma, a trailing blank and 11,
  // above 10, fail; for eps'' letters and 2.5, above 2.029; for TAU both zeros and 1e39, which is
  // too large to parse.
  RoadRun run(
      "Enter \"2,5\" Enter \"7.876 \" Enter \"11\" Enter snap real \" 7.876\" Enter "
      "\"abc\" Enter \"2.5\" Enter snap imag \".5\" Enter "
      "\"0\" Enter \"1e39\" Enter \"0.0\" Enter snap tau \"2.5e0\" Enter snap key");
  run.state.GraphicsAvailable = false;
  run.RunUntilScriptEnds();
  const Screen& real = run.Snap("real");
  EXPECT_EQ(WindowRow(real, 6), kRealPrompt);
  EXPECT_EQ(real.cursorColumn, 11 + 36) << "the entry starts after the prompt";
  EXPECT_EQ(WindowRow(real, 7), "");
  const Screen& imag = run.Snap("imag");
  EXPECT_EQ(WindowRow(imag, 6), kRealPrompt + "  7.876") << "a leading blank is taken";
  EXPECT_EQ(WindowRow(imag, 7), kImagPrompt);
  const Screen& tau = run.Snap("tau");
  EXPECT_EQ(WindowRow(tau, 7), kImagPrompt + " .5");
  EXPECT_EQ(WindowRow(tau, 8), kTauPrompt);
  const Screen& key = run.Snap("key");
  EXPECT_EQ(WindowRow(key, 8), kTauPrompt + " 2.5e0");
  EXPECT_EQ(ScreenText(key, 52, 10, 17), " Stiskni klávesu ");
  EXPECT_EQ(Attr(key, 52, 10), 0x0A);
  EXPECT_FALSE(key.cursorVisible());
}

TEST(EvaluationRoad, RejectedFitAsksAgainAcceptedFitEndsInTheClosingBox) {
  // The first Enter chooses the material, the second closes the diagram. Space leaves the readings
  // for the comparison, where N leads back to the prompts, x is ignored and a accepts; the last
  // Enter closes the box.
  const std::string keys = "Enter snap reading Enter snap real " + std::string(kGoodReadings) +
                           "snap key Space snap compare \"N\" snap again " + std::string(kGoodReadings) +
                           "Space \"x\" snap compare2 \"a\" snap closing Enter";
  RoadRun run(keys);
  // Set beforehand to show that an earlier acceptance does not answer for this run: N must still
  // bring the readings back.
  run.state.FitAccepted = true;
  RunEvaluation(run.state, run.platform);

  EXPECT_EQ(WindowRow(run.Snap("real"), 6), kRealPrompt) << "Enter on the diagram gives an empty, refused line";
  const Screen& compare = run.Snap("compare");
  ASSERT_EQ(compare.mode, DisplayMode::Graphics);
  EXPECT_EQ(CountColour(compare, 50, 463, 60, 463, 10), 11) << "the legend";
  EXPECT_GT(CountColour(compare, 71, 71, 638, 420, 10), 0) << "the model points";
  EXPECT_GT(CountColour(compare, 71, 71, 638, 420, 12), 0) << "the measured points";

  const Screen& again = run.Snap("again");
  EXPECT_EQ(again.mode, DisplayMode::Text) << "no reading-off diagram after N";
  EXPECT_EQ(WindowRow(again, 6), kRealPrompt) << "the same bounds";
  EXPECT_EQ(WindowRow(again, 7), "");
  EXPECT_EQ(WindowRow(again, 8), "");
  EXPECT_EQ(ScreenRow(again, 24).substr(0, 3), "╚") << "a fresh title screen";
  EXPECT_EQ(ScreenText(again, 2, 15, 3), "▓▓▓");

  // The count covers snapshots, not every diagram shown. With compare2 among them, x must have
  // left the comparison up, as both answers lead to a text screen.
  int graphicsSnaps = 0;
  for (const auto& snap : run.backend.snapshots()) graphicsSnaps += snap.screen.mode == DisplayMode::Graphics;
  EXPECT_EQ(graphicsSnaps, 3) << "reading, compare, compare2";

  const Screen& closing = run.Snap("closing");
  EXPECT_TRUE(run.state.FitAccepted);
  EXPECT_EQ(ScreenText(closing, 10, 5, 1), "╔");
  EXPECT_EQ(Attr(closing, 10, 5), 0x0B);
  EXPECT_EQ(ScreenText(closing, 70, 13, 1), "╝");
  EXPECT_EQ(ScreenText(closing, 14, 6, 53), "Nyní zkompletujte Havriliak-Negamiho funkci za pomocí");
  EXPECT_EQ(ScreenText(closing, 14, 7, 20), "vypočtených hodnot :");
  EXPECT_EQ(ScreenText(closing, 30, 11, 23), "Tím je úloha skončena !");
  EXPECT_EQ(ScreenText(closing, 52, 13, 17), " Stiskni klávesu ");
  EXPECT_EQ(Attr(closing, 35, 8), 0x0E);
  const std::string alpha = ScreenText(closing, 35, 8, 12);
  const std::string beta = ScreenText(closing, 35, 9, 12);
  // The curve was made with alpha 0.2, and 0.200 or 0.210 passes here. For beta only the form with
  // three decimals is checked, not its value.
  EXPECT_TRUE(std::regex_match(alpha, std::regex("alfa = 0\\.2[01]0"))) << alpha;
  EXPECT_TRUE(std::regex_match(beta, std::regex("beta = 0\\.\\d{3}"))) << beta;
  EXPECT_FALSE(closing.cursorVisible());

  for (int row = 1; row <= 25; ++row) EXPECT_EQ(ScreenRow(run.platform.screen(), row), std::string(80, ' '));
  EXPECT_FALSE(run.platform.console.KeyAvailable());
  EXPECT_TRUE(run.backend.scriptUsedUp());
}

struct AdapterCase {
  const char* name;
  GraphicsAdapter adapter;
};
void PrintTo(const AdapterCase& c, std::ostream* os) { *os << c.name; }

class EvaluationWithoutVga : public ::testing::TestWithParam<AdapterCase> {};

TEST_P(EvaluationWithoutVga, ShowsTheBoxThenGoesFromTheReadingsToTheClosingBox) {
  // GraphicsAvailable is not set here: the run itself must find that there is no VGA and clear it.
  // Space after the readings leads straight to the closing box, as there is no comparison to
  // accept or reject.
  RoadRun run("Enter snap novga Enter " + std::string(kGoodReadings) + "snap key Space snap closing Enter",
              GetParam().adapter);
  RunEvaluation(run.state, run.platform);
  EXPECT_FALSE(run.state.GraphicsAvailable);
  const Screen& box = run.Snap("novga");
  EXPECT_EQ(box.mode, DisplayMode::Text);
  EXPECT_EQ(ScreenText(box, 14, 17, 1), "╔");
  EXPECT_EQ(ScreenText(box, 65, 21, 1), "╝");
  EXPECT_EQ(ScreenText(box, 17, 17, 9), " Chyba ! ");
  EXPECT_EQ(Attr(box, 17, 17), 0x0C);
  EXPECT_EQ(ScreenText(box, 19, 19, 43), "Graf je zobrazitelný pouze na kartě VGA !!!");
  EXPECT_EQ(Attr(box, 19, 19), 0x0F);
  EXPECT_EQ(ScreenText(box, 45, 21, 17), " Stiskni klávesu ");
  EXPECT_EQ(Attr(box, 45, 21), 0x0A);
  for (const auto& snap : run.backend.snapshots()) EXPECT_EQ(snap.screen.mode, DisplayMode::Text) << snap.name;
  EXPECT_EQ(WindowRow(run.Snap("key"), 8), kTauPrompt + " 0.001");
  EXPECT_TRUE(std::regex_match(ScreenText(run.Snap("closing"), 35, 8, 12), std::regex("alfa = 0\\.2[01]0")));
  EXPECT_TRUE(run.backend.scriptUsedUp());
}

INSTANTIATE_TEST_SUITE_P(Adapters, EvaluationWithoutVga,
                         ::testing::Values(AdapterCase{"Ega", GraphicsAdapter::Ega},
                                           AdapterCase{"None", GraphicsAdapter::None}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ProblemCase {
  const char* name;
  const char* readings;
  const char* message;
};
void PrintTo(const ProblemCase& c, std::ostream* os) { *os << c.name; }

// Readings that pass the prompts but have no defined result. A box then names the problem, and
// since other readings may still succeed, the dialogue asks again.
class UndefinedReadings : public ::testing::TestWithParam<ProblemCase> {};

TEST_P(UndefinedReadings, AreRefusedWithABoxAndAskedAgain) {
  const ProblemCase& c = GetParam();
  RoadRun run(std::string("Enter ") + c.readings + " snap problem \"9\" snap again");
  run.state.GraphicsAvailable = false;
  run.RunUntilScriptEnds();
  const Screen& problem = run.Snap("problem");
  EXPECT_EQ(ScreenText(problem, 10, 13, 1), "╔");
  EXPECT_EQ(ScreenText(problem, 70, 18, 1), "╝");
  EXPECT_EQ(ScreenText(problem, 13, 13, 9), " Chyba ! ");
  EXPECT_EQ(Attr(problem, 13, 13), 0x0C);
  // Cutting the row to the message's length drops the blanks after it. size() counts bytes, as
  // substr does, so letters of more than one byte do no harm.
  EXPECT_EQ(ScreenText(problem, 13, 15, 57).substr(0, std::string(c.message).size()), c.message);
  EXPECT_EQ(ScreenText(problem, 52, 18, 17), " Stiskni klávesu ");
  EXPECT_EQ(Attr(problem, 52, 18), 0x0A);
  EXPECT_FALSE(problem.cursorVisible());
  const Screen& again = run.Snap("again");
  EXPECT_EQ(WindowRow(again, 6), kRealPrompt) << "the key that closed the box is not typed into the entry";
  EXPECT_EQ(ScreenText(again, 13, 15, 3), "▓▓▓") << "the box is gone";
  EXPECT_TRUE(again.cursorVisible());
}

// 3 is the lower bound, so the prompt takes it, yet it equals eps' at the highest frequency. The
// TAU prompt refuses zero but lets -0.001 through to the computation.
INSTANTIATE_TEST_SUITE_P(Readings, UndefinedReadings,
                         ::testing::Values(ProblemCase{"EpsAtEpsInfinity", "\"3\" Enter \"1\" Enter \"0.001\" Enter",
                                                       "ε' se nesmí rovnat ε' při nejvyšší frekvenci !"},
                                           ProblemCase{"NegativeTau",
                                                       "\"7.876\" Enter \"1.931\" Enter \"-0.001\" Enter",
                                                       "Hodnota TAU nesmí být záporná !"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct MaterialProblemCase {
  const char* name;
  void (*change)(MaterialPoints& rows);
  // Joined to the script as a C string, so it must end in a null character; kGoodReadings.data()
  // does, as it views a whole literal.
  const char* readings;
  const char* message;
};
void PrintTo(const MaterialProblemCase& c, std::ostream* os) { *os << c.name; }

class MaterialWithoutDefinedResult : public ::testing::TestWithParam<MaterialProblemCase> {};

TEST_P(MaterialWithoutDefinedResult, EndsTheEvaluation) {
  const MaterialProblemCase& c = GetParam();
  std::vector<Material> materials = test::NumberedMaterials(1);
  c.change(materials[0].points);
  RoadRun run(std::string("Enter ") + c.readings + " snap problem Enter", GraphicsAdapter::Vga, materials);
  run.state.GraphicsAvailable = false;
  // RunEvaluation returns here instead of asking again, because the trouble lies in the material
  // and no other readings would help.
  RunEvaluation(run.state, run.platform);
  const Screen& problem = run.Snap("problem");
  EXPECT_EQ(ScreenText(problem, 13, 15, 57).substr(0, std::string(c.message).size()), c.message);
  EXPECT_EQ(ScreenText(problem, 13, 16, 32), "Tento materiál nelze vyhodnotit.");
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(ScreenRow(run.platform.screen(), row), std::string(80, ' '));
  EXPECT_TRUE(run.backend.scriptUsedUp());
}

// The last two materials admit a single value in one of the prompts, the one
// the computation cannot take: asking again would never end.
INSTANTIATE_TEST_SUITE_P(
    Materials, MaterialWithoutDefinedResult,
    ::testing::Values(MaterialProblemCase{"EpsRisingWithFrequency",
                                          [](MaterialPoints& rows) {
                                            // 10 becomes 3 and 3 becomes 10. The range in the
                                            // prompt stays 3 to 10, so the good readings pass and
                                            // the problem shows only in the computation.
                                            for (MeasurementPoint& row : rows) row.epsReal = 13.0 - row.epsReal;
                                          },
                                          kGoodReadings.data(),
                                          "ε' při nejnižší frekvenci není větší než při nejvyšší !"},
                      MaterialProblemCase{"NoLossAnywhere",
                                          [](MaterialPoints& rows) {
                                            for (MeasurementPoint& row : rows) row.epsImag = 0.0;
                                          },
                                          "\"7.876\" Enter \"0\" Enter \"0.001\" Enter", "ε\" se nesmí rovnat nule !"},
                      MaterialProblemCase{"OneEpsForAllRows",
                                          [](MaterialPoints& rows) {
                                            // The typed 5 also equals eps' at the highest
                                            // frequency, so two messages would fit: the one from
                                            // UndefinedReadings and the one expected here.
                                            for (MeasurementPoint& row : rows) row.epsReal = 5.0;
                                          },
                                          // The material's own problem is named first.
                                          "\"5\" Enter \"1.931\" Enter \"0.001\" Enter",
                                          "ε' při nejnižší frekvenci není větší než při nejvyšší !"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EvaluationRoad, IsTheSecondMenuItem) {
  // Down and Enter open the evaluation from the menu, the first Esc goes back to the menu and the
  // second ends the program with 0. RunProgram does its own start-up, so HeadlessRun without
  // RoadRun's set-up is enough.
  HeadlessRun run("Down Enter snap list Esc snap menu Esc");
  test::WriteDataFile(run.state.store.DataFile, test::NumberedMaterials(2));
  EXPECT_EQ(RunProgram(run.state, run.platform), 0);
  EXPECT_EQ(ScreenText(run.Snap("list"), 13, 8, 11), "Material 02");
  EXPECT_EQ(ScreenText(run.Snap("menu"), 33, 11, 15), "Provedení úlohy");
}

}  // namespace
}  // namespace kvt
