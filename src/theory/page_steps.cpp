/*
 * Plays a page's table onto the graphics device. The order of the table counts, since a later step
 * is drawn over the earlier ones.
 */
#include "theory/page_steps.h"

namespace kvt {

void DrawPageSteps(GraphicsDevice& graphics, std::span<const PageStep> steps) {
  graphics.FillBar(kPanelLeft, kPanelTop, kPanelRight, kPanelBottom);
  for (const PageStep& s : steps) {
    graphics.SetDrawColor(s.colour);
    switch (s.kind) {
      case StepKind::Text:
        // Chosen anew for each text, as neighbouring steps may differ in size.
        graphics.SelectFont(GraphicsDevice::kLitt, TextDirection::Horizontal, s.size);
        graphics.DrawText(s.x1, s.y1, s.text);
        break;
      case StepKind::Line: graphics.DrawLine(s.x1, s.y1, s.x2, s.y2); break;
      case StepKind::Arc: graphics.DrawArc(s.x1, s.y1, s.startAngle, s.endAngle, s.radius, s.radius); break;
    }
  }
}

}  // namespace kvt
