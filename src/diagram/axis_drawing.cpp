/*
 * Puts a finished axes plan on the screen: the two titles first, then the x ticks with their
 * labels, then those of y. DrawAxes has PlanAxes make the plan and passes it straight on, so
 * fitting, spacing and label texts are settled before anything is drawn. Font and alignment are
 * state of the device, so each group sets both before its own texts.
 */
#include "diagram/axis_drawing.h"

namespace kvt {

namespace {
constexpr int kBitmapFont = GraphicsDevice::kDefaultFont;
constexpr TextDirection kHorizontal = TextDirection::Horizontal, kUpward = TextDirection::Upward;
constexpr HorizontalAlignment kAlignLeft = HorizontalAlignment::Left, kAlignCentre = HorizontalAlignment::Centre,
                              kAlignRight = HorizontalAlignment::Right;
constexpr VerticalAlignment kAlignBottom = VerticalAlignment::Bottom, kAlignMiddle = VerticalAlignment::Centre,
                            kAlignTop = VerticalAlignment::Top;
}  // namespace

void DrawAxesPlan(GraphicsDevice& graphics, const PlotFrame& frame, const AxesPlan& plan) {
  const AxisTitlePlan& xt = plan.x.title;
  graphics.SetTextAlignment(kAlignLeft, kAlignBottom);
  graphics.SelectFont(kBitmapFont, kHorizontal, 1);
  if (xt.drawn) {
    graphics.MovePen(xt.x, xt.y);
    graphics.DrawTextAtPen(xt.text.name);  // moves the pen to the end of the name
    // The exponent's place is taken from the pen, not from raisedX and raisedY of the plan; a
    // change to those two alone does not move it.
    graphics.DrawText(graphics.PenX(), graphics.PenY() - kExponentRaise, xt.text.raised);
  }

  const AxisTitlePlan& yt = plan.y.title;
  graphics.SetTextAlignment(kAlignLeft, kAlignBottom);
  graphics.SelectFont(kBitmapFont, kUpward, 1);
  if (yt.drawn) {
    graphics.MovePen(yt.x, yt.y);
    graphics.DrawTextAtPen(yt.text.name);  // vertical text leaves the pen
    // The text reads upward, so "raised" means further left and the end of the name lies 8 pixels
    // per character above the pen, which has not moved.
    graphics.DrawText(graphics.PenX() - kExponentRaise,
                      graphics.PenY() - kTextCharWidth * static_cast<int>(yt.text.name.size()), yt.text.raised);
  }

  // The settings are made for every index of the tick loops; the last ones
  // made stay in force.
  graphics.SetTextAlignment(kAlignCentre, kAlignTop);
  graphics.SelectFont(kBitmapFont, kHorizontal, 1);
  for (int t = 0; t < plan.x.tickCount; ++t) {
    const AxisTick& tick = plan.x.ticks[static_cast<std::size_t>(t)];
    if (tick.labelled) graphics.DrawText(tick.position, frame.bottom + kXLabelGap, tick.label);
    // Ticks point into the frame from both edges: screen y grows downward, so the bottom one
    // subtracts its length and the top one adds it.
    graphics.DrawLine(tick.position, frame.bottom, tick.position, frame.bottom - tick.length);
    graphics.DrawLine(tick.position, frame.top, tick.position, frame.top + tick.length);
  }

  graphics.SelectFont(kBitmapFont, kHorizontal, 1);
  graphics.SetTextAlignment(kAlignRight, kAlignMiddle);
  for (int t = 0; t < plan.y.tickCount; ++t) {
    const AxisTick& tick = plan.y.ticks[static_cast<std::size_t>(t)];
    if (tick.labelled) graphics.DrawText(frame.left - kYLabelGap, tick.position, tick.label);
    graphics.DrawLine(frame.left, tick.position, frame.left + tick.length, tick.position);
    graphics.DrawLine(frame.right, tick.position, frame.right - tick.length, tick.position);
  }
}

void DrawAxes(GraphicsDevice& graphics, const PlotFrame& frame, std::string_view xTitle, std::string_view yTitle) {
  DrawAxesPlan(graphics, frame, PlanAxes(frame, xTitle, yTitle));
}

}  // namespace kvt
