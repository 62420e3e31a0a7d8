// A theory page as data: a list of drawing steps (texts in LITT, lines, arcs),
// each with its colour, drawn in order by DrawPageSteps.
#pragma once

#include <span>
#include <string_view>

#include "platform/colours.h"
#include "platform/graphics_device.h"

namespace kvt {

// The black panel every page is drawn on.
inline constexpr int kPanelLeft = 10, kPanelTop = 90, kPanelRight = 630, kPanelBottom = 450;
// Palette entry redefined to black: the panel's fill colour.
inline constexpr int kPanelColor = kMagenta;

enum class StepKind { Text, Line, Arc };

struct PageStep {
  StepKind kind;
  int colour;
  int size;                  // Text: LITT size
  int x1, y1;                // Text: top-left corner; Line: first end; Arc: centre
  int x2, y2;                // Line: second end
  int startAngle, endAngle;  // Arc: degrees counter-clockwise from 3 o'clock
  int radius;                // Arc
  std::string_view text;     // Text, in the program's character set
};

namespace step {
constexpr PageStep Text(int colour, int size, int x, int y, std::string_view text) {
  return {StepKind::Text, colour, size, x, y, 0, 0, 0, 0, 0, text};
}
constexpr PageStep Line(int colour, int x1, int y1, int x2, int y2) {
  return {StepKind::Line, colour, 0, x1, y1, x2, y2, 0, 0, 0, {}};
}
constexpr PageStep Arc(int colour, int x, int y, int startAngle, int endAngle, int radius) {
  return {StepKind::Arc, colour, 0, x, y, 0, 0, startAngle, endAngle, radius, {}};
}
}  // namespace step

// Repaints the panel with the current fill, then performs the steps in order:
// a text is DrawText in LITT, horizontal, at its size (alignment as it is, left
// and top on the pages); a line is DrawLine; an arc is DrawArc with both radii
// equal. Each step sets its colour as the drawing colour.
void DrawPageSteps(GraphicsDevice& graphics, std::span<const PageStep> steps);

}  // namespace kvt
