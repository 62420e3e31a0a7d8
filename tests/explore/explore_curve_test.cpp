#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "explore/explore_drawing.h"
#include "explore/measured_curve.h"
#include "explore/plane_mapping.h"
#include "explore/readout_text.h"
#include "explore_fixture.h"

namespace kvt {
namespace {

TEST(EqualScale, SamePixelsPerUnitAndEverythingInView) {
  struct Case {
    const char* name;
    PlaneExtent extent;
  };
  const Case cases[] = {
      {"a flat arc", {4.0, 25.0, 0.0, 6.1}},
      {"a tall set", {1.0, 1.5, 0.0, 40.0}},
      {"one point", {3.0, 3.0, 2.0, 2.0}},
      {"negative values", {-8.0, -2.0, -1.0, 3.0}},
  };
  for (const Case& c : cases) {
    const PlotFrame f = FitEqualScale(c.extent, 70, 40, 629, 280, 0.04);
    EXPECT_NEAR(PixelsPerUnitX(f) / PixelsPerUnitY(f), 1.0, 1e-12) << c.name;
    for (const double x : {c.extent.xMin, c.extent.xMax}) {
      EXPECT_GT(ScreenXOf(f, x), f.left) << c.name;
      EXPECT_LT(ScreenXOf(f, x), f.right) << c.name;
    }
    for (const double y : {c.extent.yMin, c.extent.yMax}) {
      EXPECT_LT(ScreenYOf(f, y), f.bottom) << c.name;
      EXPECT_GT(ScreenYOf(f, y), f.top) << c.name;
    }
  }
}

TEST(MeasuredCurve, FrequencyAlongTheCurveIsLogarithmicAndExactOnTheRows) {
  MeasurementPoint rows[] = {{1000.0, 10.0, 1.0}, {100.0, 12.0, 0.5}, {0.0, 13.0, 0.0}};
  MaterialPoints points;
  for (int i = 1; i <= RowsPerMaterial; ++i) points[i] = rows[i <= 3 ? i - 1 : 0];
  for (int i = 4; i <= RowsPerMaterial; ++i) points[i] = {1000.0 * i, 10.0 - 0.1 * i, 1.0};
  const MeasuredCurve c = SortedByFrequency(points);
  ASSERT_EQ(c[0].f, 0.0);
  ASSERT_EQ(c[1].f, 100.0);
  ASSERT_EQ(c[2].f, 1000.0);
  EXPECT_EQ(FrequencyAt(c, 1, 0.0), 100.0);
  EXPECT_EQ(FrequencyAt(c, 1, 1.0), 1000.0);
  EXPECT_NEAR(FrequencyAt(c, 1, 0.5), std::sqrt(100.0 * 1000.0), 1e-9);
  EXPECT_NEAR(FrequencyAt(c, 0, 0.25), 25.0, 1e-12);  // linear next to f = 0
  // The nearest place to a point off the curve, and to a row itself.
  // Next to f = 0 the curve is straight: segment 0 runs from (13, 0) to (12, 0.5); off its middle at right angles:
  const CurvePlace mid = NearestPlace(c, 12.5 + 0.1 * 0.5, 0.25 + 0.1 * 1.0);
  EXPECT_EQ(mid.segment, 0);
  EXPECT_NEAR(mid.t, 0.5, 1e-9);
  const CurvePlace onRow = NearestPlace(c, 12.0, 0.5);
  EXPECT_EQ(FrequencyAt(c, onRow.segment, onRow.t), 100.0);
  // A place of the smooth part is its own nearest place.
  double x = 0.0, y = 0.0;
  c.PointAt(2, 0.3, x, y);
  const CurvePlace back = NearestPlace(c, x, y);
  EXPECT_EQ(back.segment, 2);
  EXPECT_NEAR(back.t, 0.3, 1e-9);
}

TEST(MeasuredCurve, BetweenTheRowsItKeepsToTheArcNotToItsChords) {
  // A Cole-Cole arc is a circle about a centre below the eps' axis: the curve
  // through 20 of its points stays on it, where a chord's middle lies 0.5 % of
  // the radius inside (the ends, with one neighbour each, within 0.1 %).
  const test::HnTruth t{12.0, 3.0, 1e-4, 0.25, 1.0};
  const MeasuredCurve c = SortedByFrequency(test::HnRows(t));
  const double half = (1.0 - t.alpha) * std::numbers::pi / 2.0;  // of the arc's angle at the centre
  const double radius = (t.epsStatic - t.epsInfinity) / 2.0 / std::sin(half);
  const double cx = (t.epsStatic + t.epsInfinity) / 2.0, cy = -radius * std::cos(half);
  for (int s = 0; s < c.segments(); ++s) {
    double x = 0.0, y = 0.0;
    c.PointAt(s, 0.5, x, y);
    EXPECT_NEAR(std::hypot(x - cx, y - cy), radius, 1e-3 * radius) << s;
  }
  const double chordMiddle =
      std::hypot((c[9].epsReal + c[10].epsReal) / 2.0 - cx, (c[9].epsImag + c[10].epsImag) / 2.0 - cy);
  EXPECT_LT(chordMiddle, radius * 0.995);
}

TEST(LossPeak, VertexBetweenTheRowsOfADebyeCurve) {
  // The Debye loss peak lies at omega tau = 1 exactly; the rows straddle it.
  const MeasuredCurve c = SortedByFrequency(test::HnRows({10.0, 2.0, 1e-3, 0.0, 1.0}));
  const auto peak = LossPeakFrequency(c);
  ASSERT_TRUE(peak);
  EXPECT_NEAR(*peak * 2.0 * std::numbers::pi * 1e-3, 1.0, 0.02);
}

TEST(ReadoutText, FrequenciesAndNumbers) {
  struct Case {
    double f;
    int digits;
    const char* want;
  };
  const Case cases[] = {
      {2400.0, 2, "2.4 kHz"},  {796.0, 2, "796 Hz"},     {79577.47, 4, "79.58 kHz"},
      {9960.0, 2, "10 kHz"},   {999.7, 2, "1.0 kHz"},    {1.2e9, 2, "1.2 GHz"},
      {5.0e15, 2, "5000 THz"}, {std::nan(""), 2, "---"}, {0.5, 2, "0.5 Hz"},
  };
  for (const Case& c : cases) EXPECT_EQ(FrequencyText(c.f, c.digits), c.want) << c.f;
  EXPECT_EQ(ReadoutNumber(std::numeric_limits<double>::infinity(), 3), "---");
  EXPECT_EQ(ScientificText(2e-6, 3), "2.000e-06");
}

TEST(FrequencyLabels, InsideTheFrameAndNeverOverlapping) {
  // Crowded ends: the points bunch up near eps_s and eps_inf.
  const MaterialPoints rows = test::HnRows({80.0, 5.0, 1e-11, 0.0, 1.0});
  const ExploreScene scene = MakeExploreScene("x", rows, ExploreStart{{80.0, 5.0, 1e-11, 0.0, 1.0}, {}, {}, {}});
  const auto labels = PlaceFrequencyLabels(
      scene, MakeExploreState(scene, scene.rows.empty() ? HnFitValues{} : HnFitValues{80.0, 5.0, 1e-11, 0.0, 1.0}));
  EXPECT_GE(labels.size(), 5u);
  EXPECT_LT(labels.size(), static_cast<std::size_t>(RowsPerMaterial));
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const int w = 8 * static_cast<int>(labels[i].text.size());
    EXPECT_GT(labels[i].x, scene.plane.left);
    EXPECT_LT(labels[i].x + w, scene.plane.right);
    for (std::size_t j = i + 1; j < labels.size(); ++j) {
      const int wj = 8 * static_cast<int>(labels[j].text.size());
      const bool apart = labels[i].x + w < labels[j].x || labels[j].x + wj < labels[i].x ||
                         labels[i].y + 8 < labels[j].y || labels[j].y + 8 < labels[i].y;
      EXPECT_TRUE(apart) << labels[i].text << " and " << labels[j].text;
    }
  }
}

}  // namespace
}  // namespace kvt
