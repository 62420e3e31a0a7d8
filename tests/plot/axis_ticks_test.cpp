#include "plot/axis_ticks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace kvt {
namespace {

std::vector<std::string> Labels(const std::vector<PlotTick>& ticks) {
  std::vector<std::string> labels;
  for (const PlotTick& t : ticks) {
    if (!t.label.empty()) labels.push_back(t.label);
  }
  return labels;
}

TEST(PlotTicks, LinearAxesStepByOneTwoOrFiveTimesAPowerOfTen) {
  struct Case {
    double low, high;
    int wanted;
    std::vector<std::string> labels;
  } cases[] = {
      // The spread of eps' a fit picture once labelled 2.96, 8.8, 14.6, 20.5, 26.3.
      {2.96, 26.3, 5, {"5", "10", "15", "20", "25"}},
      {-0.62, 0.35, 3, {"−0.5", "0.0"}},
      {-0.0031, 0.0042, 4, {"−0.002", "0.000", "0.002", "0.004"}},
      {0.0, 1.0, 4, {"0.0", "0.2", "0.4", "0.6", "0.8", "1.0"}},
      {2.95, 4.05, 5, {"3.0", "3.2", "3.4", "3.6", "3.8", "4.0"}},
      // Very large or small numbers over one power of ten for the whole axis.
      {1.9e-5, 6.1e-5, 4, {"2×10⁻⁵", "3×10⁻⁵", "4×10⁻⁵", "5×10⁻⁵", "6×10⁻⁵"}},
      {2.5e5, 1.05e6, 4, {"0.4×10⁶", "0.6×10⁶", "0.8×10⁶", "1.0×10⁶"}},
      {-3e-4, 2e-4, 5, {"−3×10⁻⁴", "−2×10⁻⁴", "−1×10⁻⁴", "0", "1×10⁻⁴", "2×10⁻⁴"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Labels(PlotTicks({c.low, c.high}, PlotScale::Linear, c.wanted)), c.labels) << c.low << " to " << c.high;
  }
}

TEST(PlotTicks, LogarithmicAxesLabelTheDecadesAsPowersOfTen) {
  // Decades as 10ⁿ, with unlabelled ticks at 2..9 between them.
  const std::vector<PlotTick> ticks = PlotTicks({50.0, 2e10}, PlotScale::Logarithmic, 8);
  EXPECT_EQ(Labels(ticks), (std::vector<std::string>{"10²", "10³", "10⁴", "10⁵", "10⁶", "10⁷", "10⁸", "10⁹", "10¹⁰"}));
  EXPECT_EQ(ticks.front().value, 50.0);
  EXPECT_EQ(ticks.size(), 9u + 8u * 8u + 5u + 1u);  // decades, 2..9 between them, 50..90 below, 2e10

  EXPECT_EQ(Labels(PlotTicks({0.04, 7.0}, PlotScale::Logarithmic, 4)), (std::vector<std::string>{"10⁻¹", "1"}));
  // Many decades: every second, or every fifth, labelled.
  EXPECT_EQ(Labels(PlotTicks({1e-12, 1e3}, PlotScale::Logarithmic, 5)),
            (std::vector<std::string>{"10⁻¹²", "10⁻¹⁰", "10⁻⁸", "10⁻⁶", "10⁻⁴", "10⁻²", "1", "10²"}));
  // Within one decade a logarithmic axis counts in round steps.
  EXPECT_EQ(Labels(PlotTicks({2.8, 27.0}, PlotScale::Logarithmic, 5)),
            (std::vector<std::string>{"5", "10", "15", "20", "25"}));
}

TEST(PlotTicks, RangesFollowTheDataWithinTheAxisEnds) {
  FigureAxis linear = LinearAxis("x");
  PlotRange r = RangeOf({1.0, 2.0, NAN, 3.0}, linear);
  EXPECT_LT(r.low, 1.0);
  EXPECT_GT(r.high, 3.0);
  linear.includeZero = true;
  EXPECT_LT(RangeOf({1.0, 3.0}, linear).low, 0.0);
  // A single value, or none, still gives a range with room.
  r = RangeOf({5.0, 5.0}, linear);
  EXPECT_LT(r.low, 5.0);
  EXPECT_GT(r.high, 5.0);
  EXPECT_LT(RangeOf({}, linear).low, RangeOf({}, linear).high);
  // On a logarithmic axis values at or below 0 are left out.
  r = RangeOf({-1.0, 0.0, 10.0, 1000.0}, LogAxis("y"));
  EXPECT_GT(r.low, 5.0);
  EXPECT_LT(r.low, 10.0);
}

}  // namespace
}  // namespace kvt
