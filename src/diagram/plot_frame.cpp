/*
 * Rounds and then clamps to 16 bits, so infinities end at a limit; NaN would pass through the
 * clamp and make the cast undefined.
 */
#include "diagram/plot_frame.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace kvt {

int ScreenCoordinate(double v) {
  constexpr double kLowest = std::numeric_limits<std::int16_t>::min();
  constexpr double kHighest = std::numeric_limits<std::int16_t>::max();
  if (std::isnan(v)) return static_cast<int>(kLowest);
  return static_cast<int>(std::clamp(std::round(v), kLowest, kHighest));
}

}  // namespace kvt
