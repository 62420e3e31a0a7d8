// The measured points of the plane in the diagram's point buffer, so that the
// screen draws them with the diagram's series procedure and the state reports
// the very pixels drawn.
#pragma once

#include "diagram/plot_buffer.h"
#include "diagram/plot_series.h"

namespace kvt {

struct ExploreScene;

class PlaneSeries {
 public:
  explicit PlaneSeries(const ExploreScene& scene);
  PlaneSeries(const PlaneSeries&) = delete;
  PlaneSeries& operator=(const PlaneSeries&) = delete;

  const PlotContext& plot() const { return plot_; }
  int PointScreenX(int row) const { return PlotMapX(plot_, buffer_.X[row]); }
  int PointScreenY(int row) const { return PlotMapY(plot_, buffer_.Y[row]); }
  int ScreenX(double epsReal) const { return PlotMapX(plot_, epsReal); }
  int ScreenY(double epsImag) const { return PlotMapY(plot_, epsImag); }

 private:
  PlotBuffer buffer_{};
  PlotContext plot_;
};

}  // namespace kvt
