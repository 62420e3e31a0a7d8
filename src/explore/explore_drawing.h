// The explore screen drawn from its state: title, the complex plane at equal
// scales (or eps' and eps'' over log f), points, labels, model curve,
// construction, cursor, the read-out and model panels, and the key line.
#pragma once

#include <string>
#include <vector>

#include "explore/explore_series.h"
#include "explore/explore_state.h"
#include "platform/graphics_device.h"

namespace kvt {

namespace explore_layout {
inline constexpr int kPanelTop = 330, kLineHeight = 12;
inline constexpr int kCursorColumn = 8, kConstructionColumn = 222, kModelColumn = 436;
inline constexpr int kMessageY = 440, kKeyLineY = 454;
inline constexpr int kModelSamples = 200;           // points of the model curve
inline constexpr double kModelDecadesBeyond = 1.5;  // beyond the measured frequencies
inline constexpr int kCrossHalf = 10;
inline constexpr int kLabelGap = 3;
inline constexpr int kLabelSpacing = 12;      // pixels (across plus down) between the points tried for labels
inline constexpr int kMarkedRowsMost = 2000;  // more rows are drawn as a line without markers
inline constexpr int kSmoothSamples = 1600;   // places of the measured curve drawn in the plane, at most 8 a segment
}  // namespace explore_layout

// A frequency label beside a measured point: its text and the top left pixel.
struct FrequencyLabel {
  int point = 0;  // 0-based place on the measured curve (in order of frequency)
  std::string text;
  int x = 0, y = 0;
};

// Labels for the points of the plane as zoomed now, tried in order of
// frequency (of points closer than kLabelSpacing to the last one tried, none),
// each at the first free place beside its point (above right, below right,
// above left, below left): inside the frame, clear of every label placed
// before and of every point's marker. Where points crowd, some go without;
// no two labels ever overlap, whatever the number of rows.
std::vector<FrequencyLabel> PlaceFrequencyLabels(const ExploreScene& scene, const ExploreState& state);

void DrawExplore(GraphicsDevice& graphics, const ExploreScene& scene, const ExploreState& state);

}  // namespace kvt
