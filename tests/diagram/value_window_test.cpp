// The windows of values the two diagrams show.
#include "diagram/value_window.h"

#include <gtest/gtest.h>

#include "diagram/diagram_fixture.h"

namespace kvt {
namespace {

// Compares as EXPECT_DOUBLE_EQ does, within a few units in the last place, because margins such as
// 7 / 40 are not exact in binary.
void ExpectWindow(const ValueWindow& w, double xLeft, double xRight, double yBottom, double yTop) {
  EXPECT_DOUBLE_EQ(w.xLeft, xLeft);
  EXPECT_DOUBLE_EQ(w.xRight, xRight);
  EXPECT_DOUBLE_EQ(w.yBottom, yBottom);
  EXPECT_DOUBLE_EQ(w.yTop, yTop);
}

TEST(FormValueWindow, AddsAFortiethAcrossAndATwentiethUpAndDown) {
  // Across, (10 - 3) / 40 = 0.175 is added on each side; up and down, 2 / 20 = 0.1.
  ExpectWindow(FormValueWindow({3.0, 10.0, 0.0, 2.0}), 2.825, 10.175, -0.1, 2.1);
  ExpectWindow(FormValueWindow({-4.0, 4.0, -1.0, 1.0}), -4.2, 4.2, -1.1, 1.1);
}

TEST(FormValueWindow, ZeroRangeBecomesTwoUnitsWide) {
  // Each axis is judged by itself: an equal pair gets a margin of 1 each way, while the other axis
  // keeps its usual fraction.
  ExpectWindow(FormValueWindow({3.0, 10.0, 0.0, 0.0}), 2.825, 10.175, -1.0, 1.0);
  ExpectWindow(FormValueWindow({5.0, 5.0, 0.5, 2.5}), 4.0, 6.0, 0.4, 2.6);
}

// Beyond 2^53 a margin of 1 vanishes in the value's last digits; the window
// still holds the points strictly inside.
TEST(FormValueWindow, ZeroRangeOfAHugeValueStaysAWindow) {
  // Near 1e17 neighbouring doubles are 16 apart, so v + 1 would be v again and the window would
  // have no width.
  for (double v : {1e17, -3e20, 1e30}) {
    const ValueWindow w = FormValueWindow({v, v, v, v});
    EXPECT_LT(w.xLeft, v) << v;
    EXPECT_GT(w.xRight, v) << v;
    EXPECT_LT(w.yBottom, v) << v;
    EXPECT_GT(w.yTop, v) << v;
  }
}

TEST(ValueExtremes, OfTheFloatBufferAndWidenedByTheModel) {
  MaterialPoints rows = test::FixtureRows();
  rows[7].epsReal = 2.1004;
  PlotBuffer buffer;
  FillPlotBuffer(buffer, rows);
  EXPECT_EQ(buffer.X[7], 2.1004f) << "the buffer holds 32-bit floats";
  const ValueExtremes measured = ExtremesOf(buffer, RowsPerMaterial);
  EXPECT_EQ(measured.xMin, static_cast<double>(2.1004f));
  EXPECT_EQ(measured.xMax, 10.0);

  ModelCurve inside;
  // A model wholly within the measured extremes must not narrow them.
  for (ModelPoint& p : inside) p = {5.0, 1.0};
  const ValueExtremes same = WidenedByModel(measured, inside);
  EXPECT_EQ(same.xMin, measured.xMin);
  EXPECT_EQ(same.xMax, measured.xMax);
  EXPECT_EQ(same.yMin, measured.yMin);
  EXPECT_EQ(same.yMax, measured.yMax);

  ModelCurve beyond = inside;
  // The limits come from different points: point 3 gives the largest x and the smallest y, point 9
  // the other two.
  beyond[3] = {11.5, -0.25};
  beyond[9] = {1.25, 3.5};
  const ValueExtremes wider = WidenedByModel(measured, beyond);
  EXPECT_EQ(wider.xMin, 1.25);
  EXPECT_EQ(wider.xMax, 11.5);
  EXPECT_EQ(wider.yMin, -0.25);
  EXPECT_EQ(wider.yMax, 3.5);
}

}  // namespace
}  // namespace kvt
