/*
 * Checks how a text screen becomes terminal output, in two stages. ComposeTextFrame turns a Screen
 * of byte pairs into a CellFrame of glyphs and RGB colours, and FrameUpdate turns a frame,
 * compared with the previous one or nullptr, into escape sequences and text. Some tests compare
 * those bytes exactly; others feed them to an EmulatedTerminal and compare the cells it ends up
 * with. An update is correct only on a terminal that already shows the previous frame, so updates
 * must be applied in order.
 */
#include "platform/terminal/text_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "model/charset.h"
#include "platform/terminal/emulated_terminal.h"
#include "platform/terminal/frame_update.h"

namespace kvt {
namespace {

using namespace std::string_view_literals;

// The RGB values expected for colour numbers 14, 5 and 4 of an attribute or border, with black
// beside them.
constexpr Rgb8 kYellow{255, 255, 85}, kMagenta{170, 0, 170}, kBlack{0, 0, 0}, kRed{170, 0, 0};

// Writes one byte and one attribute per cell from a 0-based position. Czech text must come as a
// _cp literal, since a UTF-8 letter would fill two cells. There is no wrapping, so callers keep
// the text within the row.
void Put(Screen& screen, int column, int row, std::string_view text, std::uint8_t attribute) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto at = Screen::Offset(column + static_cast<int>(i), row);
    screen.cells[at] = static_cast<std::uint8_t>(text[i]);
    screen.cells[at + 1] = attribute;
  }
}

// The width counts cells, not bytes: the 15 cells of "Provedení úlohy" give 17 bytes of UTF-8.
std::string RowText(const CellFrame& frame, int row, int column, int width) {
  std::string out;
  for (int c = column; c < column + width; ++c) AppendUtf8(out, frame.at(c, row).glyph);
  return out;
}

// 101 x 30 leaves 21 columns and 5 rows over; half of each, rounded down, goes to the left and the
// top. Screen cell (79, 24) therefore lands at (89, 26), and the cursor moves by the same offsets.
TEST(TextFrame, TheScreenIsCentredWithTheBorderColourAroundIt) {
  Screen screen;
  screen.borderColor = 4;
  Put(screen, 0, 0, "Provedení úlohy"_cp, 0x5E);
  Put(screen, 79, 24, "x", 0x07);
  screen.cursorColumn = 3;
  screen.cursorRow = 2;

  const CellFrame frame = ComposeTextFrame(screen, 101, 30);  // offsets (10, 2)
  EXPECT_EQ(RowText(frame, 2, 10, 15), "Provedení úlohy");
  EXPECT_EQ(frame.at(10, 2).foreground, kYellow) << "low nibble: text";
  EXPECT_EQ(frame.at(10, 2).background, kMagenta) << "high nibble: background";
  EXPECT_EQ(frame.at(89, 26).glyph, U'x');
  // The first four places lie just outside the left, right, top and bottom edges, so an offset
  // wrong by one shows here.
  for (auto [column, row] : {std::pair{9, 2}, {90, 2}, {10, 1}, {10, 27}, {0, 0}, {100, 29}}) {
    EXPECT_EQ(frame.at(column, row), BlankCell(kRed)) << column << ',' << row;
  }
  EXPECT_TRUE(frame.cursorVisible);
  EXPECT_EQ(frame.cursorColumn, 13);
  EXPECT_EQ(frame.cursorRow, 4);

  // A first cursor line greater than the last one means a hidden cursor.
  screen.cursorFirstLine = 6;
  screen.cursorLastLine = 0;
  EXPECT_FALSE(ComposeTextFrame(screen, 80, 25).cursorVisible);
}

// The first two sizes miss the limit by a single column or row. Rows are joined with '|' between
// them, so a phrase broken across two rows is not found: even at 12 columns each must stay whole
// on its row.
TEST(TextFrame, ATooSmallTerminalGetsAMessageThatFitsIt) {
  for (auto [columns, rows] : {std::pair{79, 25}, {80, 24}, {30, 8}, {12, 12}}) {
    EXPECT_FALSE(FitsTextScreen(columns, rows));
    const CellFrame frame = ComposeTooSmallFrame(columns, rows);
    std::string all;
    for (int row = 0; row < rows; ++row) {
      const std::string line = RowText(frame, row, 0, columns);
      if (line.find_first_not_of(' ') != std::string::npos) all += line.substr(line.find_first_not_of(' ')) + '|';
    }
    EXPECT_NE(all.find("příliš"), std::string::npos) << columns << 'x' << rows << ": " << all;
    EXPECT_NE(all.find("80 × 25"), std::string::npos) << columns << 'x' << rows << ": " << all;
  }
  EXPECT_TRUE(FitsTextScreen(80, 25));
}

// Bytes a material name could hold that a terminal would act on if they were
// passed through: OSC title, reset, erase, 8-bit CSI, CR LF, BEL, BS, NUL, DEL.
constexpr std::string_view kHostileName =
    "\x1b]2;HACKED\x07\x1b"
    "c\x1b[2J\x9b"
    "31m\r\n\x08\x00\x7f"sv;

TEST(TextFrameOutput, ControlBytesInCellsShowAsTheirGlyphsAndNeverReachTheTerminal) {
  Screen screen;
  // The name's 26 bytes take 26 cells, columns 5 to 30. The NUL counts too, and shows as a space.
  Put(screen, 5, 3, kHostileName, 0x0F);
  const CellFrame frame = ComposeTextFrame(screen, 80, 25);
  const std::string out = FrameUpdate(nullptr, frame, test::XtermControls());

  test::EmulatedTerminal terminal(80, 25);
  ASSERT_TRUE(terminal.Apply(out)) << "the output holds only cursor moves, colours and text";
  std::string shown;
  for (std::size_t i = 0; i < kHostileName.size(); ++i)
    AppendUtf8(shown, terminal.frame().at(5 + static_cast<int>(i), 3).glyph);
  EXPECT_EQ(shown, "←]2;HACKED•←c←[2JŤ31m♪◙◘ ⌂");
  EXPECT_EQ(terminal.frame().cells, frame.cells);
}

TEST(FrameUpdate, OnlyChangedCellsAreSentAndTheResultMatchesTheFrame) {
  Screen screen;
  Put(screen, 0, 0, "Teoretický rozbor úlohy"_cp, 0x0F);
  const CellFrame first = ComposeTextFrame(screen, 90, 27);
  const auto controls = test::XtermControls();
  // This terminal keeps its contents between updates, so the later partial update is tested on top
  // of the first full one.
  test::EmulatedTerminal terminal(90, 27);
  ASSERT_TRUE(terminal.Apply(FrameUpdate(nullptr, first, controls)));
  EXPECT_EQ(terminal.frame().cells, first.cells);

  EXPECT_EQ(FrameUpdate(&first, first, controls), "") << "nothing changed, nothing sent";

  // The highlight bar: attributes of a run of cells change, and one far cell.
  for (int column = 24; column < 55; ++column) screen.cells[Screen::Offset(column, 9) + 1] = 0x5E;
  screen.cells[Screen::Offset(79, 24)] = '*';
  const CellFrame second = ComposeTextFrame(screen, 90, 27);
  const std::string update = FrameUpdate(&first, second, controls);
  ASSERT_TRUE(terminal.Apply(update));
  EXPECT_EQ(terminal.frame().cells, second.cells);
  EXPECT_EQ(update.find("Teoretick"), std::string::npos) << "unchanged text is not sent again";
  // The bar is 31 cells, columns 24 to 54. Four bytes for each and 120 for moves and colours make
  // 244, far below what resending 90 x 27 = 2430 cells would take.
  EXPECT_LT(update.size(), 31u * 4 + 120u);
  EXPECT_TRUE(terminal.cursorVisible());
  EXPECT_EQ(terminal.column(), second.cursorColumn);
  EXPECT_EQ(terminal.row(), second.cursorRow);

  // Another size: everything again.
  const CellFrame wider = ComposeTextFrame(screen, 100, 27);
  // A blank terminal shows that nothing was left out: cells skipped as unchanged from the narrower
  // frame would be missing here.
  test::EmulatedTerminal fresh(100, 27);
  ASSERT_TRUE(fresh.Apply(FrameUpdate(&second, wider, controls)));
  EXPECT_EQ(fresh.frame().cells, wider.cells);
}

// Frames count columns and rows from 0, the terminal from 1, so column 2, row 1 is sent as "2;3".
// The move comes before the cursor is shown, so it does not flash at its old place.
TEST(FrameUpdate, TheCursorIsHiddenAndShownOnlyWhenThatChanges) {
  const auto controls = test::XtermControls();
  CellFrame hidden(4, 2, BlankCell(kBlack));
  CellFrame visible = hidden;
  visible.cursorVisible = true;
  visible.cursorColumn = 2;
  visible.cursorRow = 1;
  EXPECT_EQ(FrameUpdate(&hidden, visible, controls), "\x1b[2;3H\x1b[?25h");
  EXPECT_EQ(FrameUpdate(&visible, visible, controls), "");
  EXPECT_EQ(FrameUpdate(&visible, hidden, controls), "\x1b[?25l");
  EXPECT_EQ(FrameUpdate(&hidden, hidden, controls), "");
}

// In 256 colours the nearest cube entry is taken: yellow is 16 + 36*5 + 6*5 + 1 = 227 and magenta
// 16 + 36*3 + 3 = 127. Eight colours have no bright yellow, so bold with colour 33 stands in for
// 93.
TEST(FrameUpdate, ColoursInEachDepth) {
  struct Case {
    ColourDepth depth;
    std::string colours;  // what comes between the cursor move and the glyph
  };
  const Case cases[] = {
      {ColourDepth::Direct, "\x1b[38;2;255;255;85m\x1b[48;2;170;0;170m"},
      {ColourDepth::Palette256, "\x1b[38;5;227m\x1b[48;5;127m"},
      {ColourDepth::Palette16, "\x1b[93m\x1b[45m"},
      {ColourDepth::Palette8, "\x1b[1m\x1b[33m\x1b[45m"},
  };
  CellFrame frame(1, 1, TerminalCell{U'A', kYellow, kMagenta});
  for (const Case& c : cases) {
    EXPECT_EQ(FrameUpdate(nullptr, frame, test::XtermControls(c.depth)), "\x1b[1;1H" + c.colours + "A\x1b[?25l")
        << static_cast<int>(c.depth);
  }

  // Eight colours: bold ends only with a reset, which the colours follow.
  CellFrame two(2, 1, TerminalCell{U'A', kYellow, kMagenta});
  // Both cells have the same background, yet 45 is sent again because the reset for ending bold
  // cleared it too.
  two.at(1, 0) = {U'B', Rgb8{170, 170, 170}, kMagenta};
  EXPECT_EQ(FrameUpdate(nullptr, two, test::XtermControls(ColourDepth::Palette8)),
            "\x1b[1;1H\x1b[1m\x1b[33m\x1b[45mA\x1b[0m\x1b[37m\x1b[45mB\x1b[?25l");

  // Without colours (NO_COLOR): no colour sequence at all; a light bar behind dark text in reverse video,
  // bright text bold, each change from a reset.
  CellFrame plain(3, 1, TerminalCell{U'A', kYellow, kMagenta});
  // A is bright, so bold; its magenta background is not light enough for reverse video. C needs
  // neither and gets just the reset that ends B's reverse.
  plain.at(1, 0) = {U'B', kBlack, Rgb8{170, 170, 170}};
  plain.at(2, 0) = {U'C', Rgb8{170, 170, 170}, kBlack};
  EXPECT_EQ(FrameUpdate(nullptr, plain, test::XtermControls(ColourDepth::Monochrome)),
            "\x1b[1;1H\x1b[0m\x1b[1mA\x1b[0m\x1b[7mB\x1b[0mC\x1b[?25l");
}

// A character in the last column of the last row can make a terminal scroll. Of the four cells
// three are written.
TEST(FrameUpdate, TheBottomRightCellIsLeftAloneWhenWritingItWouldScroll) {
  auto controls = test::XtermControls();
  controls.avoidLastCell = true;
  const CellFrame frame(2, 2, TerminalCell{U'x', kYellow, kBlack});
  const std::string out = FrameUpdate(nullptr, frame, controls);
  EXPECT_EQ(std::count(out.begin(), out.end(), 'x'), 3);
}

}  // namespace
}  // namespace kvt
