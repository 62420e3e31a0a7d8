// The answer to the comparison diagram's question "O.K. ? [A/N]".
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "diagram/diagram_fixture.h"
#include "evaluation/evaluation_diagrams.h"
#include "relaxation/hn_model.h"
#include "support/headless_run.h"

namespace kvt {
namespace {

using test::HeadlessRun;

// One row of the table: `keys` is a script in the headless key language, `accepted` is the answer
// wanted from it, and `keysLeft` tells whether input should remain once the question has returned.
struct AnswerCase {
  const char* name;
  const char* keys;
  bool accepted;
  bool keysLeft;
};
void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class FitAnswer : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(FitAnswer, OnlyAOrNAnswers) {
  const AnswerCase& c = GetParam();
  HeadlessRun run(c.keys);
  EXPECT_EQ(AwaitFitAnswer(run.platform.console), c.accepted);
  // A remaining key can sit in two places, still unplayed in the script or already delivered to
  // the console, so both are asked.
  EXPECT_EQ(!run.backend.scriptUsedUp() || run.platform.console.KeyAvailable(), c.keysLeft);
}

// Braced keys stand for typing ahead. In TypedAheadIsDiscarded the "a" and F7 would both mean yes,
// yet the wanted result is no, which can come only from the later "N". FirstAnswerCounts is the
// one case with input left: "N" ends the question and "A" stays behind.
INSTANTIATE_TEST_SUITE_P(
    Keys, FitAnswer,
    ::testing::Values(AnswerCase{"UpperA", "\"A\"", true, false}, AnswerCase{"LowerA", "\"a\"", true, false},
                      AnswerCase{"UpperN", "\"N\"", false, false}, AnswerCase{"LowerN", "\"n\"", false, false},
                      AnswerCase{"OthersIgnored", "Esc Enter Up Down \"x\" Space \"n\"", false, false},
                      AnswerCase{"F7IsA", "F7", true, false},
                      AnswerCase{"FirstAnswerCounts", "\"N\" \"A\"", false, true},
                      AnswerCase{"TypedAheadIsDiscarded", "{ \"a\" F7 } \"N\"", false, false},
                      AnswerCase{"TypedAheadNoAnswer", "{ \"n\" } Esc \"A\"", true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The comparison diagram asks its question over the drawn overlay and keeps the answer.
TEST(ShowComparisonDiagram, AsksOverTheOverlayAndSetsFitAccepted) {
  for (const auto& [keys, accepted] :
       {std::pair{"snap question \"n\"", false}, std::pair{"snap question \"a\"", true}}) {
    HeadlessRun run(keys);
    run.state.store.MaterialNames[1] = "PVC";
    run.state.store.CurrentPoints = test::FixtureRows();
    run.state.LastHnParameters = {0.25, 0.5};
    // The curve uses the same 0.25 and 0.5 as LastHnParameters, so the state is consistent, as
    // after a finished fit.
    run.state.LastModelCurve = ComputeModelCurve(run.state.store.CurrentPoints, test::kFixtureEpsStatic,
                                                 test::kFixtureEpsInfinity, test::kFixtureTau, 0.25, 0.5);
    // Starting from the opposite of the wanted value makes the test fail if the diagram leaves the
    // field untouched.
    run.state.FitAccepted = !accepted;
    ShowComparisonDiagram(run.state, run.platform, 1);
    EXPECT_EQ(run.state.FitAccepted, accepted) << keys;
    const Screen& question = run.Snap("question");
    EXPECT_EQ(question.mode, DisplayMode::Graphics);
    int green = 0;
    for (std::uint8_t p : question.pixels) green += p == 10;
    EXPECT_GT(green, 0) << "the model points and the question are shown";
  }
}

}  // namespace
}  // namespace kvt
