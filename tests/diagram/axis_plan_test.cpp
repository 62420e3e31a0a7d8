/*
 * Checks how a data range and a pixel rectangle become the ticks, labels and titles of a diagram's
 * two axes. PlanAxes takes a PlotFrame holding both and returns a plan for x and one for y; tick
 * positions must agree with AxisMapX, which turns values into pixels. The smaller functions for
 * label text, label spacing and title text are tested alone, then their combined effect is tested
 * through PlanAxes. The expected pixel numbers rest on characters 8 pixels wide in titles and on y
 * pixels counted downward.
 */
#include "diagram/axis_plan.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace kvt {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// The diagram's frame: 70..639 across, 421 (bottom) up to 70.
PlotFrame DiagramFrame(double x1, double x2, double y1 = 0.0, double y2 = 1.0) {
  // The braces hold the data range as x1, x2, y1, y2, followed by the pixels as left, top, right,
  // bottom. Tests that care only about x leave y at 0 to 1.
  return {{x1, x2, y1, y2}, 70, 70, 639, 421};
}

std::vector<double> TickValues(const AxisPlan& axis) {
  std::vector<double> values;
  for (int t = 0; t < axis.tickCount; ++t) values.push_back(axis.ticks[static_cast<std::size_t>(t)].value);
  return values;
}

// "value:label" of the labelled ticks.
std::vector<std::string> Labels(const AxisPlan& axis) {
  std::vector<std::string> labels;
  for (int t = 0; t < axis.tickCount; ++t) {
    const AxisTick& tick = axis.ticks[static_cast<std::size_t>(t)];
    // Unlabelled ticks are passed over, so a list shorter than the tick count shows which labels
    // were thinned or left out.
    if (tick.labelled) labels.push_back(tick.label);
  }
  return labels;
}

TEST(PlanAxes, WorkedExample) {
  const PlotFrame frame = DiagramFrame(2.825, 10.175);
  const AxisPlan x = PlanAxes(frame, "e'", "e\"").x;
  // A ninth of the range is 7.35 / 9 = 0.817, and 0.5 is the largest of 1, 2 or 5 times a power of
  // ten that does not exceed it. The other ranges in these tests follow the same rule.
  EXPECT_DOUBLE_EQ(x.step, 0.5);
  EXPECT_EQ(x.exponent, 0);
  EXPECT_EQ(x.decimals, 0);
  // The indices count steps from zero and name the multiples just outside the range: 5 * 0.5 = 2.5
  // and 21 * 0.5 = 10.5. The ticks drawn are those between, 6 to 20, which makes 15.
  EXPECT_EQ(x.firstIndex, 5);
  EXPECT_EQ(x.lastIndex, 21);
  EXPECT_EQ(x.labelEvery, 1);
  ASSERT_EQ(x.tickCount, 15);
  EXPECT_DOUBLE_EQ(x.ticks[0].value, 3.0);
  EXPECT_DOUBLE_EQ(x.ticks[14].value, 10.0);
  EXPECT_THAT(Labels(x), ElementsAre("3", "4", "5", "6", "7", "8", "9", "10"));
  for (int t = 0; t < x.tickCount; ++t) {
    const AxisTick& tick = x.ticks[static_cast<std::size_t>(t)];
    EXPECT_EQ(tick.position, AxisMapX(frame, tick.value));
    // Long ticks go by the index counted from zero, not by the place in the array, so they fall on
    // 3, 4, 5 wherever the range starts.
    EXPECT_EQ(tick.length, tick.index % 2 == 0 ? kLongTickLength : kShortTickLength) << "index " << tick.index;
    EXPECT_EQ(tick.labelled, tick.index % 2 == 0) << "index " << tick.index;
  }
  EXPECT_EQ(x.ticks[0].position, 84) << "(3 - 2.825) / 7.35 * 569 + 70 = 83.55";
}

TEST(AxisMap, EndValuesLandOnTheEdgesAndHalvesRoundAway) {
  // Pixel rows grow downward, so the smallest y value belongs to the bottom edge, 421.
  const PlotFrame frame{{0.0, 10.0, 0.0, 100.0}, 70, 70, 639, 421};
  EXPECT_EQ(AxisMapX(frame, 0.0), 70);
  EXPECT_EQ(AxisMapX(frame, 10.0), 639);
  EXPECT_EQ(AxisMapY(frame, 0.0), 421);
  EXPECT_EQ(AxisMapY(frame, 100.0), 70);
  // A frame one pixel wide puts the middle value exactly on 0.5, and one from -1 to 0 puts it on
  // -0.5, so both directions of rounding are seen.
  const PlotFrame halves{{0.0, 2.0, 0.0, 2.0}, 0, 0, 1, 1};
  EXPECT_EQ(AxisMapX(halves, 1.0), 1) << "0.5 rounds up";
  EXPECT_EQ(AxisMapX(PlotFrame{{0.0, 2.0, 0.0, 1.0}, -1, 0, 0, 1}, 1.0), -1) << "-0.5 rounds down";
  EXPECT_EQ(AxisMapX(frame, 1e30), 32767) << "far off screen is held in 16 bits";
}

TEST(ComposeAxisTitle, AppendsTheScaleAndTheNegatedExponent) {
  EXPECT_EQ(ComposeAxisTitle("e'", 0).name, "e'");
  EXPECT_EQ(ComposeAxisTitle("e'", 0).raised, "");
  // The raised number is the power of ten by which the values were multiplied for the labels. With
  // exponent -3 the value 0.2 is labelled 200, hence X10 with a raised 3.
  EXPECT_EQ(ComposeAxisTitle("e'", -3).name, "e' X10");
  EXPECT_EQ(ComposeAxisTitle("e'", -3).raised, "3");
  EXPECT_EQ(ComposeAxisTitle("e'", 6).raised, "-6");
}

TEST(AxisLabelText, FixedPointWithoutLeadingBlanks) {
  EXPECT_EQ(AxisLabelText(0.4, 0, 1), "0.4");
  EXPECT_EQ(AxisLabelText(12.0, 0, 0), "12");
  EXPECT_EQ(AxisLabelText(-2.5, 0, 2), "-2.50");
  // The value is divided by ten to the exponent before it is printed: 0.2 / 10^-3 gives 200, and
  // 4e6 / 10^6 gives 4.
  EXPECT_EQ(AxisLabelText(0.2, -3, 0), "200");
  EXPECT_EQ(AxisLabelText(4e6, 6, 0), "4");
}

TEST(LabelEvery, SmallestMultipleThatHoldsTheLabelAndTwoCharacters) {
  // The first argument is the distance in pixels between long ticks, the second the characters in
  // the label. The need is 9 * (characters + 2), so two characters need 36 pixels, and at 20
  // pixels apart every second long tick is enough.
  EXPECT_EQ(LabelEvery(77.4, 2), 1);
  EXPECT_EQ(LabelEvery(36.0, 2), 1) << "exactly enough";
  EXPECT_EQ(LabelEvery(35.9, 2), 2);
  EXPECT_EQ(LabelEvery(20.0, 2), 2);
  EXPECT_EQ(LabelEvery(10.0, 5), 7);  // 63 pixels needed
  // A distance of 0, as an empty range gives, can never reach the need, so the result is 1 instead
  // of an endless search or a division by zero.
  EXPECT_EQ(LabelEvery(0.0, 2), 1);
}

// The step is in units of the data, before scaling, while the labels are as printed. An empty
// raised text means that the axis is not scaled.
struct ScaleCase {
  const char* name;
  double x1, x2;
  int exponent;
  double step;
  int decimals;
  std::vector<std::string> labels;
  const char* raised;
};
// GoogleTest finds this through the namespace of ScaleCase, so it must stay beside the struct.
// Without it a failing case would be shown as raw bytes.
void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }

class AxisScaleCases : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(AxisScaleCases, ExponentStepDecimalsLabelsAndTitle) {
  const ScaleCase& c = GetParam();
  const AxisPlan x = PlanAxes(DiagramFrame(c.x1, c.x2), "Q", "P").x;
  EXPECT_EQ(x.exponent, c.exponent);
  EXPECT_DOUBLE_EQ(x.step, c.step);
  EXPECT_EQ(x.decimals, c.decimals);
  EXPECT_THAT(Labels(x), ElementsAreArray(c.labels));
  EXPECT_EQ(x.title.text.raised, c.raised);
  // The " X10" in the name and the raised number must come together or not at all.
  EXPECT_EQ(x.title.text.name, std::string(c.raised).empty() ? "Q" : "Q X10");
}

// The last argument turns each case's name into part of the test name, so names must be unique and
// free of blanks and punctuation. In NegativeDecimals the step 0.2 makes -2.4 index -12, which is
// even and labelled, while -2.6 at -13 gets only a short tick.
INSTANTIATE_TEST_SUITE_P(
    Ranges, AxisScaleCases,
    ::testing::Values(
        // 1000 up to under a million is labelled in full, without " X10".
        ScaleCase{"Thousands",
                  1000.0,
                  9000.0,
                  0,
                  500.0,
                  0,
                  {"1000", "2000", "3000", "4000", "5000", "6000", "7000", "8000"},
                  ""},
        ScaleCase{"HundredThousands", 0.0, 900000.0, 0, 100000.0, 0, {"0", "200000", "400000", "600000", "800000"}, ""},
        // Largest magnitude 0.5: scaled by 10^-3, 0.2 reads 200.
        ScaleCase{"Half", 0.0, 0.5, -3, 0.05, 0, {"0", "100", "200", "300", "400"}, "3"},
        ScaleCase{"TwentyMillion", 0.0, 2e7, 6, 2e6, 0, {"0", "4", "8", "12", "16"}, "-6"},
        // The range / 9 is exactly 1000: the step is 1000 itself.
        ScaleCase{"ExactPowerOfTen", 0.0, 9000.0, 0, 1000.0, 0, {"0", "2000", "4000", "6000", "8000"}, ""},
        ScaleCase{"Fractions", 0.0, 0.9, -3, 0.1, 0, {"0", "200", "400", "600", "800"}, "3"},
        ScaleCase{"NegativeDecimals", -2.7, -0.45, 0, 0.2, 1, {"-2.4", "-2.0", "-1.6", "-1.2", "-0.8"}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlanAxes, TickOnTheEndValueIsDrawnTheOneBeyondIsNot) {
  const AxisPlan x = PlanAxes(DiagramFrame(0.0, 9.0), "", "").x;
  EXPECT_DOUBLE_EQ(x.step, 1.0);
  // 0 and 9 are themselves multiples of the step, so the indices just outside are -1 and 10, and
  // both end values keep their ticks.
  EXPECT_EQ(x.firstIndex, -1);
  EXPECT_EQ(x.lastIndex, 10);
  EXPECT_THAT(TickValues(x), ElementsAre(0, 1, 2, 3, 4, 5, 6, 7, 8, 9));
}

TEST(PlanAxes, ReversedEndsGiveTheSameTicksMirrored) {
  const PlotFrame ordered = DiagramFrame(2.825, 10.175);
  const PlotFrame reversed = DiagramFrame(10.175, 2.825);
  const AxisPlan a = PlanAxes(ordered, "", "").x;
  const AxisPlan b = PlanAxes(reversed, "", "").x;
  // Ticks are planned from the smaller to the larger value whichever end comes first, so only the
  // pixel positions differ between the two plans.
  EXPECT_EQ(TickValues(a), TickValues(b));
  EXPECT_EQ(Labels(a), Labels(b));
  EXPECT_EQ(AxisMapX(reversed, 10.175), 70) << "x1 stands at the left edge";
  for (int t = 0; t < b.tickCount; ++t) {
    const auto& tick = b.ticks[static_cast<std::size_t>(t)];
    EXPECT_EQ(tick.position, AxisMapX(reversed, tick.value));
  }
  EXPECT_GT(b.ticks[0].position, b.ticks[1].position) << "the numbers grow to the left";

  const AxisPlan y = PlanAxes(DiagramFrame(0.0, 1.0, 5.0, -4.0), "", "").y;
  // lo and hi are put in order although y1 is the larger, so the first tick is -4 and the last is
  // 5.
  EXPECT_EQ(y.lo, -4.0);
  EXPECT_EQ(y.hi, 5.0);
  EXPECT_EQ(y.ticks[0].position, 70) << "y1 = 5 at the bottom, so -4 at the top";
  EXPECT_EQ(y.ticks[static_cast<std::size_t>(y.tickCount - 1)].position, 421);
}

TEST(PlanAxes, NegativeValuesThinnedLabelsStandOnBothSidesOfZero) {
  // 100 pixels for 10 units: two steps are 20 pixels, "-5" needs 36.
  const PlotFrame frame{{-5.0, 5.0, 0.0, 1.0}, 100, 70, 200, 421};
  const AxisPlan x = PlanAxes(frame, "", "").x;
  EXPECT_DOUBLE_EQ(x.step, 1.0);
  // With labels on every second long tick, 40 pixels are available for the 36 needed. Labels then
  // fall on indices divisible by 4 counted from zero, which keeps the label 0 itself.
  EXPECT_EQ(x.labelEvery, 2);
  EXPECT_THAT(Labels(x), ElementsAre("-4", "0", "4"));
  for (int t = 0; t < x.tickCount; ++t) {
    const auto& tick = x.ticks[static_cast<std::size_t>(t)];
    EXPECT_EQ(tick.length, tick.index % 2 == 0 ? 6 : 3) << "long ticks stay at every even index";
  }
}

TEST(PlanAxes, YLabelsAreNeverThinned) {
  // A short frame: y labels at every long tick however close they stand.
  const PlotFrame frame{{0.0, 1.0, -500.0, 500.0}, 70, 70, 639, 100};
  // The step is 100, so the labels stand 200 apart, which is only 6 pixels in a frame 30 high. The
  // ends, -500 and 500, have odd indices and so no label.
  const AxisPlan y = PlanAxes(frame, "", "").y;
  EXPECT_THAT(Labels(y), ElementsAre("-400", "-200", "0", "200", "400"));
}

TEST(PlanAxes, XLabelReachingTheScreenEdgeIsLeftOut) {
  const AxisPlan x = PlanAxes(DiagramFrame(0.0, 10.0), "", "").x;
  ASSERT_EQ(x.ticks[static_cast<std::size_t>(x.tickCount - 1)].value, 10.0);
  // A label is centred on its tick, so "10" needs 8 pixels to the right of 639. Only the label is
  // dropped; the long tick stays.
  EXPECT_FALSE(x.ticks[static_cast<std::size_t>(x.tickCount - 1)].labelled) << "639 + 4 * 2 reaches 639";
  EXPECT_EQ(x.ticks[static_cast<std::size_t>(x.tickCount - 1)].length, kLongTickLength);
  EXPECT_THAT(Labels(x), ElementsAre("0", "2", "4", "6", "8"));
}

TEST(PlanAxes, TitlePlacement) {
  const AxesPlan plan = PlanAxes(DiagramFrame(0.0, 0.5, 0.0, 12.0), "ab", "cde");
  // x: name "ab X10" and raised "3": n = 7, centred on 354.
  EXPECT_TRUE(plan.x.title.drawn);
  // Seven characters are 56 pixels, half of which is 28. The raised 3 follows the six characters
  // of the name and stands 8 pixels higher.
  EXPECT_EQ(plan.x.title.x, 354 - 28);
  EXPECT_EQ(plan.x.title.y, 453);
  EXPECT_EQ(plan.x.title.raisedX, 326 + 8 * 6);
  EXPECT_EQ(plan.x.title.raisedY, 445);
  // y: n = 3, centred on 245 and reading upward; 70 - 8 * (0 + 8) - 8 < 8.
  EXPECT_TRUE(plan.y.title.drawn);
  // The title reads upward, so it starts below the centre by half its 24 pixels.
  EXPECT_EQ(plan.y.title.y, 245 + 12);
  EXPECT_EQ(plan.y.title.x, 8);

  // The range up to 0.5 scales the y axis, so the name becomes "cde X10". Its seven characters put
  // the raised 3 56 pixels further up, in a column 8 pixels to the left.
  const AxesPlan scaled = PlanAxes(DiagramFrame(0.0, 1.0, 0.0, 0.5), "ab", "cde");
  EXPECT_EQ(scaled.y.title.text.raised, "3");
  EXPECT_EQ(scaled.y.title.x, 16) << "room for the raised exponent";
  EXPECT_EQ(scaled.y.title.raisedX, 8);
  EXPECT_EQ(scaled.y.title.raisedY, scaled.y.title.y - 8 * 7);

  const PlotFrame wide{{0.0, 1.0, 0.0, 1.0}, 400, 70, 639, 421};
  EXPECT_EQ(PlanAxes(wide, "", "").y.title.x, 400 - 8 * 9 - 8) << "left of the widest label";
}

TEST(PlanAxes, TitlesThatDoNotFitAreLeftOut) {
  const std::string fifty(50, 'x');
  const AxesPlan cut = PlanAxes(DiagramFrame(0.0, 1.0), fifty, "y");
  // Forty characters take 320 pixels, and centred on 354 they run from 194 to 514, which fits.
  EXPECT_EQ(cut.x.title.text.name.size(), 40u) << "only the first 40 characters";
  EXPECT_TRUE(cut.x.title.drawn);

  // Here the centre is 569, so a title of 320 pixels would end at 729. In the next frame the
  // centre is 50 and it would start at -110.
  const PlotFrame rightEdge{{0.0, 1.0, 0.0, 1.0}, 500, 70, 639, 421};
  EXPECT_FALSE(PlanAxes(rightEdge, std::string(40, 'x'), "").x.title.drawn) << "runs past the right edge";
  const PlotFrame leftEdge{{0.0, 1.0, 0.0, 1.0}, 0, 70, 100, 421};
  EXPECT_FALSE(PlanAxes(leftEdge, std::string(40, 'x'), "").x.title.drawn) << "starts left of the screen";
  // The base of the x title lies 32 pixels below the frame, as 421 gave 453 above, so a bottom of
  // 460 puts it at 492.
  const PlotFrame low{{0.0, 1.0, 0.0, 1.0}, 70, 70, 639, 460};
  EXPECT_FALSE(PlanAxes(low, "x", "").x.title.drawn) << "base below the screen";
  const PlotFrame flat{{0.0, 1.0, 0.0, 1.0}, 70, 70, 639, 100};
  const AxesPlan tall = PlanAxes(flat, "x", "abcd");
  EXPECT_FALSE(tall.y.title.drawn) << "32 pixels of title in a frame 30 high";
  EXPECT_EQ(tall.y.tickCount > 0, true) << "the ticks are planned all the same";
}

TEST(PlanAxes, EmptyRangeGetsNoTicks) {
  // Equal ends leave no range to divide into steps. The two axes are planned independently, so y
  // still gets its ticks.
  const AxesPlan plan = PlanAxes(DiagramFrame(3.0, 3.0), "", "");
  EXPECT_EQ(plan.x.tickCount, 0);
  EXPECT_EQ(plan.x.labelEvery, 1);
  EXPECT_GT(plan.y.tickCount, 0);
}

}  // namespace
}  // namespace kvt
