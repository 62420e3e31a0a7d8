// DrawAxes: the tick marks on all four edges of a frame already drawn, the
// tick labels under the bottom and left of the left edge, and the two axis
// titles, in the current drawing colour and the 8x8 bitmap font.
#pragma once

#include <string_view>

#include "diagram/axis_plan.h"
#include "platform/graphics_device.h"

namespace kvt {

// Draws what PlanAxes decided. Leaves the bitmap font, horizontal, size 1,
// aligned right / centre; the colour is not changed; the pen stays where the
// titles left it.
void DrawAxesPlan(GraphicsDevice& graphics, const PlotFrame& frame, const AxesPlan& plan);

// PlanAxes, then DrawAxesPlan.
void DrawAxes(GraphicsDevice& graphics, const PlotFrame& frame, std::string_view xTitle, std::string_view yTitle);

}  // namespace kvt
