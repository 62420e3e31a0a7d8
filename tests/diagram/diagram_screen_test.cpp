/*
 * Draws the diagram's layers on a headless screen and reads single pixels back to check positions,
 * colours and the text settings left behind. DiagramRun loads the fixture, forms the window and
 * enters graphics mode; the base layer is then drawn first and the overlay on top of it. Expected
 * places come from PlanAxes and the PlotMap functions, fed with the same window and the frame 70,
 * 70, 639, 421. The last test holds the legend's number format against the console's.
 */
#include "diagram/diagram_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "diagram/axis_plan.h"
#include "diagram/diagram_fixture.h"
#include "diagram/diagram_layout.h"
#include "diagram/value_window.h"
#include "platform/fonts/fonts.h"
#include "relaxation/hn_model.h"
#include "support/headless_run.h"

namespace kvt {
namespace {

using test::HeadlessRun;
namespace layout = diagram_layout;

// The diagram frame showing `window`.
PlotFrame Framed(const ValueWindow& window) { return {window, 70, 70, 639, 421}; }
const std::string kTwentyCharacterName = "Polyvinylchlorid 20%";

// A headless run with the fixture material loaded as material 1 and the
// graphics mode entered, as the evaluation leaves it before a diagram.
struct DiagramRun : HeadlessRun {
  // The order matters: the window is formed from the extremes of the measured buffer, so the
  // buffer must be filled first. The font is registered before graphics mode is opened.
  explicit DiagramRun(std::string_view keys = "") : HeadlessRun(keys) {
    state.store.MaterialNames[1] = kTwentyCharacterName;
    state.store.CurrentPoints = test::FixtureRows();
    FillPlotBuffer(measured, state.store.CurrentPoints);
    window = FormValueWindow(ExtremesOf(measured, RowsPerMaterial));
    platform.graphics.RegisterLinkedFont(FontImage::TRIP);
    platform.graphics.OpenGraphics();
    platform.graphics.ClearViewport();
  }
  std::uint8_t Pixel(int x, int y) const { return platform.graphics.GetPixel(x, y); }
  PlotBuffer measured;
  ValueWindow window;
};

TEST(DiagramBaseLayer, FrameTicksAndMeasuredMarkers) {
  DiagramRun run;
  DrawBaseLayer(run.platform.graphics, run.measured, run.window, 20, kTwentyCharacterName);
  // The fixture spans 3 to 10, and a fortieth of that range, 7 / 40 = 0.175, is added on each
  // side.
  ASSERT_NEAR(run.window.xLeft, 2.825, 1e-6);
  ASSERT_NEAR(run.window.xRight, 10.175, 1e-6);

  // The four corners and a point near the middle of each side.
  for (const auto& [x, y] :
       {std::pair{70, 70}, {639, 70}, {70, 421}, {639, 421}, {355, 70}, {355, 421}, {70, 250}, {639, 250}}) {
    EXPECT_EQ(run.Pixel(x, y), 7) << "frame at (" << x << ", " << y << ")";
  }
  // One pixel outside the left and the bottom line is still background, so the frame does not grow
  // outwards.
  EXPECT_EQ(run.Pixel(69, 250), 0);
  EXPECT_EQ(run.Pixel(355, 422), 0);

  const PlotFrame axes{{run.window.xLeft, run.window.xRight, run.window.yBottom, run.window.yTop}, 70, 70, 639, 421};
  const AxesPlan plan = PlanAxes(axes, "", "");
  // A step of 0.5 inside 2.825 .. 10.175 gives 3.0, 3.5 and so on up to 10.0, which makes 15
  // ticks.
  ASSERT_EQ(plan.x.tickCount, 15);
  for (int t = 0; t < plan.x.tickCount; ++t) {
    const AxisTick& tick = plan.x.ticks[static_cast<std::size_t>(t)];
    // The frame line itself is d = 0, so a tick covers length + 1 pixels and the pixel after them
    // must be background again.
    for (int d = 0; d <= tick.length; ++d) {
      EXPECT_EQ(run.Pixel(tick.position, 421 - d), 7) << "bottom tick at x " << tick.position;
      EXPECT_EQ(run.Pixel(tick.position, 70 + d), 7) << "top tick at x " << tick.position;
    }
    EXPECT_EQ(run.Pixel(tick.position, 421 - tick.length - 1), 0) << "tick length at x " << tick.position;
    EXPECT_EQ(run.Pixel(tick.position, 70 + tick.length + 1), 0) << "tick length at x " << tick.position;
  }
  for (int t = 0; t < plan.y.tickCount; ++t) {
    const AxisTick& tick = plan.y.ticks[static_cast<std::size_t>(t)];
    EXPECT_EQ(run.Pixel(70 + tick.length, tick.position), 7) << "left tick at y " << tick.position;
    EXPECT_EQ(run.Pixel(639 - tick.length, tick.position), 7) << "right tick at y " << tick.position;
    EXPECT_EQ(run.Pixel(70 + tick.length + 1, tick.position), 0) << "left tick at y " << tick.position;
  }

  const PlotContext plot = MakePlotContext(run.measured, Framed(run.window), 20);
  for (int i = 1; i <= 20; ++i) {
    const int x = PlotMapX(plot, run.measured.X[i]);
    const int y = PlotMapY(plot, run.measured.Y[i]);
    // The pixels beside and above the centre are tested, because a marker reaches one pixel beyond
    // its point.
    EXPECT_EQ(run.Pixel(x + 1, y), 12) << "marker of point " << i;
    EXPECT_EQ(run.Pixel(x, y - 1), 12) << "marker of point " << i;
  }
}

TEST(DiagramBaseLayer, LeavesTheTextSettingsTheOverlayUses) {
  DiagramRun run;
  DrawBaseLayer(run.platform.graphics, run.measured, run.window, 20, kTwentyCharacterName);
  const GraphicsDevice& g = run.platform.graphics;
  EXPECT_EQ(g.DrawColor(), 12);
  EXPECT_EQ(g.CurrentFont(), GraphicsDevice::kDefaultFont);
  EXPECT_EQ(g.CurrentDirection(), TextDirection::Horizontal);
  EXPECT_EQ(g.CurrentSize(), 1);
  EXPECT_EQ(g.CurrentHorizontalAlignment(), HorizontalAlignment::Right);
  EXPECT_EQ(g.CurrentVerticalAlignment(), VerticalAlignment::Centre);
  // In exclusive-or mode the second drawing of the same point cancels the first. In copy mode the
  // pixel would keep the draw colour.
  run.platform.graphics.DrawLine(5, 475, 5, 475);
  run.platform.graphics.DrawLine(5, 475, 5, 475);
  EXPECT_EQ(run.Pixel(5, 475), 0) << "the line mode is exclusive-or";
}

TEST(DiagramBaseLayer, TitleOfTwentyCharactersStartsAt160) {
  // Both values fit a centred title of 16 pixels per character on a screen 640 wide: (640 - 20 *
  // 16) / 2 = 160 and (640 - 3 * 16) / 2 = 296.
  EXPECT_EQ(DiagramTitleX(kTwentyCharacterName), 160);
  EXPECT_EQ(DiagramTitleX("PVC"), 296);
  DiagramRun run;
  DrawBaseLayer(run.platform.graphics, run.measured, run.window, 20, kTwentyCharacterName);
  int leftmost = Screen::Width;
  // Only the rows above the frame, which starts at y = 70, are searched, so any coloured pixel
  // there belongs to the title.
  for (int y = 0; y < 70; ++y) {
    for (int x = 0; x < Screen::Width; ++x) {
      if (run.Pixel(x, y) != 0) {
        EXPECT_EQ(run.Pixel(x, y), 14) << "the title is yellow";
        leftmost = std::min(leftmost, x);
      }
    }
  }
  EXPECT_GE(leftmost, 160);
  // The upper bound holds only if the font has strokes for P; with an empty glyph the first
  // coloured pixel would lie further right.
  if (StrokedFont(GraphicsDevice::kTrip)->glyphs[static_cast<unsigned char>('P')].count > 0) {
    EXPECT_LE(leftmost, 164) << "the P stands at the start";
  }
}

TEST(DiagramOverlayLayer, AddsComputedPointsLegendAndQuestion) {
  DiagramRun run;
  DrawBaseLayer(run.platform.graphics, run.measured, run.window, 20, kTwentyCharacterName);
  const ModelCurve curve = ComputeModelCurve(run.state.store.CurrentPoints, test::kFixtureEpsStatic,
                                             test::kFixtureEpsInfinity, 1.1e-3, 0.25, 0.5);
  PlotBuffer computed;
  FillPlotBuffer(computed, curve);
  // The legend shows the parameters passed here, whatever the curve was computed with. The
  // negative one makes its text 13 characters long and so tests the minus sign as well.
  DrawOverlayLayer(run.platform.graphics, computed, run.window, 20, {0.25, -0.5});
  DrawFitQuestion(run.platform.graphics);

  const Screen& shown = run.platform.screen();
  EXPECT_EQ(shown.mode, DisplayMode::Graphics);
  const PlotContext plot = MakePlotContext(computed, Framed(run.window), 20);
  for (int i = 1; i <= 20; ++i) {
    const int x = PlotMapX(plot, computed.X[i]);
    const int y = PlotMapY(plot, computed.Y[i]);
    // Points on or outside the frame line get no marker, so there is nothing to look for.
    if (x <= 70 || x >= 639 || y <= 70 || y >= 421) continue;
    EXPECT_EQ(shown.pixels[static_cast<std::size_t>(y * 640 + x + 1)], 10) << "computed marker " << i;
  }
  int red = 0;
  for (std::uint8_t p : shown.pixels) red += p == 12;
  EXPECT_GT(red, 0) << "the measured points stay";

  // "Alfa = 0.250" and "Beta = -0.500" in white, right-aligned on x = 600.
  for (const auto& [top, characters] : {std::pair{16, 12}, std::pair{36, 13}}) {
    // At 8 pixels per character the 12 characters start at 600 - 96 = 504 and the 13 at 600 - 104
    // = 496. A few pixels of slack allow for blank columns at the edge of a glyph.
    int leftmost = Screen::Width, rightmost = -1;
    for (int y = top; y < top + 8; ++y) {
      for (int x = 0; x < Screen::Width; ++x) {
        if (run.Pixel(x, y) != 15) continue;
        leftmost = std::min(leftmost, x);
        rightmost = std::max(rightmost, x);
      }
    }
    EXPECT_GE(leftmost, 600 - 8 * characters) << "row " << top;
    EXPECT_LE(leftmost, 600 - 8 * characters + 3) << "row " << top;
    EXPECT_LE(rightmost, 599) << "row " << top;
    EXPECT_GE(rightmost, 595) << "row " << top;
    // The long name reaches under the texts; the exclusive-or line mode that
    // PlotSeries left must not mix their colours.
    for (int y = top; y < top + 8; ++y) {
      for (int x = 600 - 8 * characters; x < 600; ++x) {
        const int p = run.Pixel(x, y);
        // White mixed into the yellow title by exclusive-or would give 14 ^ 15 = 1, which this
        // check would catch.
        EXPECT_TRUE(p == 0 || p == 14 || p == 15) << "colour " << p << " at (" << x << ", " << y << ")";
      }
    }
  }
  for (int x = 50; x <= 60; ++x) EXPECT_EQ(run.Pixel(x, 463), 10) << "green segment at x " << x;
  for (int x = 250; x <= 260; ++x) EXPECT_EQ(run.Pixel(x, 463), 12) << "red segment at x " << x;
  // The pixels next to both ends are background, so each segment is exactly 11 pixels long.
  for (int x : {49, 61, 249, 261}) EXPECT_EQ(run.Pixel(x, 463), 0) << "x " << x;
  EXPECT_EQ(run.platform.graphics.DrawColor(), 10);
}

TEST(DiagramOverlayLayer, ParameterTexts) {
  EXPECT_EQ(ParameterText("Alfa = ", 0.5), "Alfa = 0.500");
  EXPECT_EQ(ParameterText("Beta = ", -0.25), "Beta = -0.250");
  EXPECT_EQ(ParameterText("Alfa = ", 0.3), "Alfa = 0.300");
}

}  // namespace
}  // namespace kvt

namespace kvt {
namespace {

using test::HeadlessRun;

// The diagram's "Beta = …" and the closing box's value (the console's number
// writer) show one value alike, sign and rounding included.
TEST(ParameterText, ReadsAsTheClosingBoxWritesIt) {
  // The values cover negatives that round to zero, negative zero itself, and numbers close to a
  // half in the fourth decimal, where two rounding methods would most easily part.
  for (double value : {-0.000255, -0.0004, 0.6035, 0.15, -0.0, 16.0005, -0.9995}) {
    SCOPED_TRACE(value);
    HeadlessRun run("");
    run.platform.console.MoveCursor(1, 1);
    run.platform.console.WriteReal(value, 0, 3);
    std::string written;
    // MoveCursor counts from 1 and character() from 0, so the text starts in column 0 of row 0. It
    // is read up to the first blank, which works because width 0 asks for no padding.
    for (int column = 0; run.platform.screen().character(column, 0) != ' '; ++column)
      written += static_cast<char>(run.platform.screen().character(column, 0));
    EXPECT_EQ(ParameterText("Beta = ", value), "Beta = " + written);
  }
  EXPECT_EQ(ParameterText("Beta = ", -0.000255), "Beta = -0.000");
}

}  // namespace
}  // namespace kvt
