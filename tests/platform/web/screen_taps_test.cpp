/*
 * Plays key scripts through the program headless and checks what is made of its screens: a tap
 * becomes keystrokes, the line under the bar becomes text, and a whole screen or its prompt
 * becomes text for a reader. ProgramScreens does the run and keeps the snapshots, which tests
 * fetch by the names the script gave them. The two graphics tests fill in a Screen by hand
 * instead.
 */
#include "platform/web/screen_taps.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "platform/web/screen_text.h"
#include "support/headless_run.h"
#include "toolkit/toolkit.h"

namespace kvt {
namespace {

// The program's own screens: the main menu and the evaluation's list of the
// example materials.
struct ProgramScreens {
  explicit ProgramScreens(const char* script) : run(script) {
    const auto examples = (std::filesystem::path(KVT_TEST_DATA_DIR) / "../../../../examples").lexically_normal();
    // The copy comes before the run, so that the material list the tests tap and read holds the
    // example names.
    std::filesystem::copy_file(examples / "KVT.DAT", run.state.store.DataFile);
    // The scripts stop in the middle of the program, so running out of keys is the normal end
    // here; the snapshots taken until then stay in run.
    try {
      RunProgram(run.state, run.platform);
    } catch (const KeyScriptExhausted&) {
    }
  }
  test::HeadlessRun run;
};

const KeyStroke kDown = ExtendedKey(scan::Down), kUp = ExtendedKey(scan::Up), kEnter = CharacterKey(13);

struct TapCase {
  const char* name;
  const char* snap;
  int column, row;  // 1-based, as the screen tests count
  std::vector<KeyStroke> keys;
};
void PrintTo(const TapCase& c, std::ostream* os) { *os << c.name; }

class TapTest : public ::testing::TestWithParam<TapCase> {};

TEST_P(TapTest, ChoosesTheLineTappedAsTheArrowsWould) {
  // Static, so one run serves all the cases. Down Enter opens the list from the second menu item,
  // and two more Downs put the bar on the third name, row 9; a tap on row 7 must then give Up, Up,
  // Enter.
  static const ProgramScreens screens("snap menu Down Enter snap list Down Down snap third");
  const TapCase& c = GetParam();
  EXPECT_EQ(TapKeys(screens.run.Snap(c.snap), c.column - 1, c.row - 1, kBarAttribute), c.keys);
}

// The menu: bar on row 10 over columns 25-55, items on rows 10-13 inside the
// box of rows 8-15. The list: names on rows 7-11 (five materials), the bar over
// columns 12-33.
INSTANTIATE_TEST_SUITE_P(
    Screens, TapTest,
    ::testing::Values(TapCase{"MenuBarItself", "menu", 40, 10, {kEnter}},
                      TapCase{"MenuSecondItem", "menu", 33, 11, {kDown, kEnter}},
                      TapCase{"MenuLastItemAtTheBarsEdge", "menu", 55, 13, {kDown, kDown, kDown, kEnter}},
                      TapCase{"MenuBlankLineAboveTheItems", "menu", 40, 9, {}},
                      TapCase{"MenuFrameEdge", "menu", 40, 8, {}},
                      TapCase{"MenuBlankLineBelowTheItems", "menu", 40, 14, {}},
                      TapCase{"MenuLeftOfTheBar", "menu", 22, 11, {}}, TapCase{"MenuOutsideTheBox", "menu", 5, 20, {}},
                      TapCase{"ListLastName", "list", 14, 11, {kDown, kDown, kDown, kDown, kEnter}},
                      TapCase{"ListBlankLineAfterTheNames", "list", 14, 12, {}},
                      TapCase{"ListUpwards", "third", 20, 7, {kUp, kUp, kEnter}}));

TEST(Taps, TheChosenLineIsTheTextUnderTheBar) {
  const ProgramScreens screens("snap menu Down snap second Enter snap list");
  EXPECT_EQ(ChosenLineText(screens.run.Snap("menu"), kBarAttribute), "Teoretický rozbor úlohy");
  EXPECT_EQ(ChosenLineText(screens.run.Snap("second"), kBarAttribute), "Provedení úlohy");
  EXPECT_EQ(ChosenLineText(screens.run.Snap("list"), kBarAttribute), "Voda 25 °C");
}

TEST(Taps, OnAGraphicsScreenChooseNothing) {
  Screen screen;
  screen.mode = DisplayMode::Graphics;
  // Offset + 1 is the cell's attribute byte. The tap at column 12 lies inside this bar of columns
  // 10 to 19, so the mode has to be what makes the result empty.
  for (int column = 10; column < 20; ++column) screen.cells[Screen::Offset(column, 5) + 1] = kBarAttribute;
  EXPECT_TRUE(TapKeys(screen, 12, 5, kBarAttribute).empty()) << "its cells are not what it shows";
}

TEST(ScreenText, TextScreenRowsWithoutTrailingBlanksAndThePromptWithWhatIsTyped) {
  // No Enter follows 41.7, so the last snapshot catches the number still being typed.
  const ProgramScreens screens(R"(snap menu Down Enter Enter Enter "41.7" snap typing)");
  const std::string text = ReaderText(screens.run.Snap("menu"));
  const std::string dump = TextDump(screens.run.Snap("menu"));
  std::string trimmed;
  for (std::size_t start = 0; start < dump.size();) {
    const std::size_t end = dump.find('\n', start);
    std::string line = dump.substr(start, end - start);
    // On a blank row find_last_not_of gives npos, and adding 1 wraps it to 0: the row is emptied
    // but keeps its newline.
    line.erase(line.find_last_not_of(' ') + 1);
    trimmed += line + '\n';
    start = end + 1;
  }
  EXPECT_EQ(text, trimmed);
  EXPECT_NE(text.find("\n║▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓║        Teoretický rozbor úlohy        ║"), std::string::npos) << text;
  // The box corner takes three bytes in UTF-8, which with two newlines makes five.
  EXPECT_EQ(text.substr(text.size() - 5), "╝\n\n") << "row 25 is blank";

  const std::string prompt = PromptText(screens.run.Snap("typing"));
  EXPECT_EQ(prompt.rfind("Vlož ε' pro (ot)=1 <", 0), 0u) << prompt;
  EXPECT_EQ(prompt.substr(prompt.size() - 6), ": 41.7") << prompt;
  EXPECT_EQ(PromptText(screens.run.Snap("menu")), "") << "the cursor at the left edge";
}

TEST(ScreenText, GraphicsScreenGivesItsTexts) {
  Screen screen;
  screen.mode = DisplayMode::Graphics;
  // Stores the bytes unconverted, so letters beyond ASCII must be passed in code page 852.
  const auto add = [&](std::string_view text, int y) {
    TextRun& run = screen.textRuns.runs[screen.textRuns.count++];
    run.y0 = static_cast<std::int16_t>(y);
    run.y1 = static_cast<std::int16_t>(y + 8);
    run.x1 = 100;
    run.length = static_cast<std::uint8_t>(text.size());
    std::copy(text.begin(), text.end(), run.characters.begin());
  };
  add("f [Hz]", 10);
  add("\xEE\x27", 30);  // code page 852: ε'
  EXPECT_EQ(ReaderText(screen), "f [Hz]\nε'\n");
}

}  // namespace
}  // namespace kvt
