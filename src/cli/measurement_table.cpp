/*
 * Turns table text into measurement points and reduces them to the 20 rows a material holds.
 * ParseMeasurementTable works line by line, choosing the separator afresh for each line, and stops
 * with a CommandError at the first bad row. SelectLogSpacedRows takes such points, works on
 * indices sorted by frequency and maps its picks back to table order.
 */
#include "cli/measurement_table.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

#include "cli/user_messages.h"
#include "store/number_reader.h"

namespace kvt {

namespace {
// Also strips '\r', so lines ending in CRLF parse like those ending in LF. The result is a view
// into the caller's text.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Empty fields are kept, so "1;;3" gives three fields and "1;2;3;" gives four, which the caller
// refuses as a wrong column count.
std::vector<std::string_view> SplitFields(std::string_view line, char separator) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = line.find(separator, start);
    fields.push_back(Trim(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start)));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return fields;
}

// The order matters: a comma counts as the separator only when the line has no tab or semicolon.
// "1,5;2;3" therefore splits into "1,5", "2" and "3", not at its comma.
char SeparatorOf(std::string_view line) {
  if (line.find('\t') != std::string_view::npos) return '\t';
  if (line.find(';') != std::string_view::npos) return ';';
  return ',';
}
}  // namespace

std::vector<MeasurementPoint> ParseMeasurementTable(std::string_view text, std::string_view source) {
  std::vector<MeasurementPoint> rows;
  int lineNumber = 0;
  bool headerAllowed = true;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    // A last line without '\n' ends at the text's end; pos then becomes size + 1 and the loop
    // stops.
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = Trim(text.substr(pos, end - pos));
    pos = end + 1;
    // Counted before blank and comment lines are skipped, so the number in a message matches the
    // line in the file.
    ++lineNumber;
    if (line.empty() || line.front() == '#') continue;
    const auto where = [&] { return std::string(source) + ", line " + std::to_string(lineNumber) + ": "; };
    const auto fields = SplitFields(line, SeparatorOf(line));
    const auto number = [&](std::string_view field) { return ParseDecimalNumber(field); };
    // A header names the columns: letters and no number in any field.
    const bool anyNumber = std::any_of(fields.begin(), fields.end(),
                                       [&](std::string_view f) { return number(f).status == NumberStatus::Valid; });
    const bool anyLetter = std::any_of(line.begin(), line.end(), [](char c) {
      return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
    // Only the first line that is neither blank nor a comment can be a header. "f;a;b" is skipped
    // there, but "f;2;3" contains a number and is treated as data, so it fails on "f".
    if (headerAllowed && !anyNumber && anyLetter) {
      headerAllowed = false;  // a header line before the data
      continue;
    }
    headerAllowed = false;
    // The hint on decimal commas appears only when another character separates the columns:
    // "1,5;2,5" gets it, while "1,5,2,5" is just reported as 4 columns.
    if (fields.size() != 3) {
      throw CommandError(where() + "expected 3 columns (f, eps', eps'') but found " + std::to_string(fields.size()) +
                         (line.find(',') != std::string_view::npos && SeparatorOf(line) != ','
                              ? " (decimal commas are not accepted: use points)"
                              : ""));
    }
    MeasurementPoint point;
    double* targets[3] = {&point.f, &point.epsReal, &point.epsImag};
    for (int i = 0; i < 3; ++i) {
      const ParsedNumber parsed = number(fields[static_cast<std::size_t>(i)]);
      if (parsed.status != NumberStatus::Valid) {
        throw CommandError(where() + "\"" + std::string(fields[static_cast<std::size_t>(i)]) +
                           "\" is not a number (use a decimal point)");
      }
      *targets[i] = parsed.value;
    }
    rows.push_back(point);
  }
  return rows;
}

MaterialPoints SelectLogSpacedRows(const std::vector<MeasurementPoint>& rows) {
  const int n = static_cast<int>(rows.size());
  if (n < RowsPerMaterial) {
    throw CommandError("the table has " + std::to_string(n) + " rows; a material needs " +
                       std::to_string(RowsPerMaterial));
  }
  MaterialPoints chosen;
  // Exactly 20 rows are copied as they stand, before the frequency check below. MaterialPoints is
  // indexed from 1, the vector from 0.
  if (n == RowsPerMaterial) {
    for (int i = 1; i <= RowsPerMaterial; ++i) chosen[i] = rows[static_cast<std::size_t>(i - 1)];
    return chosen;
  }
  for (const auto& row : rows) {
    // log10 needs positive input; the negated comparison also refuses NaN.
    if (!(row.f > 0.0)) throw CommandError("choosing log-spaced rows needs every frequency above 0");
  }
  // Rows by rising frequency; for each of 20 log-spaced targets the nearest
  // row, kept strictly increasing so no row is taken twice.
  std::vector<int> byFrequency(static_cast<std::size_t>(n));
  std::iota(byFrequency.begin(), byFrequency.end(), 0);
  // Sorts indices, not rows, so the original positions survive; equal frequencies keep their table
  // order.
  std::stable_sort(byFrequency.begin(), byFrequency.end(),
                   [&](int a, int b) { return rows[static_cast<std::size_t>(a)].f < rows[static_cast<std::size_t>(b)].f; });
  const auto logF = [&](int sorted) { return std::log10(rows[static_cast<std::size_t>(byFrequency[static_cast<std::size_t>(sorted)])].f); };
  const double low = logF(0), high = logF(n - 1);
  std::vector<int> picks;
  for (int i = 0; i < RowsPerMaterial; ++i) {
    // Evenly spaced in log10 with both ends included: from low 0 to high 3.8 the step is 0.2, so i
    // = 5 aims at 1.0, a frequency of 10.
    const double target = low + (high - low) * i / (RowsPerMaterial - 1);
    int best = 0;
    for (int j = 1; j < n; ++j) {
      if (std::fabs(logF(j) - target) < std::fabs(logF(best) - target)) best = j;
    }
    const int lowest = picks.empty() ? 0 : picks.back() + 1;
    // Leaves enough rows for the targets still to come. With n = 25 the first pick may be at most
    // index 5 and the last at most 24. Since each pick obeys this limit, lowest never exceeds
    // highest, as std::clamp requires.
    const int highest = n - RowsPerMaterial + i;
    picks.push_back(std::clamp(best, lowest, highest));
  }
  std::vector<int> original;
  for (int sorted : picks) original.push_back(byFrequency[static_cast<std::size_t>(sorted)]);
  // Sorted indices restore the table's order, so a table with falling frequencies stays falling.
  std::sort(original.begin(), original.end());
  for (int i = 1; i <= RowsPerMaterial; ++i) chosen[i] = rows[static_cast<std::size_t>(original[static_cast<std::size_t>(i - 1)])];
  return chosen;
}

}  // namespace kvt
