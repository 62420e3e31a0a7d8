// The terminal back end as a user meets it: kvt and a probe program in a tmux
// pane, keys sent in, the pane's cells and modes read back.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "app/main_loop.h"
#include "diagram/diagram_screen.h"
#include "evaluation/evaluation_dialogue_fixture.h"
#include "model/charset.h"
#include "platform/terminal/mosaic_frame.h"
#include "platform/terminal/tmux_pane.h"
#include "support/headless_run.h"

namespace kvt {
namespace {

using test::Rgb;
using test::TmuxPane;

const std::string kKvt = std::string(KVT_BINARY_DIR) + "/kvt";
const std::string kProbe = KVT_TERMINAL_PROBE;

// The shell command of a pane: the program as xterm-256color, then its exit
// code and the terminal's line settings, printed after it has ended; the
// shell stays, so the pane's modes can be read.
std::string InPane(const std::string& program, bool truecolor = true) {
  // COLORTERM and ESCDELAY are removed first, so that the settings of whoever runs the tests do
  // not reach the program; without truecolor, COLORTERM stays unset. The echo has to follow the
  // program directly, because $? holds the code of the last command.
  return std::string("env -u COLORTERM -u ESCDELAY TERM=xterm-256color LANG=C.UTF-8 ") +
         (truecolor ? "COLORTERM=truecolor " : "") + program + "; echo \"exit $?\"; stty -a; sleep 600";
}

// Quoted, as the path becomes part of a shell command.
std::string Kvt() { return TmuxPane::Quote(kKvt) + " --backend terminal"; }

// Takes the low four bits only, so a whole attribute may be passed for the foreground and the
// attribute shifted right by four for the background: 0x5E gives colours 14 and 5.
std::string TextColourSgr(int colour) {
  const Rgb8 c = Expand(kStandardPalette[static_cast<std::size_t>(colour & 0x0F)]);
  return Rgb(c.red, c.green, c.blue);
}

// Every cell of `screen` shows at (left, top) of the pane with its glyph and
// its exact colours.
void ExpectPaneShows(const TmuxPane& pane, const Screen& screen, int left, int top) {
  // One capture serves all the cells, and it is not repeated: the caller must first wait until the
  // pane has settled. The pane must reach at least 80 columns past left and 25 rows past top.
  const auto cells = pane.Cells();
  int wrong = 0;
  for (int row = 0; row < Screen::Rows; ++row) {
    for (int column = 0; column < Screen::Columns; ++column) {
      const test::CapturedCell& cell =
          cells[static_cast<std::size_t>(top + row)][static_cast<std::size_t>(left + column)];
      std::string glyph;
      AppendUtf8(glyph, DisplayCodePoint(screen.character(column, row)));
      const int attribute = screen.attribute(column, row);
      if (cell.glyph != glyph || cell.foreground != TextColourSgr(attribute) ||
          cell.background != TextColourSgr(attribute >> 4)) {
        // Describes the first five wrong cells and only counts the rest, so that a shifted screen
        // does not give two thousand failures.
        if (++wrong <= 5) {
          ADD_FAILURE() << "cell " << column << ',' << row << ": '" << cell.glyph << "' " << cell.foreground << " on "
                        << cell.background << ", expected '" << glyph << "' attribute " << attribute;
        }
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

// After the program: normal screen, cursor shown, keys and line settings as before.
void ExpectTerminalRestored(const TmuxPane& pane) {
  // In this order: the alternate screen is off, the cursor is shown, and the cursor keys and the
  // keypad are out of application mode.
  EXPECT_EQ(pane.Format("#{alternate_on} #{cursor_flag} #{keypad_cursor_flag} #{keypad_flag}"), "0 1 0 0");
  const std::string text = pane.TextWithHistory();
  // stty writes a setting that is off with a minus, as -icanon. The blank demanded before the word
  // keeps that from matching. The text comes from the stty that InPane runs after the program, so
  // this check is meaningful only once the program has ended.
  EXPECT_TRUE(std::regex_search(text, std::regex(R"((^|\s)icanon(\s|$))"))) << text;
  EXPECT_TRUE(std::regex_search(text, std::regex(R"((^|\s)echo(\s|$))"))) << text;
  EXPECT_TRUE(std::regex_search(text, std::regex(R"((^|\s)isig(\s|$))"))) << text;
}

class TerminalBackendInTmux : public ::testing::Test {
 protected:
  // The fixture is made anew for each test, so screenshots and data files of one test are not
  // there for the next.
  test::ScratchFolder folder;
};

TEST_F(TerminalBackendInTmux, TheMenuShowsCentredInExactColoursAndTheBarFollowsTheArrows) {
  // The same program run without a terminal gives the screens to compare with; its script presses
  // the keys that the pane gets below.
  test::HeadlessRun reference("snap menu Down snap second Esc");
  RunProgram(reference.state, reference.platform);

  TmuxPane pane(folder.path(), InPane(Kvt()), 100, 30);  // the screen at (10, 2)
  ASSERT_TRUE(pane.WaitForText("Ukončení programu")) << pane.TextWithHistory();
  ExpectPaneShows(pane, reference.Snap("menu"), 10, 2);
  const auto first = pane.Cells();
  // The first item is at row 9, column 25 of the program's screen; the centring adds 2 rows and 10
  // columns, hence row 11, column 35.
  EXPECT_EQ(first[11][35].background, Rgb(170, 0, 170)) << "the bar on the first item";
  EXPECT_EQ(first[11][35].foreground, Rgb(255, 255, 85));

  pane.SendKeys("Down");
  // The key is handled in another process, so the bar is polled for before the whole screen is
  // compared once.
  ASSERT_TRUE(TmuxPane::WaitUntil([&] { return pane.Cells()[12][35].background == Rgb(170, 0, 170); }));
  ExpectPaneShows(pane, reference.Snap("second"), 10, 2);

  pane.SendKeys("Escape");
  ASSERT_TRUE(pane.WaitForText("exit 0")) << pane.TextWithHistory();
  ExpectTerminalRestored(pane);
}

TEST_F(TerminalBackendInTmux, F12SavesAScreenshotAndNeverReachesTheProgram) {
  // The pane is exactly as large as the program's screen, so pane and screen positions are the
  // same in this test.
  TmuxPane pane(folder.path(), InPane(Kvt()), 80, 25);
  ASSERT_TRUE(pane.WaitForText("Ukončení programu")) << pane.TextWithHistory();
  pane.SendKeys("F12");
  // Lists the folder afresh at each call, as the wait below needs.
  const auto screenshots = [&] {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
      if (entry.path().filename().string().rfind("kvt-", 0) == 0 && entry.path().extension() == ".png") {
        found.push_back(entry.path());
      }
    }
    return found;
  };
  ASSERT_TRUE(TmuxPane::WaitUntil([&] { return screenshots().size() == 1; }));
  const auto file = screenshots().front();
  // The file's name may be seen before its contents are complete, so its size is waited for as
  // well.
  ASSERT_TRUE(TmuxPane::WaitUntil([&] { return std::filesystem::file_size(file) > 1000; }));
  std::ifstream in(file, std::ios::binary);
  char signature[8] = {};
  in.read(signature, 8);
  // A PNG file starts with the byte 0x89, and the three letters follow it.
  EXPECT_EQ(std::string(signature + 1, 3), "PNG");
  // F12 was no key for the menu: Up now moves the bar from the first item to the last.
  EXPECT_EQ(pane.Cells()[9][25].background, Rgb(170, 0, 170));
  // The items stand on rows 9 to 12, and Up from the first wraps round to the last. Had F12 moved
  // the bar, Up would have left it on another row.
  pane.SendKeys("Up");
  ASSERT_TRUE(TmuxPane::WaitUntil([&] { return pane.Cells()[12][25].background == Rgb(170, 0, 170); }));
  pane.SendKeys("Enter");
  ASSERT_TRUE(pane.WaitForText("exit 0")) << pane.TextWithHistory();
}

TEST_F(TerminalBackendInTmux, Without24BitColourTheFixedPaletteEntriesStandIn) {
  TmuxPane pane(folder.path(), InPane(Kvt(), false), 80, 25);
  ASSERT_TRUE(pane.WaitForText("Ukončení programu")) << pane.TextWithHistory();
  const auto cells = pane.Cells();
  // Entries from 16 on form the 6x6x6 colour cube, 16 + 36r + 6g + b. 227 is (5, 5, 1), or 255,
  // 255, 95, close to the palette's 255, 255, 85.
  EXPECT_EQ(cells[9][25].foreground, "5;227") << "yellow";
  // 127 is (3, 0, 3) in the cube, or 175, 0, 175, for the exact 170, 0, 170.
  EXPECT_EQ(cells[9][25].background, "5;127") << "magenta";
  EXPECT_EQ(cells[1][1].foreground, "5;19") << "the title screen's blue shading";
  // Three steps down from the first of four items reach the last one, which ends the program.
  pane.SendKeys("Down Down Down Enter");
  ASSERT_TRUE(pane.WaitForText("exit 0")) << pane.TextWithHistory();
  ExpectTerminalRestored(pane);
}

TEST_F(TerminalBackendInTmux, CtrlCEndsWithCode130AndTheTerminalRestored) {
  TmuxPane pane(folder.path(), InPane(Kvt()), 80, 25);
  ASSERT_TRUE(pane.WaitForText("Ukončení programu")) << pane.TextWithHistory();
  pane.SendKeys("C-c");
  // 128 plus 2, the number of SIGINT, as shells report a program ended by that signal.
  ASSERT_TRUE(pane.WaitForText("exit 130")) << pane.TextWithHistory();
  ExpectTerminalRestored(pane);
}

TEST_F(TerminalBackendInTmux, TermHupAndQuitEndWith128PlusTheSignal) {
  // SIGTERM is 15, SIGHUP 1 and SIGQUIT 3. Each ends the program, so each gets a pane of its own.
  for (const auto& [signal, code] : {std::pair{SIGTERM, 143}, {SIGHUP, 129}, {SIGQUIT, 131}}) {
    TmuxPane pane(folder.path(), InPane(Kvt()), 80, 25);
    ASSERT_TRUE(pane.WaitForText("Ukončení programu")) << pane.TextWithHistory();
    // The pane's process is the shell. env replaces itself with the program it starts, so kvt is a
    // direct child of that shell.
    const std::string shell = pane.Format("#{pane_pid}");
    // -P and -x limit the signal to the kvt of this pane and spare any other that is running.
    // pkill returns 0 only if it found a process, so a signal sent to nobody fails here.
    ASSERT_EQ(std::system(("pkill -" + std::to_string(signal) + " -P " + shell + " -x kvt").c_str()), 0);
    ASSERT_TRUE(pane.WaitForText("exit " + std::to_string(code))) << pane.TextWithHistory();
    ExpectTerminalRestored(pane);
  }
}

TEST_F(TerminalBackendInTmux, AStopGivesTheTerminalBackAndContinuingTakesItAgain) {
  TmuxPane pane(folder.path(), InPane(Kvt()), 80, 25);
  ASSERT_TRUE(pane.WaitForText("Ukončení programu")) << pane.TextWithHistory();
  const std::string kvt = "-P " + pane.Format("#{pane_pid}") + " -x kvt";
  // Sent from outside, as kill would do it, so the stop does not depend on how the program reads
  // Ctrl+Z.
  ASSERT_EQ(std::system(("pkill -TSTP " + kvt).c_str()), 0);
  ASSERT_TRUE(TmuxPane::WaitUntil([&] { return pane.Format("#{alternate_on} #{cursor_flag}") == "0 1"; }))
      << "the normal screen and the cursor while stopped";

  ASSERT_EQ(std::system(("pkill -CONT " + kvt).c_str()), 0);
  // The alternate screen is waited for first, so that the text found next is on the screen the
  // program has taken again.
  ASSERT_TRUE(TmuxPane::WaitUntil([&] { return pane.Format("#{alternate_on}") == "1"; }));
  ASSERT_TRUE(pane.WaitForText("Ukončení programu")) << "drawn again";
  ASSERT_TRUE(TmuxPane::WaitUntil([&] { return pane.Cells()[9][25].background == Rgb(170, 0, 170); }));
  pane.SendKeys("Down");  // raw input again: the key acts at once
  ASSERT_TRUE(TmuxPane::WaitUntil([&] { return pane.Cells()[10][25].background == Rgb(170, 0, 170); }));
  pane.SendKeys("Escape");
  ASSERT_TRUE(pane.WaitForText("exit 0")) << pane.TextWithHistory();
  ExpectTerminalRestored(pane);
}

TEST_F(TerminalBackendInTmux, ASmallTerminalShowsAMessageAndDropsKeysUntilItGrows) {
  TmuxPane pane(folder.path(), InPane(Kvt()), 100, 30);
  ASSERT_TRUE(pane.WaitForText("Ukončení programu")) << pane.TextWithHistory();
  // Below the 80x25 cells that the program's screen needs.
  pane.Resize(60, 20);
  // Waiting for the message makes sure that the program has noticed the new size before the key is
  // sent.
  ASSERT_TRUE(pane.WaitForText("příliš malé")) << pane.TextWithHistory();
  EXPECT_EQ(pane.Text().find("Ukončení programu"), std::string::npos);
  pane.SendKeys("Down");  // unseen, so not taken

  pane.Resize(100, 30);
  ASSERT_TRUE(pane.WaitForText("Ukončení programu")) << pane.TextWithHistory();
  EXPECT_EQ(pane.Text().find("příliš"), std::string::npos);
  // A key kept for later would have put the bar on row 12 instead.
  EXPECT_EQ(pane.Cells()[11][35].background, Rgb(170, 0, 170)) << "the bar is still on the first item";
  pane.SendKeys("Escape");
  ASSERT_TRUE(pane.WaitForText("exit 0")) << pane.TextWithHistory();
}

// A data file whose first material's name holds what a terminal would act
// on: reset (ESC c), a line-drawing character set (ESC ( 0), the start of a
// device control string (ESC P), shift out, bell, an 8-bit CSI, backspace.
void WriteHostileDataFile(const std::filesystem::path& file) {
  // Twenty lines such as "1000 79.5 1.25", ending in CR LF; both materials get the same ones, so
  // they differ in name only.
  std::string rows;
  for (int i = 1; i <= 20; ++i) {
    rows += std::to_string(i * 1000) + " " + std::to_string(80 - i) + ".5 " + std::to_string(i) + ".25\r\n";
  }
  // The literals are split after \x1b and \x9b because a hexadecimal escape takes in every
  // hexadecimal digit that follows: \x1bc would be one escape, not ESC and the letter c. Binary
  // mode keeps the bytes as they are written here.
  std::ofstream(file, std::ios::binary) << "[A\x1b"
                                           "c\x1b(0\x1bP\x0e\x07\x9b"
                                           "2J\x08Z]\r\n"
                                        << rows << "[Voda]\r\n"
                                        << rows;
}

TEST_F(TerminalBackendInTmux, AMaterialNameWithControlBytesShowsAsGlyphsAndLeavesTheTerminalAlone) {
  // The file must be there before the pane starts the program in that folder.
  WriteHostileDataFile(folder.path() / "KVT.DAT");
  TmuxPane pane(folder.path(), InPane(Kvt()), 80, 25);
  ASSERT_TRUE(pane.WaitForText("Ukončení programu")) << pane.TextWithHistory();
  // Taken before the list is shown, to be compared with the title after it.
  const std::string before = pane.Format("#{pane_title}");
  pane.SendKeys("Down Enter");  // the evaluation's list of materials
  ASSERT_TRUE(pane.WaitForText("Voda")) << pane.TextWithHistory();

  // One glyph for each byte of the name: ESC is ←, 0x0E ♫, 0x07 •, 0x9B Ť and 0x08 ◘.
  const std::string shown = "A←c←(0←P♫•Ť2J◘Z";
  const std::string text = pane.Text();
  // The 15 bytes of the name fill 15 cells. With the seven blanks and the border straight after
  // them, this also shows that no byte moved the cursor.
  EXPECT_NE(text.find("  " + shown + "       ║"), std::string::npos) << text;
  // In the line-drawing set the small letters would appear as pieces of lines, so a plain Voda
  // proves that the set was not changed.
  EXPECT_NE(text.find("  Voda          "), std::string::npos) << "no character set switched: " << text;
  EXPECT_NE(text.find("╚═══════  Havriliakův-Negamiho model"), std::string::npos) << "nothing erased: " << text;
  // A reset would leave the alternate screen and end the application mode of the cursor keys,
  // turning the ones into zeros.
  EXPECT_EQ(pane.Format("#{alternate_on} #{keypad_cursor_flag} #{pane_title}"), "1 1 " + before)
      << "no reset reached the terminal";

  pane.SendKeys("Escape");
  // The first Escape closes the list and the second ends the program; the wait keeps the two
  // apart.
  ASSERT_TRUE(TmuxPane::WaitUntil([&] { return pane.Text().find("Voda") == std::string::npos; }));
  pane.SendKeys("Escape");
  ASSERT_TRUE(pane.WaitForText("exit 0")) << pane.TextWithHistory();
  ExpectTerminalRestored(pane);
}

TEST_F(TerminalBackendInTmux, ControlBytesInCellsShowAsGlyphsAndLeaveTheTerminalAlone) {
  TmuxPane pane(folder.path(), InPane(TmuxPane::Quote(kProbe)), 80, 25);
  ASSERT_TRUE(pane.WaitForText("Řádek pod názvem")) << pane.TextWithHistory();
  // The length is counted in bytes, because substr cuts bytes and most of these glyphs take three
  // in UTF-8.
  EXPECT_EQ(pane.Row(0).substr(0, std::string("←]2;HACKED•←c←[2JŤ31m♪◙◘ ⌂").size()), "←]2;HACKED•←c←[2JŤ31m♪◙◘ ⌂");
  // ESC ]2; up to a bell would have set the pane's title.
  EXPECT_NE(pane.Format("#{pane_title}"), "HACKED");
  EXPECT_EQ(pane.Format("#{alternate_on}"), "1") << "no reset reached the terminal";
  EXPECT_EQ(pane.Cells()[0][0].foreground, Rgb(255, 255, 255)) << "no colour change reached it";
  EXPECT_EQ(pane.Row(2).substr(0, std::string("Řádek pod názvem").size()), "Řádek pod názvem");
  // One key for each screen of the probe: the text, the graphics and the text again.
  pane.SendKeys("Space Space Space");
  ASSERT_TRUE(pane.WaitForText("exit 0")) << pane.TextWithHistory();
}

TEST_F(TerminalBackendInTmux, AFatalErrorRestoresTheTerminalBeforeItsMessage) {
  TmuxPane pane(folder.path(), InPane(TmuxPane::Quote(kProbe) + " fail"), 80, 25);
  ASSERT_TRUE(pane.WaitForText("Řádek pod názvem")) << pane.TextWithHistory();
  pane.SendKeys("Space");
  ASSERT_TRUE(pane.WaitForText("exit 1")) << pane.TextWithHistory();
  // The history is searched as well, since the message may have scrolled out of view.
  EXPECT_NE(pane.TextWithHistory().find("terminal_probe: KVT.DAT, line 3: not a number"), std::string::npos)
      << "the message is on the normal screen, not lost with the alternate one";
  ExpectTerminalRestored(pane);
}

TEST_F(TerminalBackendInTmux, GraphicsShowAsHalfBlocksInExactColoursThenTheTextScreenReturns) {
  TmuxPane pane(folder.path(), InPane(TmuxPane::Quote(kProbe) + " blocks"), 100, 30);
  ASSERT_TRUE(pane.WaitForText("Řádek pod názvem")) << pane.TextWithHistory();
  pane.SendKeys("Space");

  // Half blocks as chosen: a 80x60 half-block picture from column 10. The
  // white line on source row 241 is the upper half of cell row 15, the yellow
  // column 5 the cells of column 10; the background is blue.
  ASSERT_TRUE(TmuxPane::WaitUntil([&] { return pane.Cells()[15][50].glyph == "▀"; })) << pane.TextWithHistory();
  // The picture has 60 half rows for 480 source rows, eight to each: source row 241 falls in half
  // row 30, the upper half of cell row 15. Across, 640 columns over 80 cells are also eight to
  // each, so source column 5 is in the picture's first cell.
  const auto cells = pane.Cells();
  // Starts one past column 10, whose cells belong to the yellow line.
  for (int column = 11; column < 90; ++column) {
    EXPECT_EQ(cells[15][static_cast<std::size_t>(column)].glyph, "▀") << column;
    // In ▀ the foreground paints the upper half and the background the lower, so white over blue
    // is the line with the picture's ground beneath it.
    EXPECT_EQ(cells[15][static_cast<std::size_t>(column)].foreground, Rgb(255, 255, 255)) << column;
    EXPECT_EQ(cells[15][static_cast<std::size_t>(column)].background, Rgb(0, 0, 170)) << column;
    EXPECT_EQ(cells[14][static_cast<std::size_t>(column)].background, Rgb(0, 0, 170)) << column;
  }
  // The top row, one in the middle and the bottom row: the line runs the full height of the pane.
  for (int row : {0, 14, 29}) EXPECT_EQ(cells[static_cast<std::size_t>(row)][10].background, Rgb(255, 255, 85)) << row;
  // Column 9 is the last one left of the picture.
  EXPECT_EQ(cells[5][9].background, Rgb(0, 0, 0)) << "the border around the picture";
  EXPECT_EQ(pane.Format("#{cursor_flag}"), "0");

  pane.SendKeys("Space");
  ASSERT_TRUE(pane.WaitForText("Zpět v textu")) << pane.TextWithHistory();
  EXPECT_EQ(pane.Text().find("▀"), std::string::npos) << "no graphics left over";
  pane.SendKeys("Space");
  ASSERT_TRUE(pane.WaitForText("exit 0")) << pane.TextWithHistory();
  ExpectTerminalRestored(pane);
}

// The evaluation up to the comparison diagram, in the fixture's material.
const std::string kToComparison = "Down Enter Enter Enter " + std::string(test::kGoodReadings) + "Space snap compare";

TEST_F(TerminalBackendInTmux, TheComparisonDiagramShowsInBrailleWithItsTextsAsCharacters) {
  test::HeadlessRun reference(kToComparison);
  // Both runs must read the same materials, or their diagrams could not be compared cell by cell.
  test::WriteDataFile(reference.state.store.DataFile, test::NumberedMaterials(1));
  // The script runs out while the program waits at the diagram; this is the expected end, and the
  // snapshot has been taken by then.
  EXPECT_THROW(RunProgram(reference.state, reference.platform), KeyScriptExhausted);
  const Screen& compare = reference.Snap("compare");
  ASSERT_EQ(compare.mode, DisplayMode::Graphics);
  // The expected words are made from the parameters that the reference run arrived at, so no
  // fitted numbers are written into the test.
  const std::string alpha = ParameterText("Alfa = ", reference.state.LastHnParameters.alpha);
  const std::string beta = ParameterText("Beta = ", reference.state.LastHnParameters.beta);

  test::WriteDataFile(folder.path() / "KVT.DAT", test::NumberedMaterials(1));
  TmuxPane pane(folder.path(), InPane(Kvt()), 120, 40);
  ASSERT_TRUE(pane.WaitForText("Ukončení programu")) << pane.TextWithHistory();
  pane.SendKeys("Down Enter");
  ASSERT_TRUE(pane.WaitForText("Material 01")) << pane.TextWithHistory();
  pane.SendKeys("Enter");
  ASSERT_TRUE(pane.WaitForText("Stiskni klávesu")) << pane.TextWithHistory();
  // These have to be the same readings as in kGoodReadings, since the reference diagram is drawn
  // from those.
  pane.SendKeys("Enter \"7.876\" Enter \"1.931\" Enter \"0.001\" Enter");
  ASSERT_TRUE(pane.WaitForText("Vlož hodnotu TAU   : 0.001")) << pane.TextWithHistory();
  pane.SendKeys("Space");
  ASSERT_TRUE(pane.WaitForText("O.K. ? [A/N]")) << pane.TextWithHistory();

  // Every word and number as characters, in the texts' colours.
  const std::string text = pane.Text();
  for (const std::string& word :
       {alpha, beta, std::string("vypoctene hodnoty"), std::string("namerene hodnoty"), std::string("Material 01")}) {
    EXPECT_NE(text.find(word), std::string::npos) << word << " in\n" << text;
  }
  // Each cell as the frame composed from the reference screen has it: the
  // braille dots where the measured and the model arcs pass included.
  const CellFrame expected = ComposeMosaicFrame(compare, 120, 40, Mosaic::Braille);
  const auto cells = pane.Cells();
  int wrong = 0, arcDots = 0;
  // The two colours tell the dots of the arcs from those of the axes and other lines when they are
  // counted.
  const Rgb8 model = compare.ShownColor(10), measured = compare.ShownColor(12);
  for (int row = 0; row < 40; ++row) {
    for (int column = 0; column < 120; ++column) {
      const TerminalCell& cell = expected.at(column, row);
      std::string glyph;
      AppendUtf8(glyph, cell.glyph);
      // U+2800 is the braille pattern without dots, so it is left out of the range.
      const bool dots = cell.glyph > U'\u2800' && cell.glyph <= U'\u28FF';
      arcDots += dots && (cell.foreground == model || cell.foreground == measured);
      const auto& shown = cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
      // A blank shows no foreground, so for a space only the glyph is compared.
      const bool same = shown.glyph == glyph &&
                        (cell.glyph == U' ' ||
                         shown.foreground == Rgb(cell.foreground.red, cell.foreground.green, cell.foreground.blue));
      if (!same && ++wrong <= 5)
        ADD_FAILURE() << column << ',' << row << ": '" << shown.glyph << "', expected '" << glyph << "'";
    }
  }
  EXPECT_EQ(wrong, 0);
  // Two empty diagrams would agree as well; the count makes sure that there were arcs to compare.
  EXPECT_GT(arcDots, 100) << "the arcs as braille dots in their colours";

  // Answers yes to the question O.K. ? [A/N].
  pane.SendKeys("a");
  ASSERT_TRUE(pane.WaitForText("Tím je úloha skončena")) << pane.TextWithHistory();
  // Not even the braille pattern without dots may remain from the diagram.
  EXPECT_EQ(pane.Text().find("\u2800"), std::string::npos);
  pane.SendKeys("Enter Escape");
  ASSERT_TRUE(pane.WaitForText("exit 0")) << pane.TextWithHistory();
  ExpectTerminalRestored(pane);
}

}  // namespace
}  // namespace kvt
