// Feeds arbitrary bytes to the measurement-table import. It returns 20 rows
// and a summary, or throws CommandError; either way the text it prints is one
// line starting with the table's name, with no control byte left unescaped.
// Rows it returns are what the data file can hold unchanged: f above 0,
// every value in range, eps'' not negative, nothing the file's rounding would
// change. Taking the rounding knowingly changes only the rounding refusals;
// CR LF line ends and a byte-order mark change nothing. Tables of 20 rows or
// more made from the input's bytes go through the log-spaced selection,
// which must give 20 of the input's rows in their order, none twice,
// spanning the whole frequency range. Read whole as the lab reads it, with
// and without a cell geometry, streamed and in memory alike.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "import/measurement_reading.h"
#include "import/measurement_table.h"
#include "import/table_rounding.h"
#include "import/table_source.h"
#include "model/command_error.h"
#include "model/quoted_text.h"
#include "model/real_range.h"
#include "table_checks.h"

namespace {

using kvt::MeasurementPoint;

constexpr std::string_view kSource = "table.csv";

using kvt::fuzz::Check;
using kvt::fuzz::LineCount;

void CheckMessage(std::string_view message, std::string_view text) { kvt::fuzz::CheckMessage(message, kSource, text); }

struct Outcome {
  std::optional<kvt::MaterialPoints> points;
  std::string message;  // the summary, or the refusal
};

Outcome Import(std::string_view text, bool acceptRounding) {
  kvt::TableImportOptions options;
  options.acceptRounding = acceptRounding;
  try {
    kvt::ImportedTable table = kvt::ImportMeasurementTable(text, kSource, options);
    return {table.points, table.summary};
  } catch (const kvt::CommandError& error) {
    return {std::nullopt, error.what()};
  }
}

void CheckRows(const kvt::MaterialPoints& points, bool acceptRounding) {
  std::vector<kvt::TableRow> rows;
  int line = 0;
  for (const MeasurementPoint& p : points) {
    Check(p.f > 0.0 && kvt::IsWithinRealRange(p.f));
    Check(kvt::IsWithinRealRange(p.epsReal) && kvt::IsWithinRealRange(p.epsImag));
    Check(p.epsImag >= 0.0);
    rows.push_back({++line, p});
  }
  if (!acceptRounding) Check(kvt::FindRoundingLosses(rows).empty());
}

// Read whole, as the lab keeps it: every row finite, f above 0, eps'' not
// negative, a temperature in kelvin, and for another quantity than the
// permittivity its values as read beside each row; or one clean refusal.
// Read as a file streams, the same measurements or the same refusal. With
// a cell geometry, impedance and capacitance are turned into eps too.
std::optional<std::vector<kvt::Measurement>> WholeReading(kvt::TableLineReader& lines,
                                                          const kvt::TableImportOptions& options,
                                                          std::string& message) {
  try {
    const kvt::TableMeasurements read = kvt::ReadTableMeasurements(lines, kSource, options);
    std::vector<kvt::Measurement> measurements;
    for (const kvt::TableMeasurement& m : read.measurements) measurements.push_back(m.measurement);
    return measurements;
  } catch (const kvt::CommandError& error) {
    message = error.what();
    return std::nullopt;
  }
}

void CheckWholeReading(std::string_view text, const kvt::TableImportOptions& options) {
  std::string message;
  kvt::TableLineReader lines(text, kSource);
  const auto whole = WholeReading(lines, options, message);
  if (whole) {
    Check(!whole->empty());
    for (const kvt::Measurement& m : *whole) {
      Check(!m.rows.empty());
      Check(!m.temperatureK || (std::isfinite(*m.temperatureK) && *m.temperatureK >= 0));
      Check(m.quantity == "permittivity" ? m.raw.empty() : m.raw.size() == m.rows.size());
      for (const MeasurementPoint& p : m.rows) {
        Check(std::isfinite(p.f) && p.f > 0.0 && std::isfinite(p.epsReal) && std::isfinite(p.epsImag));
        Check(p.epsImag >= 0.0);
      }
    }
  } else {
    CheckMessage(message, text);
  }
  std::istringstream in{std::string(text)};
  kvt::TableLineReader stream(in, kSource);
  std::string streamedMessage;
  const auto streamed = WholeReading(stream, options, streamedMessage);
  Check(streamed == whole);
  Check(streamedMessage == message);
}

void CheckImport(std::string_view text) {
  const Outcome strict = Import(text, false);
  const Outcome lenient = Import(text, true);
  CheckMessage(strict.message, text);
  CheckMessage(lenient.message, text);
  if (strict.points) {
    CheckRows(*strict.points, false);
    Check(lenient.points && *lenient.points == *strict.points);
  } else if (lenient.points) {
    CheckRows(*lenient.points, true);
    Check(strict.message.find("--accept-rounding") != std::string::npos);
  } else {
    // Both refuse, for the same reason, or the lenient one for what no rounding may write.
    Check(lenient.message == strict.message ||
          lenient.message.find("; --accept-rounding never writes that. ") != std::string::npos);
  }

  // Read as a file streams, the same.
  {
    std::istringstream in{std::string(text)};
    kvt::TableLineReader lines(in, kSource);
    Outcome streamed;
    try {
      streamed.points = kvt::ImportMeasurementTable(lines, kSource, {}).points;
    } catch (const kvt::CommandError& error) {
      streamed.message = error.what();
    }
    Check(streamed.points == strict.points);
    if (!strict.points) Check(streamed.message == strict.message);
  }
  CheckWholeReading(text, {});
  kvt::TableImportOptions cell;
  cell.geometry.c0F = 1e-12;
  CheckWholeReading(text, cell);

  // The same table with CR LF line ends, and with a byte-order mark.
  if (text.find('\r') == std::string_view::npos && !text.starts_with("\xEF\xBB\xBF")) {
    std::string crlf;
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const std::string marked = "\xEF\xBB\xBF" + std::string(text);
    for (const std::string& variant : {crlf, marked}) {
      const Outcome same = Import(variant, false);
      Check(same.points == strict.points);
      Check(same.message == strict.message);
    }
  }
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
  CheckImport(text);
  CheckSelection(RowsFromBytes(text));
  return 0;
}
