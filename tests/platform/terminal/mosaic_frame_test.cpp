/*
 * Checks pictures drawn as braille or half blocks with small texts put back as real characters.
 * The first test sets the pixels of one cell by hand and checks glyph and colours. The others draw
 * through the graphics device of a headless run, compose a frame from its screen and look for the
 * texts in the rows of cells, where MosaicPlace tells which cell a pixel falls in.
 */
#include "platform/terminal/mosaic_frame.h"

#include <gtest/gtest.h>

#include <string>

#include "model/charset.h"
#include "support/headless_run.h"

namespace kvt {
namespace {

// 320x120 cells hold the 640x480 picture as braille at one dot a pixel.
constexpr int kDotColumns = 320, kDotRows = 120;

// The most frequent colour becomes the background and one other colour the dots. Braille glyphs
// are U+2800 plus a bit for each dot: the left column counts 1, 2, 4 and 40 hex downwards, the
// right one 8, 10, 20 and 80. The line in the second row and the dot at the bottom left make 2 +
// 10 + 40 = 52, so U+2852. Two f against one c give that cell the colour of the line.
TEST(BrailleFrame, EachCellIsBlankAHalfBlockOrTheDotsOffItsMostFrequentColour) {
  struct Case {
    const char* name;
    std::array<const char*, 4> dots;  // rows of the cell's 2x4 pixels, hex indices
    TerminalCell expected;
  };
  Screen screen;
  const auto c = [&](int i) { return screen.ShownColor(static_cast<std::uint8_t>(i)); };
  const Case cases[] = {
      {"one colour", {"99", "99", "99", "99"}, BlankCell(c(9))},
      {"upper half one colour, lower another", {"ee", "ee", "00", "00"}, {U'\u2580', c(14), c(0)}},
      {"one dot", {"00", "00", "0c", "00"}, {U'\u2820', c(12), c(0)}},
      {"a line and a dot of another colour: all in the line's", {"00", "ff", "00", "c0"}, {U'\u2852', c(15), c(0)}},
      {"a line on a filled area", {"55", "55", "a5", "55"}, {U'\u2804', c(10), c(5)}},
  };
  for (const Case& k : cases) {
    // Everything outside the tested cell has index 3, so the neighbour checked below must come out
    // blank in that colour; dots read from the wrong pixels would show there.
    screen.pixels.fill(3);
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 2; ++x) {
        screen.pixels[static_cast<std::size_t>(y * Screen::Width + x)] =
            static_cast<std::uint8_t>(std::stoi(std::string(1, k.dots[static_cast<std::size_t>(y)][x]), nullptr, 16));
      }
    }
    const CellFrame frame = ComposeBrailleFrame(screen, screen.pixels, kDotColumns, kDotRows);
    EXPECT_EQ(frame.at(0, 0), k.expected) << k.name;
    EXPECT_EQ(frame.at(1, 0), BlankCell(c(3))) << k.name;
  }
}

// The result is UTF-8, so a position found in it is a column number only as long as the cells
// before it hold ASCII characters.
std::string RowText(const CellFrame& frame, int row) {
  std::string text;
  for (int column = 0; column < frame.columns; ++column) AppendUtf8(text, frame.at(column, row).glyph);
  return text;
}

TEST(MosaicFrame, SmallTextsAreCharactersAtTheirPlaceWithNoSmudgeAroundThem) {
  test::HeadlessRun run("");
  GraphicsDevice& graphics = run.platform.graphics;
  graphics.OpenGraphics();
  graphics.SetFill(1, 5);
  graphics.FillBar(0, 0, 639, 479);  // a filled panel under the text
  graphics.SetDrawColor(15);
  // Alignment stays set for later texts, which is why it is put back before the next one is drawn.
  graphics.SetTextAlignment(HorizontalAlignment::Right, VerticalAlignment::Centre);
  graphics.DrawText(600, 20, "Alfa = 0.150");
  graphics.SetTextAlignment(HorizontalAlignment::Left, VerticalAlignment::Top);
  graphics.DrawText(8, 240, "left");
  graphics.SetDrawColor(14);
  graphics.DrawLine(0, 300, 639, 300);
  const Screen& screen = run.platform.screen();
  const Rgb8 white = screen.ShownColor(15), panel = screen.ShownColor(5);

  for (const Mosaic mosaic : {Mosaic::Braille, Mosaic::HalfBlocks}) {
    const CellFrame frame = ComposeMosaicFrame(screen, 120, 40, mosaic);
    const PicturePlace place = MosaicPlace(120, 40, mosaic);
    // The second text has its top at pixel row 240; row 243 lies inside its letters.
    const int alphaRow = place.Row(20), leftRow = place.Row(243);
    const std::string alpha = RowText(frame, alphaRow);
    const auto at = alpha.find("Alfa = 0.150");
    ASSERT_NE(at, std::string::npos) << alpha;
    // The text has 12 characters, so its last one is in column at + 11. That must be the cell of
    // pixel column 599, the last before the alignment point at 600.
    EXPECT_EQ(static_cast<int>(at) + 12 - 1, place.Column(599)) << "right-aligned where the glyphs end";
    EXPECT_EQ(frame.at(static_cast<int>(at), alphaRow).foreground, white);
    EXPECT_EQ(frame.at(static_cast<int>(at), alphaRow).background, panel);
    EXPECT_EQ(RowText(frame, leftRow).find("left"), static_cast<std::size_t>(place.Column(8)));
    int whiteElsewhere = 0;
    for (int row = 0; row < 40; ++row) {
      for (int column = 0; column < 120; ++column) {
        const TerminalCell& cell = frame.at(column, row);
        // Printable ASCII other than the space counts as a letter. The spaces inside the text are
        // therefore checked too and may not carry white.
        const bool letter = cell.glyph != U' ' && cell.glyph < 0x80;
        whiteElsewhere += !letter && (cell.foreground == white || cell.background == white);
      }
    }
    EXPECT_EQ(whiteElsewhere, 0) << "no glyph pixels as dots or blocks";
    // The line spans the full picture width, so each picture column must have its colour. With the
    // picture over all 40 rows, pixel row 300 is exactly the top of cell row 25, which makes the
    // line the foreground in half blocks as well.
    int line = 0;
    for (int column = 0; column < 120; ++column)
      line += frame.at(column, place.Row(300)).foreground == screen.ShownColor(14);
    EXPECT_EQ(line, place.width) << "a line keeps its cells";
  }
}

// The stroked fonts carry Greek letters at codes where the text screen shows
// others; as characters they read as the picture shows them.
TEST(MosaicFrame, TextsInStrokedFontsKeepTheirGreekLetters) {
  // The drawn text goes through _cp, while shown is UTF-8, the form RowText returns.
  struct Case {
    int font;
    std::string_view text;
    const char* shown;
  };
  const Case cases[] = {
      {GraphicsDevice::kLitt, "(při ω=0) ε∞ τ α β"_cp, "(při ω=0) ε∞ τ α β"},
      {GraphicsDevice::kTrip, "ε β"_cp, "ε β"},
      {GraphicsDevice::kDefaultFont, "ε'"_cp, "ε'"},
  };
  for (const Case& c : cases) {
    // A new run for each case, so no text or font setting of an earlier case is left on the
    // screen.
    test::HeadlessRun run("");
    GraphicsDevice& graphics = run.platform.graphics;
    graphics.RegisterLinkedFont(FontImage::LITT);
    graphics.RegisterLinkedFont(FontImage::TRIP);
    graphics.OpenGraphics();
    graphics.SetDrawColor(15);
    graphics.SelectFont(c.font, TextDirection::Horizontal, c.font == GraphicsDevice::kLitt ? 4 : 1);
    graphics.DrawText(100, 200, c.text);
    const CellFrame frame = ComposeMosaicFrame(run.platform.screen(), 120, 40, Mosaic::Braille);
    const PicturePlace place = MosaicPlace(120, 40, Mosaic::Braille);
    std::string shown;
    // The rows of the picture are joined because the test asks whether the text appears, not in
    // which row.
    for (int row = place.FirstRow(); row <= place.LastRow(); ++row) shown += RowText(frame, row);
    EXPECT_NE(shown.find(c.shown), std::string::npos) << c.shown;
  }
}

// An index drawn beside its letter in a smaller box stays beside it as a
// character, in the space the line leaves for it, not over a later letter.
TEST(MosaicFrame, IndicesStayBesideTheirLetters) {
  test::HeadlessRun run("");
  GraphicsDevice& graphics = run.platform.graphics;
  graphics.RegisterLinkedFont(FontImage::LITT);
  graphics.OpenGraphics();
  graphics.SetDrawColor(14);
  graphics.SelectFont(GraphicsDevice::kLitt, TextDirection::Horizontal, 6);
  // The indices are drawn as texts of their own, 5 pixels lower than their line: 175 to 170, 225
  // to 220 and 245 to 240. They must still land in the row of that line.
  graphics.DrawText(230, 170, "ε =ε  +"_cp);
  graphics.DrawText(267, 175, "∞"_cp);
  graphics.DrawText(50, 220, "kde :      ε  je statická"_cp);
  graphics.DrawText(153, 240, "ε  je optická"_cp);
  graphics.DrawText(162, 225, "s"_cp);
  graphics.DrawText(161, 245, "∞"_cp);
  const CellFrame frame = ComposeMosaicFrame(run.platform.screen(), 120, 40, Mosaic::Braille);
  std::string shown;
  // The line break keeps a match from running from the end of one row into the next.
  for (int row = 0; row < 40; ++row) shown += RowText(frame, row) + "\n";
  // In the first line two spaces follow the second ε. The index takes the one next to the letter
  // and the other stays, so the plus sign keeps its column.
  for (const char* expected : {"ε =ε∞ +", "εs je statická", "ε∞ je optická"}) {
    EXPECT_NE(shown.find(expected), std::string::npos) << expected << "\n" << shown;
  }
}

}  // namespace
}  // namespace kvt
