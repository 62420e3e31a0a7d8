// The measured points of a frame in pixels, as the screen draws them and the
// state reports them, and the series drawn the way the diagram draws its
// points, for any number of rows.
#pragma once

#include <optional>
#include <span>
#include <utility>

#include "diagram/plot_frame.h"
#include "platform/graphics_device.h"

namespace kvt {

struct ExploreScene;

// The pixel of a value (rounded as the diagram rounds, held in 16 bits).
int PixelX(const PlotFrame& frame, double v);
int PixelY(const PlotFrame& frame, double v);

// The plane's pixels of eps' and eps'' for one frame (the state's zoom).
class PlaneSeries {
 public:
  PlaneSeries(const ExploreScene& scene, const PlotFrame& frame) : frame_(frame) { (void)scene; }
  int ScreenX(double epsReal) const { return PixelX(frame_, epsReal); }
  int ScreenY(double epsImag) const { return PixelY(frame_, epsImag); }
  const PlotFrame& frame() const { return frame_; }

 private:
  PlotFrame frame_;
};

// The part of a segment (screen positions) strictly inside the frame, in pixels.
struct PixelLine {
  int x1, y1, x2, y2;
};
std::optional<PixelLine> ClipToFrame(double x0, double y0, double x1, double y1, const PlotFrame& frame);

// Points (x, y) in the current colour, joined in their order and cut at the
// frame, with a circle of radius 1 at each point strictly inside it (when
// `markers`); a point that is not finite ends its run. A point on the pixel of
// the one before adds nothing and is skipped, so that many rows cost no more
// than the pixels they cover. Leaves the line mode at copy.
void DrawPointSeries(GraphicsDevice& graphics, const PlotFrame& frame,
                     std::span<const std::pair<double, double>> points, bool markers, bool joined = true);

}  // namespace kvt
