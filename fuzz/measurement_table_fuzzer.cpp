// Feeds arbitrary text to the measurement-table reader: it returns rows or
// throws CommandError naming a line of the text. Tables of 20 rows or more
// (the parsed ones, and ones made from the input's bytes so the selection is
// reached on every run) go through the log-spaced selection, which must give
// 20 of the input's rows in their order, none twice, spanning the whole
// frequency range.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "cli/measurement_table.h"
#include "cli/user_messages.h"
#include "store/real_range.h"

namespace {

using kvt::MeasurementPoint;

void Check(bool condition) {
  if (!condition) std::abort();
}

int LineCount(std::string_view text) {
  const auto ends = std::count(text.begin(), text.end(), '\n');
  return static_cast<int>(ends) + (text.empty() || text.back() == '\n' ? 0 : 1);
}

constexpr std::string_view kSource = "table.csv";

// "table.csv, line N: ..." with N a line of the text.
void CheckNamesALine(const kvt::CommandError& error, std::string_view text) {
  std::string_view message = error.what();
  const std::string prefix = std::string(kSource) + ", line ";
  Check(message.starts_with(prefix));
  message.remove_prefix(prefix.size());
  long long line = 0;
  std::size_t digits = 0;
  while (digits < message.size() && message[digits] >= '0' && message[digits] <= '9' && digits < 12) {
    line = line * 10 + (message[digits++] - '0');
  }
  Check(digits > 0 && message.substr(digits).starts_with(": "));
  Check(line >= 1 && line <= LineCount(text));
}

void CheckSelection(const std::vector<MeasurementPoint>& rows) {
  if (rows.size() < static_cast<std::size_t>(kvt::RowsPerMaterial)) {
    try {
      kvt::SelectLogSpacedRows(rows);
      Check(false);
    } catch (const kvt::CommandError&) {
    }
    return;
  }
  kvt::MaterialPoints chosen;
  try {
    chosen = kvt::SelectLogSpacedRows(rows);
  } catch (const kvt::CommandError&) {
    // Only a choice among more than 20 rows needs positive frequencies.
    Check(rows.size() > static_cast<std::size_t>(kvt::RowsPerMaterial));
    Check(std::any_of(rows.begin(), rows.end(), [](const MeasurementPoint& p) { return !(p.f > 0.0); }));
    return;
  }
  // A subsequence of the rows: each chosen row matched to a later input row.
  std::size_t next = 0;
  double lowest = chosen[1].f, highest = chosen[1].f;
  for (int i = 1; i <= kvt::RowsPerMaterial; ++i) {
    while (next < rows.size() && !(rows[next] == chosen[i])) ++next;
    Check(next < rows.size());
    ++next;
    lowest = std::min(lowest, chosen[i].f);
    highest = std::max(highest, chosen[i].f);
  }
  if (rows.size() > static_cast<std::size_t>(kvt::RowsPerMaterial)) {
    const auto [minRow, maxRow] = std::minmax_element(
        rows.begin(), rows.end(), [](const MeasurementPoint& a, const MeasurementPoint& b) { return a.f < b.f; });
    Check(lowest == minRow->f && highest == maxRow->f);
  }
}

// 20 to 83 rows whose frequencies come from the input's bytes: wide and
// narrow ranges, repeats, and now and then a frequency of 0 or below.
std::vector<MeasurementPoint> RowsFromBytes(std::string_view bytes) {
  if (bytes.size() < 2) return {};
  const std::size_t count = 20 + static_cast<unsigned char>(bytes[0]) % 64;
  std::vector<MeasurementPoint> rows;
  for (std::size_t i = 0; i < count; ++i) {
    const auto b = static_cast<unsigned char>(bytes[1 + i % (bytes.size() - 1)]);
    const double f = b == 0 ? 0.0 : b == 255 ? -1.0 : std::pow(10.0, (b - 128) / 8.0);
    rows.push_back({f, static_cast<double>(i), -static_cast<double>(b)});
  }
  return rows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const std::vector<MeasurementPoint> rows = kvt::ParseMeasurementTable(text, kSource);
    Check(static_cast<int>(rows.size()) <= LineCount(text));
    for (const MeasurementPoint& row : rows) {
      for (double v : {row.f, row.epsReal, row.epsImag}) Check(kvt::IsWithinRealRange(v));
    }
    CheckSelection(rows);
  } catch (const kvt::CommandError& error) {
    CheckNamesALine(error, text);
  }
  CheckSelection(RowsFromBytes(text));
  return 0;
}
