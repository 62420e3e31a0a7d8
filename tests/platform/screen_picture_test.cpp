/*
 * Checks how a Screen becomes a picture and how that picture becomes a PNG file. The text tests
 * fill character and attribute cells, render them with a made-up font and compare pixel by pixel
 * through CellMismatch, which works out the expected colours on its own. Cursor blinking is
 * checked against a full rendering of the same screen. The screenshot tests save into a scratch
 * folder at a fixed time, so file names are predictable, and read the files back with ReadPng.
 */
#include "platform/screen_picture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/png_file.h"
#include "support/picture_compare.h"
#include "support/scratch_folder.h"

namespace kvt {
namespace {

constexpr std::uint8_t kGlyph = 'A';

// A font whose glyph 'A' has a different bit pattern on every row, so that a
// swapped bit order, a shifted row or a wrong cell shows.
struct PatternFont {
  std::array<std::uint8_t, 256 * 16> rows{};
  // Members are initialised in declaration order, so rows must stay above font; the glyph's bits
  // are filled in afterwards by the constructor.
  BitmapFont font{8, 16, rows};
  PatternFont() {
    for (int y = 0; y < 16; ++y) {
      // Row 0 is 0x81, row 1 0x41 and row 8 0x80. Rows 7 and 15 would both be 0x01 without the
      // extra 0xF0, which makes row 15 0xF1.
      rows[static_cast<std::size_t>(kGlyph * 16 + y)] =
          static_cast<std::uint8_t>((0x80 >> (y % 8)) | (y < 8 ? 0x01 : 0x00) | (y == 15 ? 0xF0 : 0x00));
    }
  }
};

// A cell is two bytes, the character and then its attribute.
void PutCell(Screen& screen, int column, int row, std::uint8_t character, std::uint8_t attribute) {
  screen.cells[Screen::Offset(column, row)] = character;
  screen.cells[Screen::Offset(column, row) + 1] = attribute;
}

// Empty when cell (column, row) of the picture shows the glyph in the
// attribute's colours (cursor scan lines first..last in the foreground), else
// where it does not.
std::string CellMismatch(const ScreenPicture& picture, const BitmapFont& font, int column, int row,
                         std::uint8_t character, std::uint8_t attribute, int cursorFirst = 1, int cursorLast = 0) {
  // The low nibble is the foreground and the high nibble the background: 0x5E gives colour 14 on
  // colour 5.
  const std::uint32_t fg = PackRgb(TextColor(attribute & 0x0F));
  const std::uint32_t bg = PackRgb(TextColor(attribute >> 4));
  for (int y = 0; y < kCellHeight; ++y) {
    for (int x = 0; x < kCellWidth; ++x) {
      // The default range 1..0 holds no line, so without cursor arguments the font alone decides.
      // Within the range the whole line is foreground, whatever the glyph has there.
      const bool lit = (y >= cursorFirst && y <= cursorLast) || (font.row(character, y) & (0x80 >> x)) != 0;
      const std::uint32_t want = lit ? fg : bg;
      const int px = column * kCellWidth + x, py = row * kCellHeight + y;
      const std::uint32_t got = picture.at(px, py);
      if (got != want) {
        std::ostringstream where;
        where << "cell (" << column << ", " << row << ") pixel (" << px << ", " << py << "): expected " << std::hex
              << want << ", got " << got;
        return where.str();
      }
    }
  }
  return {};
}

TEST(RenderScreen, TextCellsShowTheirGlyphInTheAttributeColours) {
  PatternFont pattern;
  Screen screen;
  PutCell(screen, 3, 2, kGlyph, 0x5E);    // yellow on magenta, as the highlight bar
  PutCell(screen, 79, 24, kGlyph, 0xF1);  // blue on white: the high nibble is a full background colour
  // First line after last line means a hidden cursor, so it can't cover a cell under test although
  // the cursor is passed as on.
  screen.cursorFirstLine = 6;
  screen.cursorLastLine = 0;

  // The lambda lets picture be const even though this RenderScreen overload fills an output
  // argument.
  const ScreenPicture picture = [&] {
    ScreenPicture p;
    RenderScreen(screen, true, p, pattern.font);
    return p;
  }();
  ASSERT_EQ(picture.width, 640);
  ASSERT_EQ(picture.height, 400);
  EXPECT_EQ(CellMismatch(picture, pattern.font, 3, 2, kGlyph, 0x5E), "");
  EXPECT_EQ(CellMismatch(picture, pattern.font, 79, 24, kGlyph, 0xF1), "");
  // The right-hand neighbour was not written to, so it must still show a blank in the default
  // attribute; a glyph drawn too wide would spill into it.
  EXPECT_EQ(CellMismatch(picture, pattern.font, 4, 2, ' ', 0x07), "");
  // Bit 7 is the leftmost pixel: row 0 lights x 0 and 7, row 1 x 1 and 7.
  const std::uint32_t yellow = PackRgb({255, 255, 85}), magenta = PackRgb({170, 0, 170});
  // These colours are spelled out as numbers, so the check doesn't lean on TextColor as
  // CellMismatch does. Cell (3, 2) starts at pixel (24, 32).
  EXPECT_EQ(picture.at(3 * 8 + 0, 2 * 16), yellow);
  EXPECT_EQ(picture.at(3 * 8 + 1, 2 * 16), magenta);
  EXPECT_EQ(picture.at(3 * 8 + 7, 2 * 16), yellow);
  EXPECT_EQ(picture.at(3 * 8 + 1, 2 * 16 + 1), yellow);
}

TEST(CursorScanLines, ScalesTheEightLineShapeToTheSixteenLineCell) {
  struct Case {
    int first, last, wantFirst, wantLast;
  };
  for (const Case c : {Case{6, 7, 12, 15}, Case{0, 7, 0, 15}, Case{3, 3, 6, 7}, Case{7, 9, 14, 15}}) {
    const CursorLines lines = CursorScanLines(c.first, c.last);
    EXPECT_EQ(lines.first, c.wantFirst) << c.first << ".." << c.last;
    EXPECT_EQ(lines.last, c.wantLast) << c.first << ".." << c.last;
  }
  EXPECT_GT(CursorScanLines(6, 0).first, CursorScanLines(6, 0).last);  // hidden
}

TEST(RenderScreen, CursorIsDrawnInItsShapeOnlyWhileVisibleAndOn) {
  PatternFont pattern;
  struct Case {
    int first, last;
    bool on;
    int wantFirst, wantLast;  // empty when first > last
  };
  // The last two cases expect the bare glyph, one because the shape is hidden and the other
  // because the blink phase is off.
  for (const Case c :
       {Case{6, 7, true, 12, 15}, Case{0, 7, true, 0, 15}, Case{6, 0, true, 1, 0}, Case{6, 7, false, 1, 0}}) {
    Screen screen;
    PutCell(screen, 10, 4, kGlyph, 0x1E);
    screen.cursorColumn = 10;
    screen.cursorRow = 4;
    screen.cursorFirstLine = c.first;
    screen.cursorLastLine = c.last;
    ScreenPicture picture;
    RenderScreen(screen, c.on, picture, pattern.font);
    EXPECT_EQ(CellMismatch(picture, pattern.font, 10, 4, kGlyph, 0x1E, c.wantFirst, c.wantLast), "")
        << "shape " << c.first << ".." << c.last << (c.on ? " on" : " off");
  }
}

TEST(RenderCursorCell, BlinksTheCursorCellToWhatAWholeRenderingGives) {
  Screen screen;
  // Neighbouring cells differ in both character and attribute, so drawing the wrong cell or
  // touching one beside it would show up in the full comparison.
  for (int i = 0; i < Screen::Columns * Screen::Rows; ++i) {
    screen.cells[static_cast<std::size_t>(2 * i)] = static_cast<std::uint8_t>(0x21 + i % 90);
    screen.cells[static_cast<std::size_t>(2 * i + 1)] = static_cast<std::uint8_t>(i % 256);
  }
  // The last cell puts offsets at their limit. Its index 1999 gives attribute 1999 % 256 = 207, or
  // 0xCF, whose two colours differ, so the cursor stands out from the background.
  screen.cursorColumn = 79;
  screen.cursorRow = 24;
  ScreenPicture picture = RenderScreen(screen, true);
  // Redraws the cursor's cell inside picture and returns where it lies, in pixels; the rest of
  // picture must stay as it was.
  const auto cell = RenderCursorCell(screen, false, picture);
  ASSERT_TRUE(cell.has_value());
  EXPECT_EQ(cell->x, 79 * 8);
  EXPECT_EQ(cell->y, 24 * 16);
  EXPECT_TRUE(test::SamePicture(picture, RenderScreen(screen, false), "off"));
  RenderCursorCell(screen, true, picture);
  EXPECT_TRUE(test::SamePicture(picture, RenderScreen(screen, true), "on"));

  // The cursor is still passed as on below, so the empty result comes from the shape alone.
  screen.cursorFirstLine = 6;  // hidden: nothing to blink
  screen.cursorLastLine = 0;
  EXPECT_FALSE(RenderCursorCell(screen, true, picture).has_value());
}

TEST(RenderScreen, GraphicsShowsThePaletteWithColourZeroAsTheBackground) {
  Screen screen;
  screen.mode = DisplayMode::Graphics;
  // Palette components run from 0 to 63 and are widened to 0..255, so 63 must come out as 255.
  screen.palette[1] = {63, 0, 0};
  screen.palette[15] = {10, 20, 30};
  screen.backgroundColor = 1;
  screen.borderColor = 15;
  // The last pixel, (639, 479), catches a picture cut short; the next line sets (2, 1), which uses
  // entry 1 directly rather than through colour 0.
  screen.pixels[Screen::Width * Screen::Height - 1] = 15;
  screen.pixels[Screen::Width + 2] = 1;
  const ScreenPicture picture = RenderScreen(screen, true);
  ASSERT_EQ(picture.width, 640);
  ASSERT_EQ(picture.height, 480);
  EXPECT_EQ(picture.at(0, 0), PackRgb({255, 0, 0}));  // colour 0 shows entry 1
  EXPECT_EQ(picture.at(2, 1), PackRgb({255, 0, 0}));
  EXPECT_EQ(picture.at(639, 479), PackRgb(Expand({10, 20, 30})));
  EXPECT_EQ(BorderColor(screen), Expand({10, 20, 30}));

  // Entry 15 still holds the custom colour here, so this fails if text mode consults the palette.
  screen.mode = DisplayMode::Text;  // text keeps the standard colours
  EXPECT_EQ(BorderColor(screen), TextColor(15));
}

class ScreenshotTest : public ::testing::Test {
 protected:
  // File names carry local time, so the zone is pinned to UTC to give the same names on machines
  // anywhere; tzset makes the C library take up the change.
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
  }

  static ScreenPicture Picture() {
    Screen screen;
    screen.mode = DisplayMode::Graphics;
    // The sum runs from 0 to 8, so at most nine colours occur, and the shift by row makes swapped
    // rows visible.
    for (std::size_t i = 0; i < screen.pixels.size(); ++i)
      screen.pixels[i] = static_cast<std::uint8_t>(i % 7 + i / 640 % 3);
    return RenderScreen(screen, false);
  }

  // Must stay above folder_, which is initialised from it and refers to its path.
  test::ScratchFolder scratch_;
  const std::filesystem::path& folder_ = scratch_.path();
  static constexpr std::time_t kWhen = 1700000000;  // 2023-11-14 22:13:20 UTC
};

TEST_F(ScreenshotTest, NamesCarryTheLocalTimeAndASuffix) {
  // Number 0 adds no suffix; 2 adds "-2" before the extension.
  EXPECT_EQ(ScreenshotFileName(0, 0), "kvt-19700101-000000.png");
  EXPECT_EQ(ScreenshotFileName(kWhen, 0), "kvt-20231114-221320.png");
  EXPECT_EQ(ScreenshotFileName(kWhen, 2), "kvt-20231114-221320-2.png");
}

TEST_F(ScreenshotTest, SavedPngHasThePicturesPixels) {
  const ScreenPicture picture = Picture();
  const auto file = SaveScreenshot(picture, folder_, kWhen);
  EXPECT_EQ(file, folder_ / "kvt-20231114-221320.png");
  const ScreenPicture back = testing::ReadPng(file);
  EXPECT_EQ(back.width, picture.width);
  EXPECT_EQ(back.height, picture.height);
  EXPECT_TRUE(test::SamePicture(back, picture));
}

TEST_F(ScreenshotTest, PicturesOfFewOrManyColoursComeBackTheSame) {
  // Up to 16 colours go as a palette, more as RGB; odd widths end in half a byte.
  const auto colours = [](int width, int height, int count) {
    ScreenPicture picture{width, height, {}};
    // Colours come in runs of three pixels. The multiplier is odd, so distinct counts stay
    // distinct after the cut to 24 bits: 99 by 50 pixels make 1650 runs and as many colours, short
    // of the 4000 allowed.
    for (int i = 0; i < width * height; ++i)
      picture.pixels.push_back(static_cast<std::uint32_t>((i / 3 % count) * 0x010305) & 0xFFFFFFu);
    return picture;
  };
  const std::pair<const char*, ScreenPicture> cases[] = {
      {"a screen", Picture()},
      {"one pixel", colours(1, 1, 1)},
      {"16 colours", colours(641, 3, 16)},
      {"17 colours", colours(641, 3, 17)},
      {"many colours", colours(99, 50, 4000)},
  };
  for (const auto& [name, picture] : cases) {
    const auto file = SaveScreenshot(picture, folder_, kWhen);
    const ScreenPicture back = testing::ReadPng(file);
    // Frees the name for the next case, since all of them save with the same time.
    std::filesystem::remove(file);
    EXPECT_EQ(back.width, picture.width) << name;
    EXPECT_EQ(back.height, picture.height) << name;
    EXPECT_TRUE(back.pixels == picture.pixels) << name;
  }
}

TEST_F(ScreenshotTest, NeverOverwritesAnExistingFile) {
  const ScreenPicture picture = Picture();
  // Leaves a gap in the numbering: the plain name is free but "-1" is taken, so the three saves
  // must give no suffix, then 2, then 3.
  std::ofstream(folder_ / "kvt-20231114-221320-1.png") << "keep";
  EXPECT_EQ(SaveScreenshot(picture, folder_, kWhen).filename(), "kvt-20231114-221320.png");
  EXPECT_EQ(SaveScreenshot(picture, folder_, kWhen).filename(), "kvt-20231114-221320-2.png");
  EXPECT_EQ(SaveScreenshot(picture, folder_, kWhen).filename(), "kvt-20231114-221320-3.png");
  std::ifstream kept(folder_ / "kvt-20231114-221320-1.png");
  std::string content;
  kept >> content;
  EXPECT_EQ(content, "keep");
}

TEST_F(ScreenshotTest, AFolderThatCannotTakeItIsAnErrorNamingTheFile) {
  // The folder is not created first, and saving must report that instead of making it.
  const auto missing = folder_ / "missing";
  try {
    SaveScreenshot(Picture(), missing, kWhen);
    FAIL() << "saved into a missing folder";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("missing/kvt-20231114-221320.png"), std::string::npos) << e.what();
  }
}

TEST_F(ScreenshotTest, AWriteThatFailsIsAnError) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  // Opening this device works but writing to it fails as if the disk were full. Buffered output
  // may not fail until it is flushed, so the writer has to notice errors that late as well.
  std::FILE* full = std::fopen("/dev/full", "wb");
  ASSERT_NE(full, nullptr);
  EXPECT_THROW(WritePicturePng(Picture(), full, "/dev/full"), std::runtime_error);
  // The handle stays the caller's even when WritePicturePng throws, so it is closed here.
  std::fclose(full);
}

}  // namespace
}  // namespace kvt
