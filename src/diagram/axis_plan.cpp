/*
 * Turns a frame and two titles into an AxesPlan without touching the device. ScaleOf picks
 * exponent, step and decimals from the two end values, PlanFromScale copies them into the plan,
 * and PlanAxes then places the titles and lets PlanTicks fill in the ticks. The order matters: the
 * titles need the exponent and decimals, and the x labels need labelEvery before their tick loop
 * runs. Both axes share the tick loop and differ in the mapping and label functions handed to it.
 */
#include "diagram/axis_plan.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "diagram/axis_scale.h"
#include "diagram/power_of_ten.h"

namespace kvt {

namespace {

constexpr int kScreenMaxX = GraphicsDevice::ScreenMaxX();
constexpr int kScreenMaxY = GraphicsDevice::ScreenMaxY();
// The tick loop never needs more than the ticks plus the two beyond the ends;
// the bound only keeps absurd inputs from running on.
constexpr long long kMaxTickLoop = 4 * kMaxTicks;

int Length(const std::string& s) { return static_cast<int>(s.size()); }

struct AxisScale {
  double lo, hi;
  int exponent;
  double step;
  int decimals;
};

// Takes the ends in either order, so a reversed axis gets the same scale. For 0 to 0.02 the
// exponent is -3 and the step 0.002, so the labels read 0, 4, 8 up to 20.
AxisScale ScaleOf(double end1, double end2) {
  AxisScale scale{};
  scale.lo = std::min(end1, end2);
  scale.hi = std::max(end1, end2);
  scale.exponent = EngineeringExponent(std::fabs(end1) >= std::fabs(end2) ? end1 : end2).exponent;
  // Only exponent 3 is dropped: an axis to 5000 is labelled 1000, 2000 and so on, while one to
  // 2000000 keeps exponent 6.
  if (scale.exponent == kLargestUnscaledExponent) scale.exponent = 0;
  scale.step = NiceStep(std::fabs(end1 - end2) / kRangeDivisions);
  // Decimals follow the distance between labels, not the step: for 0 to 5 the step is 0.5, but
  // labels stand 1 apart and need no decimals.
  scale.decimals = scale.step > 0.0 ? DecimalsNeeded(kLabelStepMultiple * scale.step / PowerOfTen(scale.exponent)) : 0;
  return scale;
}

// The tick loop of one axis; `labelFor` decides and writes the label of a
// tick at an even index.
template <typename Position, typename Label>
void PlanTicks(AxisPlan& plan, Position position, Label labelFor) {
  if (!(plan.step > 0.0)) return;
  // Starts one step below the range and ends one above, so rounding cannot lose an end tick; the
  // range test in the loop drops the extra ones. For 0 to 10 with step 1 the indices run from -1
  // to 11 and 11 ticks remain.
  plan.firstIndex = std::llround((plan.lo - plan.step) / plan.step);
  plan.lastIndex = std::llround((plan.hi + plan.step) / plan.step);
  const long long stop = std::min(plan.lastIndex, plan.firstIndex + kMaxTickLoop);
  for (long long i = plan.firstIndex; i <= stop && plan.tickCount < kMaxTicks; ++i) {
    // Multiplying afresh for each index keeps rounding errors from adding up along the axis.
    const double v = static_cast<double>(i) * plan.step;
    if (!(plan.lo <= v && v <= plan.hi)) continue;
    AxisTick& tick = plan.ticks[static_cast<std::size_t>(plan.tickCount++)];
    tick = AxisTick{};
    tick.index = i;
    tick.value = v;
    tick.position = position(v);
    const bool even = i % kLabelStepMultiple == 0;
    tick.length = even ? kLongTickLength : kShortTickLength;
    if (even) labelFor(tick);
  }
}

AxisPlan PlanFromScale(const AxisScale& scale) {
  AxisPlan plan;
  plan.lo = scale.lo;
  plan.hi = scale.hi;
  plan.exponent = scale.exponent;
  plan.step = scale.step;
  plan.decimals = scale.decimals;
  return plan;
}

}  // namespace

int AxisMapX(const PlotFrame& f, double v) {
  return ScreenCoordinate((v - f.values.xLeft) / (f.values.xRight - f.values.xLeft) * (f.right - f.left) + f.left);
}

// top - bottom is negative, so larger values land higher on the screen. With 0 to 1 over bottom
// 421 and top 70, 0.5 gives 245.5 and so 246.
int AxisMapY(const PlotFrame& f, double v) {
  return ScreenCoordinate((v - f.values.yBottom) / (f.values.yTop - f.values.yBottom) * (f.top - f.bottom) + f.bottom);
}

ComposedTitle ComposeAxisTitle(std::string_view title, int exponent) {
  ComposedTitle composed{std::string(title), {}};
  if (exponent != 0) {
    composed.name += kScaleSuffix;
    // The sign is turned because the title tells what the values were multiplied by: 0.02 shown as
    // 20 stands under "X10" raised 3.
    composed.raised = std::to_string(-exponent);
  }
  return composed;
}

std::string AxisLabelText(double v, int exponent, int decimals) {
  char buffer[512];
  const int written = std::snprintf(buffer, sizeof buffer, "%*.*f", decimals + 8, decimals, v / PowerOfTen(exponent));
  // snprintf returns a negative number on failure and the full length when the text was cut; the
  // clamp keeps the view inside the buffer in both cases.
  std::string_view text(buffer, static_cast<std::size_t>(std::clamp(written, 0, static_cast<int>(sizeof buffer) - 1)));
  text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
  return std::string(text);
}

// For a spacing of 30 pixels and 4 characters, 54 pixels are needed, so k is 2. A zero, negative
// or non-finite spacing gives 1, which also keeps the division below defined.
int LabelEvery(double labelSpacing, int labelLength) {
  const double needed = static_cast<double>(kFittingCharWidth) * (labelLength + 2);
  if (!(labelSpacing > 0.0) || !std::isfinite(labelSpacing) || labelSpacing >= needed) return 1;
  constexpr double kLargest = std::numeric_limits<std::int16_t>::max();
  int k = static_cast<int>(std::min(std::ceil(needed / labelSpacing), kLargest));
  // The division may land one off; the test itself decides.
  while (k > 1 && labelSpacing * (k - 1) >= needed) --k;
  while (k < kLargest && labelSpacing * k < needed) ++k;
  return k;
}

AxesPlan PlanAxes(const PlotFrame& frame, std::string_view xTitle, std::string_view yTitle) {
  xTitle = xTitle.substr(0, std::min(xTitle.size(), kTitleMaxLength));
  yTitle = yTitle.substr(0, std::min(yTitle.size(), kTitleMaxLength));
  AxesPlan plan{PlanFromScale(ScaleOf(frame.values.xLeft, frame.values.xRight)),
                PlanFromScale(ScaleOf(frame.values.yBottom, frame.values.yTop))};
  AxisPlan& x = plan.x;
  AxisPlan& y = plan.y;

  // x title, centred under the frame, the exponent raised after it.
  AxisTitlePlan& xt = x.title;
  xt.text = ComposeAxisTitle(xTitle, x.exponent);
  {
    const int n = Length(xt.text.name) + Length(xt.text.raised);
    xt.x = (frame.left + frame.right) / 2 - kTextCharWidth / 2 * n;
    xt.y = frame.bottom + kXTitleDrop;
    // Fitting counts 9 pixels a character although the title is placed with 8, which leaves some
    // room at the right edge.
    xt.drawn = xt.x >= 0 && xt.y <= kScreenMaxY && xt.x + kFittingCharWidth * n <= kScreenMaxX;
    xt.raisedX = xt.x + kTextCharWidth * Length(xt.text.name);
    xt.raisedY = xt.y - kExponentRaise;
  }

  // y title, reading upward left of the labels, centred on the frame's height.
  AxisTitlePlan& yt = y.title;
  yt.text = ComposeAxisTitle(yTitle, y.exponent);
  {
    const int n = Length(yt.text.name) + Length(yt.text.raised);
    // Upward text starts at its lower end, so the start lies half the text's length below the
    // middle of the frame.
    yt.y = (frame.bottom + frame.top) / 2 + kTextCharWidth / 2 * n;
    // Leaves room for a label of decimals + 8 characters and the gap. With left at 70 and no
    // decimals this gives -2, which the next lines raise to 8, or to 16 with an exponent so that
    // the raised text still stands at 8.
    yt.x = frame.left - kTextCharWidth * (y.decimals + 8) - kYLabelGap;
    if (yt.x < kYTitleMinX) yt.x = kYTitleMinX;
    if (!yt.text.raised.empty() && yt.x < kYTitleMinXWithExponent) yt.x = kYTitleMinXWithExponent;
    yt.drawn = yt.y <= frame.bottom && yt.y - kTextCharWidth * n >= frame.top;
    yt.raisedX = yt.x - kExponentRaise;
    yt.raisedY = yt.y - kTextCharWidth * Length(yt.text.name);
  }

  // x labels stand at every 2k-th step, k chosen so the longest fits with
  // two characters to spare.
  if (x.step > 0.0) {
    // Measures the end of larger magnitude; on a tie lo is taken, so for -5 to 5 the minus sign is
    // counted.
    const std::string widest = AxisLabelText(std::fabs(x.lo) >= std::fabs(x.hi) ? x.lo : x.hi, x.exponent, x.decimals);
    const double spacing =
        kLabelStepMultiple * x.step *
        std::fabs(static_cast<double>(frame.right - frame.left) / (frame.values.xRight - frame.values.xLeft));
    x.labelEvery = LabelEvery(spacing, Length(widest));
  }
  const long long labelModulus = static_cast<long long>(kLabelStepMultiple) * x.labelEvery;
  PlanTicks(
      x, [&](double v) { return AxisMapX(frame, v); },
      [&](AxisTick& tick) {
        // PlanTicks asks only at even indices. With labelEvery 2 the modulus is 4, so the ticks at
        // 2 and 6 stay long but carry no label.
        if (tick.index % labelModulus != 0) return;
        std::string label = AxisLabelText(tick.value, x.exponent, x.decimals);
        // A label that would reach the right edge of the screen is left out.
        if (tick.position + kTextCharWidth / 2 * Length(label) < kScreenMaxX) {
          tick.labelled = true;
          tick.label = std::move(label);
        }
      });
  PlanTicks(
      y, [&](double v) { return AxisMapY(frame, v); },
      [&](AxisTick& tick) {
        tick.labelled = true;
        tick.label = AxisLabelText(tick.value, y.exponent, y.decimals);
      });
  return plan;
}

}  // namespace kvt
