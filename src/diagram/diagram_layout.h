// Where and in which colour the complex-plane diagram puts its elements, on
// the 640x480 screen.
#pragma once

#include <string_view>

#include "platform/colours.h"
#include "platform/graphics_device.h"

namespace kvt {

namespace diagram_layout {

// The frame, and with it the area a point must lie strictly inside.
inline constexpr int kFrameLeft = 70;
inline constexpr int kFrameTop = 70;
inline constexpr int kFrameRight = GraphicsDevice::ScreenMaxX();        // 639
inline constexpr int kFrameBottom = GraphicsDevice::ScreenMaxY() - 58;  // 421

// The material name, in TRIP at size 0, from (320 - 8 * length, 15).
inline constexpr int kTitleCentreX = 320;
inline constexpr int kTitleHalfCharWidth = 8;
inline constexpr int kTitleY = 15;
inline constexpr int kTitleFontSize = 0;

// Overlay texts, right-aligned and vertically centred on these points.
inline constexpr int kParameterX = 600;
inline constexpr int kAlphaY = 20;
inline constexpr int kBetaY = 40;
inline constexpr int kParameterDecimals = 3;
inline constexpr int kComputedLegendX = 210;
inline constexpr int kMeasuredLegendX = 400;
inline constexpr int kLegendTextY = 465;
inline constexpr int kPromptX = 600;  // also the reading-off diagram's key prompt
inline constexpr int kPromptY = 470;

// Legend segments: red for the measured values, green for the computed ones.
inline constexpr int kMeasuredSegmentX1 = 250, kMeasuredSegmentX2 = 260;
inline constexpr int kComputedSegmentX1 = 50, kComputedSegmentX2 = 60;
inline constexpr int kLegendSegmentY = 463;

inline constexpr int kTitleColour = kYellow;
inline constexpr int kFrameColour = kLightGrey;  // frame, scales, legend texts
inline constexpr int kMeasuredColour = kLightRed;
inline constexpr int kComputedColour = kLightGreen;  // also the prompt
inline constexpr int kParameterColour = kWhite;

}  // namespace diagram_layout

}  // namespace kvt
