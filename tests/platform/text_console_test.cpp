/*
 * Drives a TextConsole without a real display and checks the cells, the cursor and the values it
 * returns. Most tests give HeadlessRun a key script, call the console and then read the resulting
 * Screen with ScreenText and Attr. Those helpers take 1-based positions on the whole screen, while
 * the console's cursor counts from the corner of the current text window. Keys come from the
 * script in order, so a test must read them in the order it lists them.
 */
#include "platform/text_console.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "support/headless_run.h"

namespace kvt {
namespace {

using test::Attr;
using test::HeadlessRun;
using test::ScreenText;

// The window is 5 columns by 3 rows, so its cell (4, 2) is screen cell (14, 7). Two letters fit
// before the right edge; the other two go to column 11 of row 8, which leaves the cursor at (3,
// 3).
TEST(TextConsole, CursorIsWindowRelativeAndWritingWrapsAtTheRightEdge) {
  HeadlessRun run("");
  TextConsole& console = run.platform.console;
  console.SetTextWindow(11, 6, 15, 8);
  EXPECT_EQ(console.CursorColumn(), 1);
  EXPECT_EQ(console.CursorRow(), 1);
  console.MoveCursor(4, 2);
  console.SetTextColor(14);
  console.WriteText("abcd");
  const Screen& screen = run.platform.screen();
  EXPECT_EQ(ScreenText(screen, 14, 7, 2), "ab");
  EXPECT_EQ(ScreenText(screen, 11, 8, 2), "cd");
  EXPECT_EQ(Attr(screen, 12, 8), 0x0E);
  EXPECT_EQ(Attr(screen, 16, 7), 0x07) << "nothing outside the window is touched";
  EXPECT_EQ(console.CursorColumn(), 3);
  EXPECT_EQ(console.CursorRow(), 3);
}

// The second EndLine moves "two" from screen row 3 to row 2 and drops "one". Row 1 lies above the
// window and must stay. Attribute 0x17 is background 1 with text colour 7.
TEST(TextConsole, EndLineOnTheLastRowScrollsOnlyTheWindow) {
  HeadlessRun run("");
  TextConsole& console = run.platform.console;
  console.WriteText("outside");
  console.SetTextWindow(1, 2, 10, 3);
  console.SetTextBackground(1);
  console.WriteText("one");
  console.EndLine();
  console.WriteText("two");
  console.EndLine();  // on the last row: scroll
  console.WriteText("three");
  const Screen& screen = run.platform.screen();
  EXPECT_EQ(ScreenText(screen, 1, 1, 7), "outside");
  EXPECT_EQ(ScreenText(screen, 1, 2, 5), "two  ");
  EXPECT_EQ(ScreenText(screen, 1, 3, 6), "three ");
  EXPECT_EQ(Attr(screen, 9, 3), 0x17) << "the new row is blank in the current colours";
}

// The scroll comes as soon as the sixth cell is filled, not with the next character: "abc" is gone
// and the bottom row is already blank.
TEST(TextConsole, WritingTheLastCellOfTheWindowScrollsIt) {
  HeadlessRun run("");
  TextConsole& console = run.platform.console;
  console.SetTextWindow(1, 1, 3, 2);
  console.WriteText("abcdef");
  const Screen& screen = run.platform.screen();
  EXPECT_EQ(ScreenText(screen, 1, 1, 3), "def");
  EXPECT_EQ(ScreenText(screen, 1, 2, 3), "   ");
}

TEST(TextConsole, ControlBytesAreWrittenAsGlyphs) {
  HeadlessRun run("");
  // CR and LF take a cell each and do not move the cursor to another row, so seven bytes leave it
  // in column 8.
  run.platform.console.WriteText(std::string_view("\x1b[2J\r\n\x1a", 7));
  const Screen& screen = run.platform.screen();
  EXPECT_EQ(ScreenText(screen, 1, 1, 7), "←[2J♪◙→");
  EXPECT_EQ(run.platform.console.CursorColumn(), 8);
}

struct ReadLineCase {
  const char* name;
  const char* keys;
  int maxLength;
  // Held in the program's code page, one byte per letter, whereas echo is UTF-8: "řž" is returned
  // as FD A7.
  std::string expected;
  const char* echo;  // first cells of the row after the line is read
};
// GoogleTest finds this by overload and prints the case name in failures instead of the raw bytes
// of the struct.
void PrintTo(const ReadLineCase& c, std::ostream* os) { *os << c.name; }

class ReadLineTest : public ::testing::TestWithParam<ReadLineCase> {};

// The maximum length cuts the returned string, not the typing: with 5, "abcdefgh" is echoed whole
// but "abcde" comes back. Backspace and Esc must also blank the cells they remove, which the
// padded echo strings check.
TEST_P(ReadLineTest, EditsAndCuts) {
  const ReadLineCase& c = GetParam();
  HeadlessRun run(c.keys);
  TextConsole& console = run.platform.console;
  console.MoveCursor(1, 5);
  EXPECT_EQ(console.ReadLine(c.maxLength), c.expected);
  EXPECT_EQ(ScreenText(run.platform.screen(), 1, 5, 8), c.echo);
  EXPECT_EQ(console.CursorColumn(), 1);
  EXPECT_EQ(console.CursorRow(), 6) << "Enter moves to the next row";
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ReadLineTest,
    ::testing::Values(ReadLineCase{"Plain", R"("12.5" Enter)", 20, "12.5", "12.5    "},
                      ReadLineCase{"Backspace", R"("12x" Backspace "3" Enter)", 20, "123", "123     "},
                      ReadLineCase{"BackspaceOnEmpty", R"(Backspace "a" Enter)", 20, "a", "a       "},
                      ReadLineCase{"EscClearsTheLine", R"("abc" Esc "d" Enter)", 20, "d", "d       "},
                      ReadLineCase{"CutToMaximum", R"("abcdefgh" Enter)", 5, "abcde", "abcdefgh"},
                      ReadLineCase{"ExtendedKeysIgnored", R"("a" Left Up "b" Enter)", 20, "ab", "ab      "},
                      ReadLineCase{"CzechLetters", R"("řž" Enter)", 20, "\xFD\xA7", "řž      "}),
    [](const auto& info) { return std::string(info.param.name); });

// A back end with an on-screen keyboard learns what the line holds while it
// is typed, and that it ended, so its number keys do not stay up.
TEST(TextConsole, ReadLineTellsTheBackEndWhatIsTyped) {
  struct Recording : HeadlessBackend {
    using HeadlessBackend::HeadlessBackend;
    void setLineEntry(LineEntry entry) override { seen.push_back(entry); }
    std::vector<LineEntry> seen;
  };
  // The test builds its own Platform because it needs this back end, whose record it reads
  // afterwards.
  Recording backend(ParseKeyScript(R"("2.5" Enter "ab" Enter)"), {});
  Platform platform(backend);
  EXPECT_EQ(platform.console.ReadLine(10, LineEntry::Number), "2.5");
  // Without a second argument the entry is reported as Text.
  EXPECT_EQ(platform.console.ReadLine(10), "ab");
  EXPECT_EQ(backend.seen,
            (std::vector<LineEntry>{LineEntry::Number, LineEntry::None, LineEntry::Text, LineEntry::None}));
}

TEST(TextConsole, ReadLineTakesPrintableCharactersOnly) {
  // A control byte typed into a line would end up in the data file.
  HeadlessRun run(R"("a" Tab "b" Enter)");
  EXPECT_EQ(run.platform.console.ReadLine(20), "ab");
}

// F7 sends scan code 65, which is also 'A'; just the 0 before it tells them apart, so a caller
// that reads 0 must read once more. Reading past the end of the script throws instead of waiting.
TEST(TextConsole, ExtendedKeysArriveAsZeroThenTheScanCode) {
  HeadlessRun run("F7 Down \"A\"");
  TextConsole& console = run.platform.console;
  EXPECT_EQ(console.GetKey(), 0);
  EXPECT_TRUE(console.KeyAvailable()) << "the scan code waits";
  EXPECT_EQ(console.GetKey(), 65);
  EXPECT_EQ(console.GetKey(), 0);
  EXPECT_EQ(console.GetKey(), 80);
  EXPECT_EQ(console.GetKey(), 'A');
  EXPECT_THROW(console.GetKey(), KeyScriptExhausted);
}

TEST(TextConsole, KeyAvailableSeesOnlyKeysTypedAhead) {
  // The braces mark keys typed ahead: once 'x' is read, 'y' and 'z' are already waiting.
  HeadlessRun run("\"x\" { \"yz\" }");
  TextConsole& console = run.platform.console;
  EXPECT_FALSE(console.KeyAvailable()) << "a scripted key is pressed only when the program waits";
  EXPECT_EQ(console.GetKey(), 'x');
  EXPECT_TRUE(console.KeyAvailable());
  EXPECT_EQ(console.GetKey(), 'y');
  EXPECT_EQ(console.GetKey(), 'z');
  EXPECT_FALSE(console.KeyAvailable());
}

}  // namespace
}  // namespace kvt

namespace kvt {
namespace {

// Halves round away from zero: 12.5 gives 13 and 0.0625 gives 0.063, where rounding to even would
// give 12 and 0.062. The width is a minimum, so the 11 digits of 1e10 are written in full in a
// field of 9.
TEST(TextConsole, RealsAreRightAlignedAndRoundedAsTheDataFileRoundsThem) {
  const struct {
    double value;
    int width, decimals;
    const char* shown;
  } cases[] = {{12.5, 9, 0, "       13"}, {123.6, 0, 0, "124"},     {7.98, 3, 3, "7.980"},
               {-0.5, 3, 3, "-0.500"},    {0.0625, 6, 3, " 0.063"}, {1e10, 9, 0, "10000000000"}};
  // A new run for each case starts on a blank screen with the cursor at (1, 1).
  for (const auto& c : cases) {
    test::HeadlessRun run("");
    run.platform.console.WriteReal(c.value, c.width, c.decimals);
    EXPECT_EQ(test::ScreenText(run.platform.screen(), 1, 1, static_cast<int>(std::string(c.shown).size())), c.shown)
        << c.value;
  }
}

}  // namespace
}  // namespace kvt
