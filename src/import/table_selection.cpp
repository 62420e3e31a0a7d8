#include "import/table_selection.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

#include "model/command_error.h"

namespace kvt {

std::vector<std::size_t> SelectLogSpacedIndices(const std::vector<MeasurementPoint>& rows) {
  const int n = static_cast<int>(rows.size());
  if (n < RowsPerMaterial) {
    throw CommandError("the table has " + std::to_string(n) + " rows; a material needs " +
                       std::to_string(RowsPerMaterial));
  }
  std::vector<std::size_t> original(static_cast<std::size_t>(RowsPerMaterial));
  if (n == RowsPerMaterial) {
    std::iota(original.begin(), original.end(), std::size_t{0});
    return original;
  }
  for (const auto& row : rows) {
    if (!(row.f > 0.0)) throw CommandError("choosing log-spaced rows needs every frequency above 0");
  }
  // Rows by rising frequency; for each of 20 log-spaced targets the nearest
  // row, kept strictly increasing so no row is taken twice.
  std::vector<int> byFrequency(static_cast<std::size_t>(n));
  std::iota(byFrequency.begin(), byFrequency.end(), 0);
  std::stable_sort(byFrequency.begin(), byFrequency.end(), [&](int a, int b) {
    return rows[static_cast<std::size_t>(a)].f < rows[static_cast<std::size_t>(b)].f;
  });
  const auto logF = [&](int sorted) {
    return std::log10(rows[static_cast<std::size_t>(byFrequency[static_cast<std::size_t>(sorted)])].f);
  };
  const double low = logF(0), high = logF(n - 1);
  std::vector<int> picks;
  for (int i = 0; i < RowsPerMaterial; ++i) {
    const double target = low + (high - low) * i / (RowsPerMaterial - 1);
    int best = 0;
    for (int j = 1; j < n; ++j) {
      if (std::fabs(logF(j) - target) < std::fabs(logF(best) - target)) best = j;
    }
    const int lowest = picks.empty() ? 0 : picks.back() + 1;
    const int highest = n - RowsPerMaterial + i;
    picks.push_back(std::clamp(best, lowest, highest));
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
  for (int i = 1; i <= RowsPerMaterial; ++i) chosen[i] = rows[indices[static_cast<std::size_t>(i - 1)]];
  return chosen;
}

}  // namespace kvt
