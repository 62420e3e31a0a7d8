/*
 * Runs the text-mode helpers on a headless console fed from a key script and checks what they
 * leave behind. The drawing tests read cells back with ScreenText, ScreenRow and Attr, whose
 * columns and rows count from 1. An attribute byte holds the background in its high half and the
 * foreground in its low half, so 0x5E is colour 14 on colour 5.
 */
#include "toolkit/toolkit.h"

#include <gtest/gtest.h>

#include <ostream>

#include "support/headless_run.h"

namespace kvt {
namespace {

using test::Attr;
using test::HeadlessRun;
using test::ScreenRow;
using test::ScreenText;

TEST(DrawFrame, SmallestFramesHaveCornersOnly) {
  HeadlessRun run("");
  DrawFrame(run.platform.console, 5, 3, 6, 4, kCyan);
  DrawFrame(run.platform.console, 10, 3, 14, 4, kRed);
  const Screen& screen = run.platform.screen();
  // Reading starts one column left of the frame, so the blanks on both sides prove that nothing
  // spills over.
  EXPECT_EQ(ScreenText(screen, 4, 3, 4), " ╔╗ ");
  EXPECT_EQ(ScreenText(screen, 4, 4, 4), " ╚╝ ");
  EXPECT_EQ(ScreenText(screen, 10, 3, 5), "╔═══╗");
  EXPECT_EQ(ScreenText(screen, 10, 4, 5), "╚═══╝");
  EXPECT_EQ(ScreenRow(screen, 5), std::string(80, ' '));
  EXPECT_EQ(Attr(screen, 6, 4), 0x03);
  EXPECT_EQ(Attr(screen, 12, 3), 0x04);
  EXPECT_EQ(run.platform.console.TextAttribute() & 0x0F, kRed) << "the frame colour stays set";
}

TEST(DrawFrame, ErasesItsInterior) {
  HeadlessRun run("");
  run.platform.console.WriteText("xxxxxxxxxx");
  run.platform.console.SetTextBackground(kBlue);
  run.platform.console.MoveCursor(1, 1);
  DrawFrame(run.platform.console, 1, 1, 6, 3, kCyan);  // row 1 top edge, row 2 interior
  DrawFrame(run.platform.console, 1, 1, 6, 3, kCyan);
  EXPECT_EQ(ScreenText(run.platform.screen(), 1, 2, 7), "║    ║ ");
  // 0x13 is the cyan frame colour on the blue background set beforehand, which the erased interior
  // takes on.
  EXPECT_EQ(Attr(run.platform.screen(), 3, 2), 0x13);
}

TEST(HighlightBar, ChangesOnlyAttributesOfTheCellsRightOfItsOrigin) {
  HeadlessRun run("");
  run.platform.console.WriteText("abcdef");
  // The origin lies one cell left of and above the bar: (1, 0) with width 3 colours columns 2 to 4
  // of row 1.
  HighlightBar(run.platform.console, 1, 0, 3);
  const Screen& screen = run.platform.screen();
  EXPECT_EQ(ScreenText(screen, 1, 1, 6), "abcdef");
  EXPECT_EQ(Attr(screen, 1, 1), 0x07);
  EXPECT_EQ(Attr(screen, 2, 1), 0x5E);
  EXPECT_EQ(Attr(screen, 4, 1), 0x5E);
  EXPECT_EQ(Attr(screen, 5, 1), 0x07);
  UnhighlightBar(run.platform.console, 1, 0, 3);
  EXPECT_EQ(Attr(screen, 3, 1), 0x0F) << "removing the bar writes white on black";
  // A bar of width 0 must leave even the first cell right of its origin alone.
  HighlightBar(run.platform.console, 10, 0, 0);
  EXPECT_EQ(Attr(screen, 11, 1), 0x07);
}

struct BarMenuCase {
  const char* name;
  const char* keys;
  int barOn;  // the item the bar ends on
  bool escape;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in failure
// messages.
void PrintTo(const BarMenuCase& c, std::ostream* os) { *os << c.name; }

class BarMenuTest : public ::testing::TestWithParam<BarMenuCase> {};

TEST_P(BarMenuTest, MovesTheBarAndReturnsTheItem) {
  const BarMenuCase& c = GetParam();
  HeadlessRun run(c.keys);
  // The bar is put on item 1 before the menu starts. With this origin, item N sits on row 2 + N.
  HighlightBar(run.platform.console, 4, 2, 10);
  const std::optional<int> chosen = BarMenu(run.platform.console, 4, 2, 10, 4);
  EXPECT_EQ(chosen, c.escape ? std::nullopt : std::optional<int>(c.barOn));
  const Screen& screen = run.platform.screen();
  for (int item = 1; item <= 4; ++item) {
    // Comparing two truth values also checks that the other three items are unlit. After Esc the
    // bar still stands where it was.
    EXPECT_EQ(Attr(screen, 6, 2 + item) == 0x5E, item == c.barOn) << "item " << item;
  }
  EXPECT_FALSE(screen.cursorVisible());
}

// The bar starts on item 1 of 4. "PgDn Down" goes to 4 and wraps to 1; "PgDn PgUp Down" goes 4, 1,
// 2.
INSTANTIATE_TEST_SUITE_P(
    Keys, BarMenuTest,
    ::testing::Values(BarMenuCase{"Enter", "Enter", 1, false}, BarMenuCase{"Down", "Down Down Enter", 3, false},
                      BarMenuCase{"UpWrapsToTheLast", "Up Enter", 4, false},
                      BarMenuCase{"DownWrapsToTheFirst", "PgDn Down Enter", 1, false},
                      BarMenuCase{"PgDnPgUp", "PgDn PgUp Down Enter", 2, false},
                      BarMenuCase{"OtherKeysIgnored", "Home End \"a7 \" Tab F1 Left Enter", 1, false},
                      BarMenuCase{"EscReturnsNothing", "Down Down Esc", 3, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WaitForKey, DiscardsKeysTypedAheadAndLeavesTheNextOneUnread) {
  // The keys in braces are already waiting when WaitForKey starts and get dropped; "c" ends the
  // wait and is still there for GetKey.
  HeadlessRun run("{ \"ab\" F7 } \"c\" \"d\"");
  WaitForKey(run.platform.console);
  EXPECT_EQ(run.platform.console.GetKey(), 'c');
  EXPECT_EQ(run.platform.console.GetKey(), 'd');
}

TEST(Cursor, HideAndShowSetTheShape) {
  HeadlessRun run("");
  HideCursor(run.platform.console);
  EXPECT_FALSE(run.platform.screen().cursorVisible());
  ShowCursor(run.platform.console);
  EXPECT_EQ(run.platform.screen().cursorFirstLine, 6);
  EXPECT_EQ(run.platform.screen().cursorLastLine, 7);
}

}  // namespace
}  // namespace kvt
