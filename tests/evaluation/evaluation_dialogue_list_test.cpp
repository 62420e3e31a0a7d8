// The evaluation from its start to the chosen material: the file checks and
// the scrolling list.
#include <gtest/gtest.h>

#include <string>

#include "evaluation/evaluation_dialogue.h"
#include "evaluation/evaluation_dialogue_fixture.h"
#include "support/headless_run.h"

namespace kvt {
namespace {

using test::Attr;
using test::HeadlessRun;
using test::Repeat;
using test::ScreenRow;
using test::ScreenText;

// BarLine recognises the bar by this attribute alone.
constexpr int kBar = 0x5E;

// The name shown on list line `line` (1..11), blank-padded to 22 columns.
std::string ListLine(const Screen& screen, int line) { return ScreenText(screen, 13, 6 + line, 22); }

// "Material 01" has 11 characters, so 11 blanks fill the 22 columns that ListLine returns. This
// holds for numbers up to 99.
std::string Named(int i) {
  char name[32];
  std::snprintf(name, sizeof name, "Material %02d", i);
  return std::string(name) + std::string(22 - 11, ' ');
}

// The list line the bar is on, or 0.
int BarLine(const Screen& screen) {
  // Stays 0 if no line is coloured over its full width, so a bar drawn only in part is not taken
  // for one.
  int found = 0;
  for (int line = 1; line <= 11; ++line) {
    bool all = true;
    for (int column = 12; column <= 33; ++column) all = all && Attr(screen, column, 6 + line) == kBar;
    if (all) {
      // A second bar is reported as a failure, but the search goes on and returns the lower line.
      EXPECT_EQ(found, 0) << "one bar only";
      found = line;
    }
    // The cells directly beside the bar must not have its colour, which fixes its width at columns
    // 12 to 33.
    EXPECT_NE(Attr(screen, 11, 6 + line), kBar);
    EXPECT_NE(Attr(screen, 34, 6 + line), kBar);
  }
  return found;
}

void ExpectPage(const Screen& screen, int first, const char* where) {
  for (int line = 1; line <= 10; ++line) EXPECT_EQ(ListLine(screen, line), Named(first + line - 1)) << where;
  EXPECT_EQ(ListLine(screen, 11), std::string(22, ' ')) << where << ": the last line stays empty";
}

// The base class is built first, so the store's path exists when the data file is written to it,
// and the file is in place before the evaluation starts.
struct ListRun : HeadlessRun {
  ListRun(int materials, std::string_view keys) : HeadlessRun(keys) {
    test::WriteDataFile(state.store.DataFile, test::NumberedMaterials(materials));
  }
};

// With three names the ends of the list are also the ends of the window, so Up on the first and
// Down on the last must leave the bar where it is.
TEST(EvaluationList, ThreeMaterialsNeitherScrollNorWrap) {
  ListRun run(3, "snap start Up snap up Down Down Down snap down Up Esc");
  RunEvaluation(run.state, run.platform);
  EXPECT_TRUE(run.state.EscapePressed);
  EXPECT_EQ(run.state.store.MaterialCount, 3);
  const Screen& start = run.Snap("start");
  EXPECT_EQ(ScreenText(start, 10, 5, 26), "╔═ Hodnocený materiál ═══╗");
  EXPECT_EQ(Attr(start, 13, 5), 0x0B);
  EXPECT_EQ(ScreenText(start, 10, 18, 26), "╚════════════════════════╝");
  for (int line = 1; line <= 3; ++line) EXPECT_EQ(ListLine(start, line), Named(line));
  EXPECT_EQ(ListLine(start, 4), std::string(22, ' '));
  EXPECT_EQ(Attr(start, 14, 8), 0x0F) << "names in white";
  EXPECT_EQ(BarLine(start), 1);
  EXPECT_FALSE(start.cursorVisible());
  EXPECT_EQ(BarLine(run.Snap("up")), 1) << "Up on the first material does nothing";
  EXPECT_EQ(BarLine(run.Snap("down")), 3) << "Down on the last material does nothing";
  EXPECT_EQ(ListLine(run.Snap("down"), 1), Named(1));
  EXPECT_EQ(BarLine(run.platform.screen()), 2) << "Esc leaves the screen as it is";
  EXPECT_TRUE(run.backend.scriptUsedUp());
}

// Follows the bar and the top name separately: the bar moves within ten lines, and the names move
// only when it is pushed past the first or the tenth.
TEST(EvaluationList, FifteenMaterialsScrollOneNameAtATime) {
  const std::string keys = "snap start " + Repeat("Down", 9) + "snap line10 Down snap scrolled " + Repeat("Up", 9) +
                           "snap line1 Up snap back Up snap first PgDn End Home snap ignored " + Repeat("Down", 14) +
                           "snap last Down snap beyond Esc";
  ListRun run(15, keys);
  RunEvaluation(run.state, run.platform);

  ExpectPage(run.Snap("start"), 1, "start");
  EXPECT_EQ(BarLine(run.Snap("start")), 1);
  ExpectPage(run.Snap("line10"), 1, "line10");
  EXPECT_EQ(BarLine(run.Snap("line10")), 10);
  ExpectPage(run.Snap("scrolled"), 2, "scrolled");
  EXPECT_EQ(BarLine(run.Snap("scrolled")), 10) << "the bar stays on its line while the names move";
  ExpectPage(run.Snap("line1"), 2, "line1");
  EXPECT_EQ(BarLine(run.Snap("line1")), 1);
  ExpectPage(run.Snap("back"), 1, "back");
  EXPECT_EQ(BarLine(run.Snap("back")), 1);
  ExpectPage(run.Snap("first"), 1, "first");
  ExpectPage(run.Snap("ignored"), 1, "ignored");
  EXPECT_EQ(BarLine(run.Snap("ignored")), 1) << "PgDn, End and Home do nothing";
  ExpectPage(run.Snap("last"), 6, "last");
  EXPECT_EQ(BarLine(run.Snap("last")), 10);
  ExpectPage(run.Snap("beyond"), 6, "beyond");
  EXPECT_EQ(BarLine(run.Snap("beyond")), 10);
}

// Eleven Downs and one Up choose material 11, which is beyond the first page, so the choice has to
// include the scrolled distance and not just the bar's line.
TEST(EvaluationList, EnterLoadsTheChosenMaterial) {
  // The run stops at the reading-off diagram, where the script ends.
  ListRun run(15, Repeat("Down", 11) + "Up Enter snap reading");
  // The diagram waits for a key that the script no longer has, which ends the run with this
  // exception.
  EXPECT_THROW(RunEvaluation(run.state, run.platform), KeyScriptExhausted);
  EXPECT_FALSE(run.state.EscapePressed);
  // The vector counts from 0, so index 10 is material 11.
  const auto expected = test::NumberedMaterials(15)[10].points;
  // Neighbouring materials differ by 0.001 in this value, so the tolerance still tells material 11
  // from 10 and 12.
  EXPECT_NEAR(run.state.store.CurrentPoints[2].epsReal, expected[2].epsReal, 1e-7) << "material 11";
  EXPECT_EQ(run.Snap("reading").mode, DisplayMode::Graphics);
}

// Uses HeadlessRun directly, as ListRun would write a data file.
TEST(EvaluationList, MissingDataFile) {
  HeadlessRun run("snap box \"x\"");
  RunEvaluation(run.state, run.platform);
  const Screen& box = run.Snap("box");
  EXPECT_EQ(ScreenText(box, 10, 6, 12), "╔══ Chyba ! ");
  EXPECT_EQ(ScreenText(box, 70, 6, 1), "╗");
  EXPECT_EQ(ScreenText(box, 13, 6, 9), " Chyba ! ");
  EXPECT_EQ(Attr(box, 14, 6), 0x0C);
  EXPECT_EQ(ScreenText(box, 14, 8, 53), "V aktuálním adresáři nebyl nalezen soubor KVT.DAT !!!");
  EXPECT_EQ(Attr(box, 14, 8), 0x0F);
  EXPECT_EQ(ScreenText(box, 50, 10, 17), " Stiskni klávesu ");
  EXPECT_EQ(Attr(box, 50, 10), 0x0A);
  EXPECT_EQ(ScreenText(box, 10, 10, 1), "╚");
  EXPECT_EQ(ScreenText(box, 2, 2, 1), "▓") << "over the title screen";
  // Checked on the final screen: the evaluation leaves it blank when it returns.
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(ScreenRow(run.platform.screen(), row), std::string(80, ' '));
  EXPECT_TRUE(run.platform.console.KeyAvailable()) << "the key that closed the box stays unread";
}

// A file that exists but holds no material is a different case from a missing one: the message
// appears inside the list window, under its usual title, and any key ends the evaluation.
TEST(EvaluationList, EmptyDataFile) {
  HeadlessRun run("snap box Enter");
  test::WriteDataFile(run.state.store.DataFile, {});
  RunEvaluation(run.state, run.platform);
  const Screen& box = run.Snap("box");
  EXPECT_EQ(run.state.store.MaterialCount, 0);
  EXPECT_EQ(ScreenText(box, 13, 7, 20), "žádný není zadán !!!");
  EXPECT_EQ(Attr(box, 13, 7), 0x0F);
  EXPECT_EQ(ScreenText(box, 17, 18, 17), " Stiskni klávesu ");
  EXPECT_EQ(Attr(box, 17, 18), 0x0A);
  EXPECT_EQ(ScreenText(box, 12, 5, 20), " Hodnocený materiál ");
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(ScreenRow(run.platform.screen(), row), std::string(80, ' '));
}

}  // namespace
}  // namespace kvt
