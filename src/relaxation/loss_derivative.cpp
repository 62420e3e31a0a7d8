#include "relaxation/loss_derivative.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kvt {

namespace {

// Neighbours looked at on each side of a peak.
constexpr std::size_t kPeakReach = 2;
// A peak below this fraction of the largest value is noise, unless it
// reaches the second fraction of eps' at its row (a relaxation under a far
// larger electrode or conduction rise).
constexpr double kPeakFloor = 0.05;
constexpr double kLocalPeakFloor = 0.2;

}  // namespace

std::vector<double> ConductionFreeLoss(std::span<const MeasurementPoint> rows, double baselineDecades) {
  const std::size_t n = rows.size();
  std::vector<double> loss(n, 0.0);
  if (n < 2) return loss;
  for (std::size_t i = 0; i < n; ++i) {
    // The nearest rows below and above of another frequency, half the baseline away at least.
    const double reach = std::pow(10.0, baselineDecades / 2.0);
    std::size_t below = i, above = i;
    while (below > 0 && (rows[below].f == rows[i].f || rows[below].f * reach > rows[i].f)) --below;
    while (above + 1 < n && (rows[above].f == rows[i].f || rows[above].f < rows[i].f * reach)) ++above;
    if (rows[below].f == rows[i].f) below = i;
    if (rows[above].f == rows[i].f) above = i;
    if (below == above) continue;
    const double slope = (rows[above].epsReal - rows[below].epsReal) / std::log(rows[above].f / rows[below].f);
    loss[i] = -std::numbers::pi / 2.0 * slope;
  }
  return loss;
}

std::vector<LossPeak> FindLossPeaks(std::span<const MeasurementPoint> rows, std::span<const double> loss) {
  std::vector<LossPeak> peaks;
  const std::size_t n = std::min(rows.size(), loss.size());
  if (n < 3) return peaks;
  const double largest = *std::max_element(loss.begin(), loss.begin() + static_cast<std::ptrdiff_t>(n));
  if (!(largest > 0.0)) return peaks;
  for (std::size_t i = kPeakReach; i + kPeakReach < n; ++i) {
    if (!(loss[i] > kPeakFloor * largest) && !(loss[i] > kLocalPeakFloor * std::fabs(rows[i].epsReal))) continue;
    bool highest = true;
    const std::size_t from = i >= kPeakReach ? i - kPeakReach : 0, to = std::min(n - 1, i + kPeakReach);
    for (std::size_t j = from; j <= to && highest; ++j) {
      if (j < i) highest = loss[j] < loss[i];
      if (j > i) highest = loss[j] <= loss[i];
    }
    if (highest) peaks.push_back({rows[i].f, loss[i]});
  }
  std::stable_sort(peaks.begin(), peaks.end(),
                   [](const LossPeak& a, const LossPeak& b) { return a.height > b.height; });
  return peaks;
}

}  // namespace kvt
