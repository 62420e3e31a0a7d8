/*
 * Reduces a measurement table to the fixed number of rows a material holds, spread evenly over the
 * logarithm of frequency. The choice is made on row indices sorted by frequency, then mapped back
 * to positions in the table, so the chosen rows keep the table's order. The second function copies
 * the points at those indices.
 */
#include "import/table_selection.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

#include "model/command_error.h"
#include "model/translation.h"

namespace kvt {

std::vector<std::size_t> SelectLogSpacedIndices(const std::vector<MeasurementPoint>& rows) {
  const int n = static_cast<int>(rows.size());
  if (n < RowsPerMaterial) {
    throw CommandError(TrCount("the table has {} row; a material needs {}",
                               "the table has {} rows; a material needs {}", static_cast<unsigned long>(n), n,
                               RowsPerMaterial));
  }
  std::vector<std::size_t> original(static_cast<std::size_t>(RowsPerMaterial));
  // Nothing to choose, so the frequencies are not checked here and may be 0 or less.
  if (n == RowsPerMaterial) {
    std::iota(original.begin(), original.end(), std::size_t{0});
    return original;
  }
  for (const auto& row : rows) {
    // Written as a negation so that NaN is refused too; log10 and the sorting below rely on it.
    if (!(row.f > 0.0)) throw CommandError(Tr("choosing log-spaced rows needs every frequency above 0"));
  }
  // Rows by rising frequency, each log10 f computed once; for each of 20
  // log-spaced targets the nearest row (the first of equals), kept strictly
  // increasing so no row is taken twice.
  std::vector<int> byFrequency(static_cast<std::size_t>(n));
  std::iota(byFrequency.begin(), byFrequency.end(), 0);
  const auto fOf = [&](int row) { return rows[static_cast<std::size_t>(row)].f; };
  const bool rising =
      std::is_sorted(byFrequency.begin(), byFrequency.end(), [&](int a, int b) { return fOf(a) < fOf(b); });
  if (!rising) {
    std::stable_sort(byFrequency.begin(), byFrequency.end(), [&](int a, int b) { return fOf(a) < fOf(b); });
  }
  std::vector<double> logF(static_cast<std::size_t>(n));
  for (std::size_t j = 0; j < logF.size(); ++j) logF[j] = std::log10(fOf(byFrequency[j]));
  const double low = logF.front(), high = logF.back();
  std::vector<int> picks;
  for (int i = 0; i < RowsPerMaterial; ++i) {
    // From 10 Hz (log 1) to about 63 kHz (log 4.8), 20 targets lie 0.2 apart.
    const double target = low + (high - low) * i / (RowsPerMaterial - 1);
    // The nearest of the two neighbours of the target; on a tie the lower one, and of equal values the first.
    const auto above = std::lower_bound(logF.begin(), logF.end(), target);
    // Rounding can put the last target just above the highest value; the last row is then taken.
    auto best = above == logF.end() ? above - 1 : above;
    if (above != logF.begin() && std::fabs(*(above - 1) - target) <= std::fabs(*best - target)) best = above - 1;
    best = std::lower_bound(logF.begin(), best, *best);
    const int lowest = picks.empty() ? 0 : picks.back() + 1;
    // Leaves enough rows for the picks still to come: with 25 rows and 20 picks, the first may go
    // up to index 5 and the last up to 24. Each pick is at most its own limit, so lowest never
    // exceeds highest, as clamp requires.
    const int highest = n - RowsPerMaterial + i;
    picks.push_back(std::clamp(static_cast<int>(best - logF.begin()), lowest, highest));
  }
  for (std::size_t i = 0; i < picks.size(); ++i) {
    original[i] = static_cast<std::size_t>(byFrequency[static_cast<std::size_t>(picks[i])]);
  }
  std::sort(original.begin(), original.end());
  return original;
}

MaterialPoints SelectLogSpacedRows(const std::vector<MeasurementPoint>& rows) {
  const std::vector<std::size_t> indices = SelectLogSpacedIndices(rows);
  MaterialPoints chosen;
  // MaterialPoints is filled from 1, the indices count from 0.
  for (int i = 1; i <= RowsPerMaterial; ++i) chosen[i] = rows[indices[static_cast<std::size_t>(i - 1)]];
  return chosen;
}

}  // namespace kvt
