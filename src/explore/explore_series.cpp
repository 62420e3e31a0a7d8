#include "explore/explore_series.h"

#include "diagram/value_window.h"
#include "explore/explore_state.h"
#include "explore/plane_mapping.h"

namespace kvt {

PlaneSeries::PlaneSeries(const ExploreScene& scene) {
  FillPlotBuffer(buffer_, scene.rows);
  plot_ = MakePlotContext(buffer_, scene.plane, RowsPerMaterial);
}

}  // namespace kvt
