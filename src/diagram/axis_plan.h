// What DrawAxes draws, decided without drawing: for each axis the scale
// exponent, the tick step, the label decimals, the ticks with their screen
// positions, lengths and label texts, the x label spacing and the titles.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "diagram/plot_frame.h"
#include "platform/graphics_device.h"

namespace kvt {

// Fixed values of the axis routine.
inline constexpr int kRangeDivisions = 9;     // the range / 9 gives the step
inline constexpr int kLabelStepMultiple = 2;  // labels and long ticks at even multiples
inline constexpr int kLongTickLength = 6;
inline constexpr int kShortTickLength = 3;
inline constexpr int kXLabelGap = 4;                // bottom edge to the top of an x label
inline constexpr int kYLabelGap = 8;                // right end of a y label to the left edge
inline constexpr int kXTitleDrop = 32;              // bottom edge to the base of the x title
inline constexpr int kExponentRaise = 8;            // raised exponent above its title
inline constexpr int kYTitleMinX = 8;               // smallest x of the y title ...
inline constexpr int kYTitleMinXWithExponent = 16;  // ... and with an exponent
inline constexpr int kFittingCharWidth = 9;         // pixels a character when fitting
inline constexpr int kTextCharWidth = 8;            // the 8x8 bitmap font at size 1
inline constexpr std::string_view kScaleSuffix = " X10";
inline constexpr std::size_t kTitleMaxLength = 40;
inline constexpr int kLargestUnscaledExponent = 3;  // 1000 .. under a million in full
inline constexpr int kMaxTicks = 32;                // an axis has 9 to 22 steps

// Screen x of v: round((v - xLeft) / (xRight - xLeft) * (right - left) + left)
// as a ScreenCoordinate. Needs xLeft != xRight, yBottom != yTop, left != right.
int AxisMapX(const PlotFrame& frame, double v);
// Screen y of v: round((v - yBottom) / (yTop - yBottom) * (top - bottom) + bottom).
int AxisMapY(const PlotFrame& frame, double v);

// name = title, plus " X10" when exponent != 0; raised = the decimal text of
// -exponent ("3" for -3, "-6" for 6), empty for exponent 0.
struct ComposedTitle {
  std::string name;
  std::string raised;
};
ComposedTitle ComposeAxisTitle(std::string_view title, int exponent);

// v / 10^exponent in fixed point with `decimals` decimals, no leading blanks.
std::string AxisLabelText(double v, int exponent, int decimals);

// The smallest k >= 1 with labelSpacing * k >= 9 * (labelLength + 2), where
// labelSpacing is the pixel distance of two ticks two steps apart.
int LabelEvery(double labelSpacing, int labelLength);

struct AxisTick {
  long long index = 0;  // i: the tick stands at i * step
  double value = 0.0;
  int position = 0;  // screen x (x axis) or screen y (y axis)
  int length = 0;    // kLongTickLength at even i, else kShortTickLength
  bool labelled = false;
  std::string label;  // the label text, set when labelled
};

struct AxisTitlePlan {
  ComposedTitle text;
  bool drawn = false;  // false when it does not fit
  int x = 0, y = 0;    // where the name starts (the pen)
  int raisedX = 0, raisedY = 0;
};

struct AxisPlan {
  double lo = 0.0, hi = 0.0;
  int exponent = 0;
  double step = 0.0;
  int decimals = 0;
  int labelEvery = 1;                        // x axis: labels at every 2k-th step
  long long firstIndex = 0, lastIndex = -1;  // the indices the tick loop runs over
  std::array<AxisTick, kMaxTicks> ticks{};   // the ticks with lo <= v <= hi
  int tickCount = 0;
  AxisTitlePlan title;
};

struct AxesPlan {
  AxisPlan x;
  AxisPlan y;
};

// Every decision of DrawAxes for the frame and the titles (each cut to 40
// characters). An axis whose range is empty or not finite gets no ticks.
AxesPlan PlanAxes(const PlotFrame& frame, std::string_view xTitle, std::string_view yTitle);

}  // namespace kvt
