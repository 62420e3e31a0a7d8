/*
 * Tests the main loop at two levels. The first tests call RunProgram in-process with a scripted
 * key sequence and inspect screen cells, either from a named snapshot taken mid-script or from the
 * final screen. The KvtProcess tests start the executable in a folder of its own and check exit
 * codes, output and snapshot files. Both levels use the same script words, where `snap name`
 * records the screen at that point.
 */
#include "app/main_loop.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>

#include "support/headless_run.h"
#include "support/kvt_process.h"

namespace kvt {
namespace {

using test::Attr;
using test::HeadlessRun;
using test::ScreenRow;
using test::ScreenText;

TEST(TitleScreenAndMenu, CellsAndColoursWhereTheLayoutFixesThem) {
  HeadlessRun run("snap menu Esc");
  EXPECT_EQ(RunProgram(run.state, run.platform), 0);
  const Screen& s = run.Snap("menu");

  EXPECT_EQ(ScreenText(s, 1, 1, 25), "╔═══════════════════════ ");
  EXPECT_EQ(ScreenText(s, 54, 1, 27), " ═════════════════════════╗");
  // Yellow covers the line up to column 24 and resumes at 54; the title's red field, with its
  // blank on either side, fills 25 to 53.
  for (int column : {1, 24, 54, 80}) EXPECT_EQ(Attr(s, column, 1), 0x0E) << column;
  for (int column : {25, 26, 53}) EXPECT_EQ(Attr(s, column, 1), 0x0C) << column;
  // First, middle and last of the shaded rows, which run from 2 to 23.
  for (int row : {2, 12, 23}) {
    EXPECT_EQ(ScreenText(s, 1, row, 2), "║▓");
    EXPECT_EQ(ScreenText(s, 79, row, 2), "▓║");
    EXPECT_EQ(Attr(s, 1, row), 0x0E);
    EXPECT_EQ(Attr(s, 2, row), 0x01);
    EXPECT_EQ(Attr(s, 80, row), 0x0E);
  }
  EXPECT_EQ(ScreenText(s, 1, 24, 9), "╚═══════ ");
  EXPECT_EQ(ScreenText(s, 71, 24, 10), " ════════╝");
  // The credit's green field spans columns 9 to 70: a blank and 61 characters, with the closing
  // blank at 71 already yellow.
  for (int column : {9, 40, 70}) EXPECT_EQ(Attr(s, column, 24), 0x02) << column;
  EXPECT_EQ(Attr(s, 71, 24), 0x0E);
  EXPECT_EQ(ScreenRow(s, 25), std::string(80, ' ')) << "row 25 is not touched";

  EXPECT_EQ(ScreenText(s, 20, 8, 41), "╔═══════════════════════════════════════╗");
  EXPECT_EQ(ScreenText(s, 20, 15, 41), "╚═══════════════════════════════════════╝");
  EXPECT_EQ(ScreenText(s, 29, 10, 23), "Teoretický rozbor úlohy");
  EXPECT_EQ(ScreenText(s, 33, 11, 15), "Provedení úlohy");
  EXPECT_EQ(ScreenText(s, 29, 12, 23), "Zadání nových materiálů");
  EXPECT_EQ(ScreenText(s, 32, 13, 17), "Ukončení programu");
  EXPECT_EQ(Attr(s, 20, 8), 0x03);
  EXPECT_EQ(Attr(s, 24, 10), 0x03) << "left of the bar: the box's erased interior";
  // The bar covers columns 25 to 55, so the cells on either side are checked for an overrun.
  EXPECT_EQ(Attr(s, 25, 10), 0x5E);
  EXPECT_EQ(Attr(s, 55, 10), 0x5E);
  EXPECT_EQ(Attr(s, 56, 10), 0x03);
  // The second item shows the plain text attribute, as only the first line is highlighted at the
  // start.
  EXPECT_EQ(Attr(s, 33, 11), 0x0F);
  EXPECT_FALSE(s.cursorVisible());
}

struct ExitCase {
  const char* name;
  const char* keys;
};
// Lets GoogleTest print the case's name in messages instead of the raw bytes of the struct.
void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }

// Each case is a key script that must end the program normally, and all of them must leave the
// same screen.
class WaysOut : public ::testing::TestWithParam<ExitCase> {};

TEST_P(WaysOut, LeaveAClearedLightGreyScreenWithTheCursorHome) {
  HeadlessRun run(GetParam().keys);
  EXPECT_EQ(RunProgram(run.state, run.platform), 0);
  // Leftover keys would mean the program ended earlier than the script intended.
  EXPECT_TRUE(run.backend.scriptUsedUp());
  const Screen& s = run.platform.screen();
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(ScreenRow(s, row), std::string(80, ' '));
  EXPECT_EQ(Attr(s, 1, 1), 0x07);
  EXPECT_EQ(Attr(s, 80, 25), 0x07);
  // The cursor fields count from 0, unlike the 1-based columns and rows given to Attr.
  EXPECT_EQ(s.cursorColumn, 0);
  EXPECT_EQ(s.cursorRow, 0);
  EXPECT_TRUE(s.cursorVisible());
}

// UpToTheFourthItem relies on the bar wrapping: Up on item 1 lands on the last item, which Enter
// then chooses.
INSTANTIATE_TEST_SUITE_P(Keys, WaysOut,
                         ::testing::Values(ExitCase{"FourthItem", "Down Down Down Enter"},
                                           ExitCase{"UpToTheFourthItem", "Up Enter"},
                                           ExitCase{"EscOnTheFirstItem", "Esc"},
                                           ExitCase{"EscOnAnotherItem", "Down Down Esc"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MainLoop, EveryActionReturnsToTheTitleScreenAndMenu) {
  // Esc inside an action returns to the title screen and menu, not out of the
  // program; the evaluation finds no data file here: its box takes a key.
  HeadlessRun run("Enter Esc snap afterTheory Down Enter \"x\" snap afterEvaluation Esc");
  // Enter opens the theory pages and Esc leaves them; Down Enter opens the evaluation, whose box
  // takes the x. The last Esc acts on the menu and ends the run with 0.
  EXPECT_EQ(RunProgram(run.state, run.platform), 0);
  for (const char* snap : {"afterTheory", "afterEvaluation"}) {
    const Screen& s = run.Snap(snap);
    EXPECT_EQ(ScreenText(s, 29, 10, 23), "Teoretický rozbor úlohy") << snap;
    EXPECT_EQ(Attr(s, 25, 10), 0x5E) << "the bar starts on the first item again";
  }
}

// The menu is still waiting after Down, so running out of keys must surface as an exception rather
// than hang or count as Esc.
TEST(MainLoop, AScriptUsedUpWhileWaitingEndsTheRun) {
  HeadlessRun run("Down");
  EXPECT_THROW(RunProgram(run.state, run.platform), KeyScriptExhausted);
}

// The program itself, as a user scripts it.
class KvtProcess : public ::testing::Test {
 protected:
  // The script is written on every call, even for option-only runs, where it's simply empty.
  int Run(const std::string& arguments, const std::string& script = "") {
    kvt.Write("keys.txt", script);
    return kvt.Run(arguments).exitCode;
  }
  std::string Read(const std::string& name) { return kvt.Read(name); }
  test::KvtInFolder kvt;
};

TEST_F(KvtProcess, HeadlessRunWritesSnapshotsAndExitsWithZero) {
  EXPECT_EQ(Run("--headless --keys keys.txt --snap-dir out", "snap menu Down Down Down Enter"), 0);
  const std::string text = Read("out/menu.txt");
  std::istringstream lines(text);
  std::string line;
  std::vector<std::string> rows;
  while (std::getline(lines, line)) rows.push_back(line);
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_NE(rows[9].find("Teoretický rozbor úlohy"), std::string::npos);
  EXPECT_NE(rows[12].find("Ukončení programu"), std::string::npos);
  const std::string attributes = Read("out/menu.attr");
  // Each of the 25 rows holds two hex digits for each of 80 cells plus a line end, 161 characters.
  ASSERT_EQ(attributes.size(), 25u * 161u);
  // Row 10 starts at 9 * 161 and column 25 is 24 cells in; four digits cover the first two cells
  // of the bar.
  EXPECT_EQ(attributes.substr(9 * 161 + 24 * 2, 4), "5E5E");
}

TEST_F(KvtProcess, ExitCodesTellWhatHappened) {
  // Code 3 is the process-level counterpart of KeyScriptExhausted, kept distinct from 2 for a bad
  // script or option.
  EXPECT_EQ(Run("--headless --keys keys.txt", "Down"), 3) << "script used up while waiting";
  EXPECT_EQ(Run("--headless --keys keys.txt", "Down Sideways"), 2) << "unknown token";
  EXPECT_NE(Read("err.txt").find("line 1: unknown token \"Sideways\""), std::string::npos) << Read("err.txt");
  EXPECT_EQ(Run("--no-such-option"), 2);
  EXPECT_EQ(Run("--version"), 0);
  EXPECT_NE(Read("out.txt").find("kvt "), std::string::npos);
  EXPECT_EQ(Run("--help"), 0);
  EXPECT_NE(Read("out.txt").find("--headless"), std::string::npos);
}

}  // namespace
}  // namespace kvt
