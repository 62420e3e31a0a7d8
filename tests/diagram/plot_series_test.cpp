/*
 * Checks how a series of buffered points becomes pixels. MakePlotContext ties a buffer to a window
 * and a frame; PlotMapX and PlotMapY turn values into pixels, PointX and PointY fetch values by
 * index, and FindVisibleRange narrows lo and hi. ForEachSeriesPoint then decides for each point
 * whether it is visible and joined to the one before, and PlotSeries draws the result. Most tests
 * look at these decisions as plain values; only the last one reads pixels.
 */
#include "diagram/plot_series.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "platform/drawing_only_backend.h"

namespace kvt {
namespace {

// The diagram frame showing `window`.
PlotFrame Framed(const ValueWindow& window) { return {window, 70, 70, 639, 421}; }

// Series are indexed from 1, so element i of the vectors goes to buffer place i + 1.
PlotBuffer BufferOf(const std::vector<float>& x, const std::vector<float>& y) {
  PlotBuffer buffer;
  for (std::size_t i = 0; i < x.size(); ++i) {
    buffer.X[static_cast<int>(i) + 1] = x[i];
    buffer.Y[static_cast<int>(i) + 1] = y[i];
  }
  return buffer;
}

// Collects the visited points in order, so that a test can look at each decision without drawing
// anything.
std::vector<SeriesPoint> Points(const PlotContext& plot) {
  std::vector<SeriesPoint> points;
  ForEachSeriesPoint(plot, true, 1, [&](const SeriesPoint& p) { points.push_back(p); });
  return points;
}

TEST(PlotMap, WindowEdgesLandOnTheFrameEdges) {
  const PlotBuffer buffer;
  const PlotContext plot = MakePlotContext(buffer, Framed(ValueWindow{2.0, 12.0, -1.0, 1.0}), 20);
  EXPECT_EQ(PlotMapX(plot, 2.0), 70);
  EXPECT_EQ(PlotMapX(plot, 12.0), 639);
  EXPECT_EQ(PlotMapY(plot, -1.0), 421);
  EXPECT_EQ(PlotMapY(plot, 1.0), 70);
  // The middle of 70 .. 421 is 245.5, a tie that shows which way the rounding goes.
  EXPECT_EQ(PlotMapY(plot, 0.0), 246) << "245.5 rounds away from zero";
  // Swapped window edges turn the axis round: the value given as the left edge still lands on x =
  // 70, though it is now the larger one.
  const PlotContext reversed = MakePlotContext(buffer, Framed(ValueWindow{12.0, 2.0, 1.0, -1.0}), 20);
  EXPECT_EQ(PlotMapX(reversed, 12.0), 70);
  EXPECT_EQ(PlotMapY(reversed, 1.0), 421);
  EXPECT_EQ(PlotMapX(plot, 1e20), 32767) << "far outside is held in 16 bits";
}

TEST(PointX, InsideTheBufferAndContinuedBeyondIt) {
  const PlotBuffer buffer = BufferOf({1, 3, 4, 7}, {0, 0, 0, 0});
  const PlotContext plot = MakePlotContext(buffer, Framed(ValueWindow{0, 10, 0, 1}), 4);
  EXPECT_EQ(PointX(plot, 2), 3.0);
  // The slope is (7 - 1) / (4 - 1) = 2 per index, so point 0 lies at 1 - 2 = -1 and point 6 at 7 +
  // 2 * 2 = 11.
  EXPECT_EQ(PointX(plot, 0), -1.0) << "the line through points 1 and 4 has slope 2";
  EXPECT_EQ(PointX(plot, 6), 11.0);
  // The same buffer with a count of 1: first and last point coincide, so the x of point 1 is
  // repeated in both directions.
  const PlotContext single = MakePlotContext(buffer, Framed(ValueWindow{0, 10, 0, 1}), 1);
  EXPECT_EQ(PointX(single, 5), 1.0) << "one point has no slope";
  EXPECT_EQ(PointX(single, -3), 1.0);
}

TEST(PointY, IndicesAreHeldInTheRangeAndTheBuffer) {
  const PlotBuffer buffer = BufferOf({1, 2, 3, 4}, {10, 20, 30, 40});
  PlotContext plot = MakePlotContext(buffer, Framed(ValueWindow{0, 10, 0, 1}), 4);
  EXPECT_EQ(PointY(plot, 3), 30.0);
  plot.lo = 2;
  plot.hi = 3;
  // With the range narrowed to 2 .. 3, index 1 reads point 2 and index 4 reads point 3, although
  // the buffer holds both.
  EXPECT_EQ(PointY(plot, 1), 20.0);
  EXPECT_EQ(PointY(plot, 4), 30.0);
  plot.settings.smoothing = 3;
  EXPECT_EQ(PointY(plot, 2), (20.0 + 20.0 + 30.0) / 3) << "the mean over i - 1 .. i + 1, held in lo..hi";
}

struct RangeCase {
  const char* name;
  std::vector<float> x;
  ValueWindow window;
  int lo, hi;
};
// GoogleTest calls this when it prints a parameter, so a failure shows the name of the case.
void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }

class FindVisibleRangeTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(FindVisibleRangeTest, NarrowsToThePointsInTheWindow) {
  const RangeCase& c = GetParam();
  const PlotBuffer buffer = BufferOf(c.x, std::vector<float>(c.x.size(), 0.0f));
  PlotContext plot = MakePlotContext(buffer, Framed(c.window), static_cast<int>(c.x.size()));
  // The limits are passed in rising order even when the axis is reversed, as in the window 10.5 ..
  // 0.5.
  FindVisibleRange(plot, std::min(c.window.xLeft, c.window.xRight), std::max(c.window.xLeft, c.window.xRight));
  EXPECT_EQ(plot.lo, c.lo);
  EXPECT_EQ(plot.hi, c.hi);
}

// In both middle cases the x values 4 to 7 are inside and lie at indices 4 to 7, rising or
// falling. EqualEndsOutside keeps 1 .. 3 though no point is in the window, since equal ends give
// no slope to narrow by.
INSTANTIATE_TEST_SUITE_P(
    Series, FindVisibleRangeTest,
    ::testing::Values(RangeCase{"AllInsideRising", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {0.5, 10.5, 0, 1}, 1, 10},
                      // eps' falls with frequency: the series runs against the axis.
                      RangeCase{"AllInsideFalling", {10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, {0.5, 10.5, 0, 1}, 1, 10},
                      RangeCase{"AllInsideReversedAxis", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {10.5, 0.5, 0, 1}, 1, 10},
                      RangeCase{"AllInsideUnordered", {3, 1, 4, 1.5, 5, 9, 2, 6, 5.3, 8}, {0.5, 9.5, 0, 1}, 1, 10},
                      RangeCase{"MiddlePartRising", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {3.5, 7.5, 0, 1}, 4, 7},
                      RangeCase{"MiddlePartFalling", {10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, {3.5, 7.5, 0, 1}, 4, 7},
                      // The first and the last x are equal: no slope, the whole series.
                      RangeCase{"EqualEnds", {5, 2, 8, 3, 5}, {0, 10, 0, 1}, 1, 5},
                      RangeCase{"EqualEndsOutside", {5, 5, 5}, {6, 10, 0, 1}, 1, 3},
                      RangeCase{"SinglePoint", {5}, {0, 10, 0, 1}, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ForEachSeriesPoint, PointsOnOrOutsideTheFrameBreakTheLine) {
  // Window 0..10 on x 70..639, 0..10 on y 421..70: x = 0 and y = 10 are on the frame line.
  const PlotBuffer buffer = BufferOf({1, 2, 0, 4, 5, 6, 7, 7}, {5, 5, 5, 5, 10, 5, 5, 5});
  const PlotContext plot = MakePlotContext(buffer, Framed(ValueWindow{0, 10, 0, 10}), 8);
  const std::vector<SeriesPoint> points = Points(plot);
  ASSERT_EQ(points.size(), 8u);
  struct Expected {
    // A visible point either starts a run or has a line drawn into it, not both. Each visible
    // point has a marker; an invisible one has none of the four.
    bool visible, startsRun, lineTo, marker;
  };
  const Expected expected[] = {
      {true, true, false, true},     // first point: marker, no line into it
      {true, false, true, true},     //
      {false, false, false, false},  // on the left frame line
      {true, true, false, true},     // starts a new run
      {false, false, false, false},  // on the top frame line
      {true, true, false, true},     //
      {true, false, true, true},     //
      {true, false, true, true},     // the same pixel again: a line of no length
  };
  for (std::size_t i = 0; i < points.size(); ++i) {
    EXPECT_EQ(points[i].index, static_cast<int>(i) + 1);
    EXPECT_EQ(points[i].visible, expected[i].visible) << "point " << i + 1;
    EXPECT_EQ(points[i].startsRun, expected[i].startsRun) << "point " << i + 1;
    EXPECT_EQ(points[i].lineTo, expected[i].lineTo) << "point " << i + 1;
    EXPECT_EQ(points[i].marker, expected[i].marker) << "point " << i + 1;
  }
  // Points outside the drawable area still carry their mapped pixel: here the frame lines x = 70
  // and y = 70.
  EXPECT_EQ(points[2].x, 70);
  EXPECT_EQ(points[4].y, 70);
  EXPECT_EQ(points[6].x, points[7].x);
}

TEST(ForEachSeriesPoint, FirstPointIsAlwaysVisited) {
  const PlotBuffer buffer = BufferOf({1, 2, 3}, {1, 1, 1});
  PlotContext plot = MakePlotContext(buffer, Framed(ValueWindow{0, 10, 0, 10}), 3);
  // An empty range, lo above hi, still yields one point, so a caller cannot rely on such a range
  // to draw nothing.
  plot.lo = 3;
  plot.hi = 1;
  EXPECT_EQ(Points(plot).size(), 1u);
}

TEST(PlotSeries, DrawsLinesAndMarkersInCopyModeAndLeavesExclusiveOr) {
  Screen screen;
  DrawingOnlyBackend backend;
  GraphicsDevice graphics(screen, backend);
  graphics.OpenGraphics();
  // The device starts in exclusive-or mode with one pixel already in colour 12. If PlotSeries did
  // not switch to copy mode, drawing 12 over it would leave 0.
  graphics.SetLineMode(LineMode::Xor);
  graphics.SetDrawColor(12);
  graphics.PutPixel(200, 200, 12);
  // Two points 100 pixels apart on one row, and one on the frame line.
  const PlotBuffer buffer = BufferOf({100, 200, 0}, {200, 200, 200});
  // The window has the same numbers as the frame, so a value equals its pixel: 100 maps to x = 100
  // and 200 to y = 200.
  const PlotContext plot = MakePlotContext(buffer, Framed(ValueWindow{70, 639, 421, 70}), 3);
  ASSERT_EQ(PlotMapX(plot, 100), 100);
  ASSERT_EQ(PlotMapY(plot, 200), 200);
  PlotSeries(graphics, plot, true, 1);
  EXPECT_EQ(graphics.GetPixel(150, 200), 12) << "line between the points";
  EXPECT_EQ(graphics.GetPixel(200, 200), 12) << "copy mode: drawing over colour 12 keeps it";
  EXPECT_EQ(graphics.GetPixel(100, 199), 12) << "marker";
  EXPECT_EQ(graphics.GetPixel(201, 200), 12) << "marker";
  EXPECT_EQ(graphics.GetPixel(99, 200), 12) << "marker";
  EXPECT_EQ(graphics.GetPixel(98, 200), 0);
  EXPECT_EQ(graphics.GetPixel(0, 200), 0) << "the point outside is not drawn";
  // The third point maps to x = 0, outside the frame. The pen moves there although nothing is
  // drawn.
  EXPECT_EQ(graphics.PenX(), 0) << "the pen stays at the last point visited";
  graphics.DrawLine(300, 300, 300, 300);
  graphics.DrawLine(300, 300, 300, 300);
  EXPECT_EQ(graphics.GetPixel(300, 300), 0) << "exclusive-or afterwards";
}

}  // namespace
}  // namespace kvt
