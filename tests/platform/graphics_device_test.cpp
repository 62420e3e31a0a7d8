/*
 * Draws through the graphics device in a headless run and reads the result back from the screen's
 * colour indices. The GraphicsTest fixture opens graphics before the test body, and its Drawn
 * method collects the non-zero pixels as a set, which the tests compare with geometry they work
 * out themselves. Tests that draw several shapes clear the viewport between them, because Drawn
 * looks at the whole screen. Further tests cover stroke size factors, text metrics, the pen, and
 * the list of text runs the screen keeps beside its pixels.
 */
#include "platform/graphics_device.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/fonts/fonts.h"
#include "support/headless_run.h"

namespace kvt {
namespace {

using test::HeadlessRun;

// GoogleTest builds a new fixture for each test, so the line mode, colours, pen and pixels of one
// test do not reach the next.
class GraphicsTest : public ::testing::Test {
 protected:
  GraphicsTest() : run("") { graphics().OpenGraphics(); }
  GraphicsDevice& graphics() { return run.platform.graphics; }
  const Screen& screen() const { return run.platform.screen(); }
  // Pixels are stored row by row, hence y * Width + x. Index 0 counts as not drawn, so shapes must
  // use another colour to be seen here.
  std::set<std::pair<int, int>> Drawn() const {
    std::set<std::pair<int, int>> points;
    for (int y = 0; y < Screen::Height; ++y)
      for (int x = 0; x < Screen::Width; ++x)
        if (screen().pixels[static_cast<std::size_t>(y * Screen::Width + x)] != 0) points.insert({x, y});
    return points;
  }
  HeadlessRun run;
};

TEST_F(GraphicsTest, OpenReportsVgaAndStartsWithTheStandardPalette) {
  // A second run is needed because the fixture has already opened its own, and this test wants the
  // value that OpenGraphics returns.
  HeadlessRun other("");
  const GraphicsMode mode = other.platform.graphics.OpenGraphics();
  EXPECT_EQ(mode.driver, kDriverVga);
  EXPECT_EQ(other.platform.screen().mode, DisplayMode::Graphics);
  // The palette's six-bit levels are stretched to eight bits: 42 * 255 / 63 = 170, and 21 gives
  // 85.
  EXPECT_EQ(other.platform.screen().ShownColor(6), (Rgb8{170, 85, 0})) << "brown is 42, 21, 0";
  EXPECT_EQ(other.platform.screen().ShownColor(15), (Rgb8{255, 255, 255}));
  // Without an adapter, opening reports a negative driver and the screen stays in text mode.
  HeadlessRun none("", GraphicsAdapter::None);
  EXPECT_LT(none.platform.graphics.OpenGraphics().driver, 0);
  EXPECT_EQ(none.platform.screen().mode, DisplayMode::Text);
}

TEST_F(GraphicsTest, BackgroundColourIsWhatIndexZeroShowsAs) {
  // Entry 5 is made black to show that the background setting touches index 0 alone: index 0 shows
  // the grey of entry 8, while index 5 keeps its own colour.
  graphics().SetPaletteRgb(5, 0, 0, 0);
  graphics().SetBackgroundColor(8);
  EXPECT_EQ(screen().ShownColor(0), (Rgb8{85, 85, 85}));
  EXPECT_EQ(screen().ShownColor(5), (Rgb8{0, 0, 0}));
}

// The expected count is the longer of the two distances plus one: (0,0) to (9,3) gives 9 + 1 = 10,
// and a single point gives 1.
struct LineCase {
  int x1, y1, x2, y2;
  std::size_t pixels;
};

TEST_F(GraphicsTest, LinesDrawBothEndsAndEveryPixelOnce) {
  const LineCase cases[] = {{10, 10, 10, 10, 1}, {10, 10, 20, 10, 11}, {20, 30, 20, 10, 21},
                            {0, 0, 9, 3, 10},    {9, 3, 0, 0, 10},     {5, 5, 1, 9, 5}};
  for (const LineCase& c : cases) {
    graphics().ClearViewport();
    graphics().SetDrawColor(12);
    graphics().DrawLine(c.x1, c.y1, c.x2, c.y2);
    const auto drawn = Drawn();
    EXPECT_EQ(drawn.size(), c.pixels) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
    EXPECT_TRUE(drawn.count({c.x1, c.y1}) && drawn.count({c.x2, c.y2}));
    EXPECT_EQ(graphics().GetPixel(c.x2, c.y2), 12);
  }
}

// A digital straight line, checked without the drawing's own arithmetic: one
// pixel for every step along the longer axis, each within half a pixel of the
// exact line across it.
TEST_F(GraphicsTest, LinesAreTheDigitalLineBetweenTheirEnds) {
  // The ends cover single points, flat and upright lines, diagonals, and slopes on both sides of
  // 45 degrees, some of them drawn backwards, up to the corners at (639, 479).
  const std::array<int, 4> cases[] = {
      {100, 100, 100, 100}, {100, 100, 140, 100}, {100, 100, 100, 60}, {100, 100, 140, 140}, {100, 100, 60, 140},
      {100, 100, 137, 113}, {100, 100, 113, 137}, {100, 100, 63, 87},  {100, 100, 87, 63},   {100, 100, 101, 140},
      {100, 100, 140, 101}, {0, 0, 639, 479},     {639, 0, 0, 479},    {5, 7, 6, 8},         {300, 200, 100, 199}};
  for (const auto& [x1, y1, x2, y2] : cases) {
    SCOPED_TRACE(::testing::Message() << "(" << x1 << "," << y1 << ")-(" << x2 << "," << y2 << ")");
    graphics().ClearViewport();
    graphics().SetDrawColor(12);
    graphics().DrawLine(x1, y1, x2, y2);
    const auto drawn = Drawn();
    // Major is the axis with the longer distance and minor the one across it. At exactly 45
    // degrees x is taken as major, which makes no difference to the count.
    const bool steep = std::abs(y2 - y1) > std::abs(x2 - x1);
    const int majorFrom = steep ? y1 : x1, majorTo = steep ? y2 : x2;
    const int minorFrom = steep ? x1 : y1, minorTo = steep ? x2 : y2;
    EXPECT_EQ(drawn.size(), static_cast<std::size_t>(std::abs(majorTo - majorFrom) + 1));
    std::set<int> majors;
    for (const auto& [x, y] : drawn) {
      const int major = steep ? y : x, minor = steep ? x : y;
      // insert reports false for a position already seen. With the count above and the range
      // below, this proves exactly one pixel at each step.
      EXPECT_TRUE(majors.insert(major).second) << "two pixels at " << major;
      EXPECT_GE(major, std::min(majorFrom, majorTo));
      EXPECT_LE(major, std::max(majorFrom, majorTo));
      // A single point has no length to divide by, so its exact place is the start. Otherwise, on
      // the line from (100,100) to (137,113), x = 110 gives 100 + 13 * 10 / 37 = 103.51, and only
      // y = 104 is within half a pixel.
      const double exact = majorTo == majorFrom ? minorFrom
                                                : minorFrom + static_cast<double>(minorTo - minorFrom) *
                                                                  (major - majorFrom) / (majorTo - majorFrom);
      EXPECT_LE(std::fabs(minor - exact), 0.5) << "pixel " << x << "," << y;
    }
  }
}

// Every pixel of a circle lies within half a pixel of its radius, the ring has
// no gap along either axis, and it is the same in all eight octants.
TEST_F(GraphicsTest, CirclesKeepWithinHalfAPixelOfTheirRadiusWithoutGaps) {
  // The centre leaves room for the largest radius, 200, so the ring is not cut off by a screen
  // edge.
  constexpr int cx = 320, cy = 240;
  for (int radius : {1, 2, 3, 4, 5, 7, 10, 16, 25, 50, 99, 200}) {
    SCOPED_TRACE(::testing::Message() << "radius " << radius);
    graphics().ClearViewport();
    graphics().SetDrawColor(10);
    graphics().DrawCircle(cx, cy, radius);
    const auto drawn = Drawn();
    std::set<std::pair<int, int>> offsets;
    for (const auto& [x, y] : drawn) {
      const int dx = x - cx, dy = y - cy;
      offsets.insert({dx, dy});
      // For radius 5, the offset (5,2) lies at 5.39 and passes, while (4,4) lies at 5.66 and
      // fails.
      EXPECT_LE(std::fabs(std::hypot(dx, dy) - radius), 0.5) << "pixel " << dx << "," << dy;
    }
    for (const auto& [dx, dy] : offsets) {
      // Three mirror images are enough: left to right, top to bottom and across the diagonal. As
      // each is required for every offset, together they reach all eight octants.
      for (const auto& mirrored : {std::pair{-dx, dy}, {dx, -dy}, {dy, dx}}) {
        EXPECT_TRUE(offsets.count(mirrored)) << dx << "," << dy << " without its mirror image";
      }
    }
    // Looks at each column and row the ring spans and wants a pixel on both sides of the centre. A
    // pixel on the axis itself counts for both sides, which matters at the ends, where the two
    // halves meet.
    for (int t = -radius; t <= radius; ++t) {
      bool above = false, below = false, left = false, right = false;
      for (const auto& [dx, dy] : offsets) {
        above = above || (dx == t && dy <= 0);
        below = below || (dx == t && dy >= 0);
        left = left || (dy == t && dx <= 0);
        right = right || (dy == t && dx >= 0);
      }
      EXPECT_TRUE(above && below && left && right) << "a gap at " << t;
    }
  }
}

// Exclusive-or flips a pixel each time it is drawn: a shape that touched any
// pixel twice would leave holes where the copy mode shows its colour.
TEST_F(GraphicsTest, ExclusiveOrDrawsEachPixelOnce) {
  struct Shape {
    const char* name;
    void (*draw)(GraphicsDevice&);
  };
  // The flat, thin and one-row rectangles have opposite sides that touch or coincide, so drawing
  // four full sides would flip some pixels twice.
  const Shape shapes[] = {
      {"steep line", [](GraphicsDevice& g) { g.DrawLine(10, 10, 33, 90); }},
      {"shallow line", [](GraphicsDevice& g) { g.DrawLine(200, 90, 10, 61); }},
      {"point", [](GraphicsDevice& g) { g.DrawLine(50, 50, 50, 50); }},
      {"rectangle", [](GraphicsDevice& g) { g.DrawRectangle(20, 20, 50, 40); }},
      {"flat rectangle", [](GraphicsDevice& g) { g.DrawRectangle(20, 20, 50, 21); }},
      {"thin rectangle", [](GraphicsDevice& g) { g.DrawRectangle(20, 20, 20, 40); }},
      {"rectangle of one row", [](GraphicsDevice& g) { g.DrawRectangle(20, 20, 50, 20); }},
      {"small circle", [](GraphicsDevice& g) { g.DrawCircle(100, 100, 1); }},
      {"circle", [](GraphicsDevice& g) { g.DrawCircle(100, 100, 37); }},
      {"arc", [](GraphicsDevice& g) { g.DrawArc(300, 200, 25, 55, 90, 90); }},
      {"half circle", [](GraphicsDevice& g) { g.DrawArc(300, 200, 0, 180, 70, 70); }},
      {"polyline",
       [](GraphicsDevice& g) {
         g.MovePen(400, 100);
         g.DrawLineTo(450, 130);
         // The second segment starts beside the end of the first, at (451,131) instead of
         // (450,130), so the two share no pixel that could be flipped back.
         g.MovePen(451, 131);
         g.DrawLineTo(500, 100);
       }},
  };
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    graphics().ClearViewport();
    graphics().SetDrawColor(9);
    // The copy mode drawing is the reference. On an empty screen Xor with 9 gives 0 ^ 9 = 9, and a
    // second touch gives 9 ^ 9 = 0, which would be missing from Drawn.
    graphics().SetLineMode(LineMode::Copy);
    shape.draw(graphics());
    const auto copied = Drawn();
    graphics().ClearViewport();
    graphics().SetLineMode(LineMode::Xor);
    shape.draw(graphics());
    EXPECT_EQ(Drawn(), copied);
    graphics().SetLineMode(LineMode::Copy);
  }
}

TEST_F(GraphicsTest, ExclusiveOrTwiceRestoresThePicture) {
  // A non-zero ground shows that the old index is combined, not just replaced: 3 ^ 10 = 9, and 9 ^
  // 10 = 3 again.
  graphics().SetFill(1, 3);
  graphics().FillBar(0, 0, 100, 100);
  graphics().SetLineMode(LineMode::Xor);
  graphics().SetDrawColor(10);
  graphics().DrawLine(5, 5, 90, 60);
  graphics().DrawRectangle(20, 20, 50, 40);
  EXPECT_EQ(graphics().GetPixel(5, 5), 3 ^ 10);
  EXPECT_EQ(graphics().GetPixel(20, 20), 3 ^ 10) << "a corner is drawn once";
  // The line crosses the rectangle, so pixels they share are flipped four times in all; an even
  // number of flips still ends at 3.
  graphics().DrawLine(5, 5, 90, 60);
  graphics().DrawRectangle(20, 20, 50, 40);
  for (int y = 0; y <= 100; ++y)
    for (int x = 0; x <= 100; ++x) ASSERT_EQ(graphics().GetPixel(x, y), 3) << x << "," << y;
}

TEST_F(GraphicsTest, FillBarIncludesItsEdgesInAnyCornerOrder) {
  graphics().SetFill(1, 9);
  // The lower right corner is given first. Both edges count, so the bar is 30 - 10 + 1 = 21 wide
  // and 20 - 5 + 1 = 16 high.
  graphics().FillBar(30, 20, 10, 5);
  EXPECT_EQ(Drawn().size(), 21u * 16u);
  EXPECT_EQ(graphics().GetPixel(10, 5), 9);
  EXPECT_EQ(graphics().GetPixel(30, 20), 9);
  // These two pixels lie just outside the right and top edges.
  EXPECT_EQ(graphics().GetPixel(31, 20), 0);
  EXPECT_EQ(graphics().GetPixel(10, 4), 0);
}

TEST_F(GraphicsTest, ArcsRunCounterClockwiseFromThreeOClock) {
  graphics().SetDrawColor(14);
  // The angles come before the radii: 0 to 90 degrees, 40 across and 20 up. Screen y grows
  // downward, so the end at 90 degrees is (100, 100 - 20).
  graphics().DrawArc(100, 100, 0, 90, 40, 20);
  EXPECT_EQ(graphics().GetPixel(140, 100), 14) << "start at 3 o'clock";
  EXPECT_EQ(graphics().GetPixel(100, 80), 14) << "end at 12 o'clock (90 is up)";
  EXPECT_EQ(graphics().GetPixel(60, 100), 0) << "nothing at 9 o'clock";
  // Every pixel must stay in the upper right quarter, which catches an arc that runs the other way
  // round.
  for (const auto& [x, y] : Drawn()) {
    EXPECT_GE(x, 100);
    EXPECT_LE(y, 100);
  }
  graphics().ClearViewport();
  // The end angle 360 is not folded to 0, which would turn the lower half into something else; it
  // ends at 3 o'clock, (110,100).
  graphics().DrawArc(100, 100, 180, 360, 10, 10);
  EXPECT_EQ(graphics().GetPixel(90, 100), 14);
  EXPECT_EQ(graphics().GetPixel(100, 110), 14) << "270 is down";
  EXPECT_EQ(graphics().GetPixel(110, 100), 14);
}

TEST_F(GraphicsTest, CircleOfRadiusOneSurroundsItsCentre) {
  graphics().SetDrawColor(10);
  graphics().DrawCircle(50, 50, 1);
  EXPECT_EQ(graphics().GetPixel(50, 50), 0);
  // Only the four direct neighbours are required; the test leaves the diagonal ones open.
  for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
    EXPECT_EQ(graphics().GetPixel(50 + dx, 50 + dy), 10);
  }
}

TEST_F(GraphicsTest, PenMovesWithDrawLineTo) {
  graphics().SetDrawColor(7);
  graphics().MovePen(10, 10);
  graphics().DrawLineTo(20, 10);
  graphics().DrawLineTo(20, 30);
  EXPECT_EQ(graphics().PenX(), 20);
  EXPECT_EQ(graphics().PenY(), 30);
  // The first line has 11 pixels and the second 21, but the corner (20,10) belongs to both and is
  // one entry in the set.
  EXPECT_EQ(Drawn().size(), 11u + 20u);
  graphics().ClearViewport();
  // Clearing the viewport also sends the pen home, so code that draws on with DrawLineTo must move
  // the pen again.
  EXPECT_EQ(graphics().PenX(), 0);
  EXPECT_TRUE(Drawn().empty());
}

TEST_F(GraphicsTest, CloseGraphicsClearsTheTextScreen) {
  // Something is written first, since an already empty text screen would pass without having been
  // cleared.
  run.platform.console.WriteText("text");
  graphics().CloseGraphics();
  EXPECT_EQ(screen().mode, DisplayMode::Text);
  EXPECT_EQ(screen().character(0, 0), ' ');
  EXPECT_EQ(screen().attribute(0, 0), 0x07);
}

TEST(StrokeSizeFactor, FollowsTheSizeTable) {
  // Sizes 0 and 4 both leave the font at its own size; 1 to 3 shrink it and 5 upward enlarge it.
  const std::pair<int, SizeFactor> table[] = {{0, {1, 1}}, {1, {3, 5}}, {2, {2, 3}}, {3, {3, 4}},
                                              {4, {1, 1}}, {5, {4, 3}}, {6, {5, 3}}, {7, {2, 1}},
                                              {8, {5, 2}}, {9, {3, 1}}, {10, {4, 1}}};
  for (const auto& [size, factor] : table) {
    const SizeFactor f = StrokeSizeFactor(size);
    // Cross-multiplying compares the ratios in whole numbers, so an unreduced factor such as 6/10
    // would equal 3/5.
    EXPECT_EQ(f.numerator * factor.denominator, factor.numerator * f.denominator) << "size " << size;
  }
}

class TextMetricsTest : public GraphicsTest {
 protected:
  void SetUp() override {
    // Runs after the base constructor has opened graphics. The fonts must be registered before
    // they are selected, or the bitmap font would be measured instead; a negative result means
    // that registering failed, and a failed assert here skips the test body.
    ASSERT_GE(graphics().RegisterLinkedFont(FontImage::LITT), 0);
    ASSERT_GE(graphics().RegisterLinkedFont(FontImage::TRIP), 0);
  }
  static int Advances(int font, std::string_view text) {
    int sum = 0;
    // Sums the advances before scaling. The cast matters where char is signed: code 0xEE would
    // otherwise become a negative index.
    for (char c : text) sum += StrokedFont(font)->glyphs[static_cast<std::uint8_t>(c)].advance;
    return sum;
  }
};

TEST_F(TextMetricsTest, WidthAndHeightFollowTheSizeFactor) {
  // The text has seven characters, one byte each after the conversion, which is where the factor 7
  // below comes from.
  const std::string_view text = "ε =ε  +"_cp;
  for (int size : {0, 1, 4, 5, 6}) {
    const SizeFactor f = StrokeSizeFactor(size);
    graphics().SelectFont(GraphicsDevice::kLitt, TextDirection::Horizontal, size);
    // The whole sum is multiplied first and divided once, so the fraction is dropped only once.
    // Scaling letter by letter could give a smaller width.
    EXPECT_EQ(graphics().TextWidth(text), Advances(GraphicsDevice::kLitt, text) * f.numerator / f.denominator);
    // The height is capital height plus descender, scaled and cut to a whole number: at size 5 it
    // is 10 * 4 / 3 = 13, at size 1 it is 10 * 3 / 5 = 6.
    EXPECT_EQ(graphics().TextHeight(text), (8 + 2) * f.numerator / f.denominator);
    graphics().SelectFont(GraphicsDevice::kTrip, TextDirection::Horizontal, size);
    EXPECT_EQ(graphics().TextHeight(text), (24 + 7) * f.numerator / f.denominator);
    graphics().SelectFont(GraphicsDevice::kDefaultFont, TextDirection::Horizontal, size);
    // The bitmap font grows in whole multiples of its 8-pixel cell and treats size 0 as 1: size 4
    // gives 8 * 4 * 7 = 224.
    EXPECT_EQ(graphics().TextWidth(text), 8 * std::max(size, 1) * 7);
    EXPECT_EQ(graphics().TextHeight(text), 8 * std::max(size, 1));
  }
}

TEST_F(TextMetricsTest, AnUnregisteredStrokedFontFallsBackToTheBitmapFont) {
  // The fixture has registered both fonts, so a run without any is made here. Two characters of
  // the bitmap font at size 1 take 2 * 8 = 16 pixels.
  HeadlessRun fresh("");
  fresh.platform.graphics.SelectFont(GraphicsDevice::kLitt, TextDirection::Horizontal, 1);
  EXPECT_EQ(fresh.platform.graphics.TextWidth("ab"), 16);
}

TEST_F(TextMetricsTest, DrawTextAtPenMovesThePenOnlyForLeftAlignedHorizontalText) {
  graphics().SelectFont(GraphicsDevice::kLitt, TextDirection::Horizontal, 4);
  graphics().MovePen(100, 50);
  graphics().DrawTextAtPen("abc");
  EXPECT_EQ(graphics().PenX(), 100 + graphics().TextWidth("abc"));
  graphics().SetTextAlignment(HorizontalAlignment::Centre, VerticalAlignment::Top);
  graphics().DrawTextAtPen("abc");
  // The pen is where the left-aligned text put it, so the centred one has not moved it.
  EXPECT_EQ(graphics().PenX(), 100 + graphics().TextWidth("abc"));
  graphics().SetTextAlignment(HorizontalAlignment::Left, VerticalAlignment::Top);
  graphics().SelectFont(GraphicsDevice::kLitt, TextDirection::Upward, 4);
  graphics().DrawTextAtPen("abc");
  // The width is asked for while the upward direction is selected, so this also expects it to be
  // the same in both directions.
  EXPECT_EQ(graphics().PenX(), 100 + graphics().TextWidth("abc"));
}

}  // namespace
}  // namespace kvt

namespace kvt {
namespace {

// Copies the texts out in the order they are stored, so the result can be compared with plain
// strings. Only the first count entries of the array are in use.
std::vector<std::string> RunTexts(const Screen& screen) {
  std::vector<std::string> texts;
  for (std::uint16_t i = 0; i < screen.textRuns.count; ++i) texts.emplace_back(screen.textRuns.runs[i].text());
  return texts;
}

TEST_F(GraphicsTest, TextRunsCoverTheGlyphsDrawnAndGoWhenOverdrawn) {
  graphics().RegisterLinkedFont(FontImage::LITT);
  graphics().SetDrawColor(14);
  graphics().SetTextAlignment(HorizontalAlignment::Right, VerticalAlignment::Centre);
  graphics().DrawText(600, 20, "Alfa = 0.150");
  ASSERT_EQ(screen().textRuns.count, 1);
  // A reference into the screen's own list, not a copy. It is last read before FillBar removes
  // this run.
  const TextRun& run = screen().textRuns.runs[0];
  EXPECT_EQ(run.colour, 14);
  EXPECT_EQ(run.alignment, HorizontalAlignment::Right);
  // Every glyph pixel lies in the run's box.
  for (const auto& [x, y] : Drawn()) {
    // The box includes x0 and y0 but not x1 and y1.
    EXPECT_TRUE(x >= run.x0 && x < run.x1 && y >= run.y0 && y < run.y1) << x << ',' << y;
  }
  graphics().SetTextAlignment(HorizontalAlignment::Left, VerticalAlignment::Top);
  graphics().SelectFont(GraphicsDevice::kLitt, TextDirection::Upward, 6);
  graphics().DrawText(300, 300, "upward");
  const TextRun& upward = screen().textRuns.runs[1];
  EXPECT_TRUE(upward.upward);
  // Both texts are on the screen now, so a pixel may lie in either box.
  for (const auto& [x, y] : Drawn()) {
    const bool inFirst = x >= run.x0 && x < run.x1 && y >= run.y0 && y < run.y1;
    const bool inSecond = x >= upward.x0 && x < upward.x1 && y >= upward.y0 && y < upward.y1;
    EXPECT_TRUE(inFirst || inSecond) << x << ',' << y;
  }

  // Colour 0 makes the bar wipe what it covers.
  graphics().SetFill(1, 0);
  // The first text ends at x = 600 and is centred on y = 20, so the bar covers only a strip near
  // its end. That is enough to drop the whole run, while the text at x = 300 stays.
  graphics().FillBar(590, 18, 700, 19);  // touches the first text only
  EXPECT_EQ(RunTexts(screen()), std::vector<std::string>{"upward"});
  graphics().ClearViewport();
  EXPECT_EQ(screen().textRuns.count, 0);
}

TEST_F(GraphicsTest, ATextOverAnotherOfItsSizeHidesItAndASmallOneBesideItDoesNot) {
  graphics().SetDrawColor(1);
  graphics().DrawText(173, 11, "Title");  // a shadow, then the title over it
  graphics().SetDrawColor(15);
  graphics().DrawText(170, 10, "Title");
  graphics().DrawText(100, 100, "e = e  +");
  // The star sits four pixels higher than the formula and within its width, and much smaller; both
  // must remain listed.
  graphics().DrawText(110, 96, "*");
  // Spaces draw no pixels and leave no run, so this text is missing from the list below.
  graphics().DrawText(100, 200, "   ");
  EXPECT_EQ(RunTexts(screen()), (std::vector<std::string>{"Title", "e = e  +", "*"}));
  // Both copies read the same, so the colour tells which one was kept: 15 is the title, 1 the
  // shadow.
  EXPECT_EQ(screen().textRuns.runs[0].colour, 15);
  graphics().CloseGraphics();
  EXPECT_EQ(screen().textRuns.count, 0);
}

}  // namespace
}  // namespace kvt
