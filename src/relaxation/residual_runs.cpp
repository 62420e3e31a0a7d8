/*
 * Counts the sign runs of the eps' and eps'' residuals separately, scores each count against
 * chance and keeps the more negative score with the frequency span of its longest run.
 */
#include "relaxation/residual_runs.h"

#include <cmath>

namespace kvt {

namespace {

constexpr std::size_t kFewestRows = 10;

}  // namespace

std::optional<SystematicMiss> FindSystematicMiss(std::span<const double> residuals, std::span<const double> f,
                                                 double threshold) {
  const std::size_t rows = f.size();
  if (rows < kFewestRows || residuals.size() != 2 * rows) return std::nullopt;
  std::optional<SystematicMiss> worst;
  for (int part = 0; part < 2; ++part) {
    // The two parts alternate: part 1 of row 3 is residuals[7].
    const auto at = [&](std::size_t i) { return residuals[2 * i + static_cast<std::size_t>(part)]; };
    double positive = 0.0, negative = 0.0, runs = 0.0;
    std::size_t runStart = 0, longestStart = 0, longestLength = 0;
    for (std::size_t i = 0; i < rows; ++i) {
      (at(i) >= 0.0 ? positive : negative) += 1.0;
      if (i == 0 || (at(i) >= 0.0) != (at(i - 1) >= 0.0)) {
        runs += 1.0;
        runStart = i;
      }
      // Strictly longer, so the first of equally long runs is kept.
      if (i + 1 - runStart > longestLength) {
        longestLength = i + 1 - runStart;
        longestStart = runStart;
      }
    }
    const double n = positive + negative;
    // The variance below would be 0 here, so z comes from the row count: 16 rows give -4.
    if (positive == 0.0 || negative == 0.0) {
      // One sign throughout: as systematic as residuals get.
      SystematicMiss miss{part == 0, -std::sqrt(n), f[0], f[rows - 1]};
      if (!worst || miss.z < worst->z) worst = miss;
      continue;
    }
    // Five of each sign in 10 rows: expected 6, variance 5 * 4 / 9 = 2.22, so 2 runs give z =
    // -2.68.
    const double expected = 2.0 * positive * negative / n + 1.0;
    const double variance = (expected - 1.0) * (expected - 2.0) / (n - 1.0);
    if (!(variance > 0.0)) continue;
    const double z = (runs - expected) / std::sqrt(variance);
    if (z < -threshold && (!worst || z < worst->z)) {
      worst = SystematicMiss{part == 0, z, f[longestStart], f[longestStart + longestLength - 1]};
    }
  }
  return worst;
}

}  // namespace kvt
