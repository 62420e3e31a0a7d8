/*
 * Reduces a measurement table, or the rows of a measurement already read, to the 20 rows of a
 * material. Both ways share CheckValues, which refuses what the data file cannot hold and turns
 * tan delta into eps'', and ChooseTeachingRows, which picks the rows and deals with rounding. A
 * table goes through more steps first: a single block is required, the row count and geometry are
 * checked, and other quantities are converted. The order matters, because each step works in place
 * on the rows the one before it left.
 */
#include "import/measurement_table.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "import/quantity_conversion.h"
#include "import/table_message.h"
#include "import/table_reader.h"
#include "import/table_rounding.h"
#include "import/table_row.h"
#include "model/command_error.h"
#include "model/quoted_text.h"
#include "model/real_range.h"
#include "model/translation.h"

namespace kvt {

namespace {

// Upper bound on the rounding losses spelled out in one message; the rest are only counted.
constexpr std::size_t kLossesNamed = 3;

// `unit` follows the value (" Hz"), not the sentence.
std::string DescribeValue(const char* name, double value, const char* unit = "") {
  // Meant for a value already found unfit: the last line takes a number that is neither NaN nor
  // infinite to be too large, without testing it. So 2e38, which a double holds easily, is
  // reported as beyond 1.7e38.
  if (std::isnan(value)) return Tr("{} is not a number (NaN)", name);
  if (std::isinf(value)) return Tr("{} is infinite or beyond the range of numbers", name);
  return Tr("{} = {}{} lies beyond 1.7e38{}, the largest value the data file holds", name, Shown(value), unit, unit);
}

// Refuses the first row with a value the data file cannot hold; turns tan
// delta into eps''.
void CheckValues(std::vector<TableRow>& rows, bool tanDelta, const std::string& file, std::string_view lineWord) {
  // Used here in place of the At that ImportFrom calls, which takes no word for the line: rows of
  // a stored measurement have row numbers, not lines in a file.
  const auto At = [&](const std::string& f, int n) {
    return lineWord == "row" ? Tr("{}, row {}: ", f, n) : Tr("{}, line {}: ", f, n);
  };
  for (TableRow& row : rows) {
    MeasurementPoint& p = row.point;
    // The range test comes before the test against 0, so a NaN or infinite f gets its own message
    // and not the advice about --f-min.
    if (!IsWithinRealRange(p.f)) throw CommandError(At(file, row.line) + DescribeValue("f", p.f, " Hz"));
    if (!(p.f > 0.0)) {
      throw CommandError(At(file, row.line) +
                         Tr("the frequency {} Hz is not above 0 (cut such rows off with --f-min)", Shown(p.f)));
    }
    if (!IsWithinRealRange(p.epsReal)) throw CommandError(At(file, row.line) + DescribeValue("eps'", p.epsReal));
    if (!IsWithinRealRange(p.epsImag)) {
      throw CommandError(At(file, row.line) + DescribeValue(tanDelta ? "tan delta" : "eps''", p.epsImag));
    }
    // The product needs its own range check: eps' = 1e30 and tan delta = 1e30 both fit, but 1e60
    // does not. An ordinary row with eps' = 4 and tan delta = 0.05 gets eps'' = 0.2. The row is
    // overwritten, so running this twice with tanDelta set would multiply twice.
    if (tanDelta) {
      p.epsImag = p.epsReal * p.epsImag;
      if (!IsWithinRealRange(p.epsImag)) {
        throw CommandError(At(file, row.line) + DescribeValue("eps'' = eps' tan delta", p.epsImag));
      }
    }
  }
}

// Needs at least one bound: with neither set, the last line would read an empty fMax. Both callers
// test for that first.
std::string WindowText(const TableImportOptions& o) {
  if (o.fMin && o.fMax) return Tr("from {} Hz to {} Hz", Shown(*o.fMin), Shown(*o.fMax));
  if (o.fMin) return Tr("from {} Hz up", Shown(*o.fMin));
  return Tr("up to {} Hz", Shown(*o.fMax));
}

std::string Summary(const std::string& file, const TableReading& reading, const TableBlock& block,
                    const TableImportOptions& options, const std::vector<TableRow>& kept, bool turned,
                    std::size_t roundingAccepted) {
  std::string s = file + ": " + DescribeReading(reading) + "; " + DescribeColumns(block.choice);
  const auto before = static_cast<std::size_t>(block.skippedBefore);
  s += TrCount("; skipped {} line before the data, {} after", "; skipped {} lines before the data, {} after", before,
               before, reading.skippedAfter);
  s += TrCount("; {} row read", "; {} rows read", block.rowsRead, block.rowsRead);
  // Three counts can appear: rows read, rows inside the window and rows kept, as in "; 60 rows
  // read, 45 from 10 Hz up, 20 kept". The middle one is left out when no window was given.
  if (options.fMin || options.fMax) s += ", " + std::to_string(block.rows.size()) + " " + WindowText(options);
  s += Tr(", {} kept", kept.size());
  // kept must not be empty, since the search starts from its first row. Looking at every row makes
  // the result independent of their order.
  double low = kept.front().point.f, high = low;
  for (const TableRow& row : kept) {
    low = std::min(low, row.point.f);
    high = std::max(high, row.point.f);
  }
  s += Tr("; f from {} Hz to {} Hz", Shown(low), Shown(high));
  if (turned) s += Tr("; eps'' was negative throughout: its sign was turned");
  if (roundingAccepted > 0) {
    s += TrCount("; rounding accepted for {} value", "; rounding accepted for {} values", roundingAccepted,
                 roundingAccepted);
  }
  return s;
}

// The 20 rows a material keeps, and how many values' rounding was accepted.
std::size_t ChooseTeachingRows(const std::vector<TableRow>& rows, const std::string& file, bool acceptRounding,
                               std::string_view lineWord, std::vector<TableRow>& kept) {
  // The selection sees bare points and returns indices; these lead back to the TableRow, whose
  // line number the messages below need.
  std::vector<MeasurementPoint> points;
  points.reserve(rows.size());
  for (const TableRow& row : rows) points.push_back(row.point);
  for (std::size_t i : SelectLogSpacedIndices(points)) kept.push_back(rows[i]);

  // Only the chosen rows are examined, so a value that would suffer from rounding in a row left
  // out does not stop the import.
  const std::vector<RoundingLoss> losses = FindRoundingLosses(kept, lineWord);
  const auto firm = std::find_if(losses.begin(), losses.end(), [](const RoundingLoss& l) { return l.firm; });
  // A firm loss is refused even with rounding accepted. Without acceptance this test is passed
  // over, because the next one refuses every loss, firm or not.
  if (firm != losses.end() && acceptRounding) {
    throw CommandError(firm->subHertz ? Tr("{}: {}; --accept-rounding never writes that. Cut such rows off with "
                                           "--f-min 1, or keep the measurement whole with kvt lab import",
                                           file, firm->reason)
                                      : Tr("{}: {}; --accept-rounding never writes that. Cut one of them off with "
                                           "--f-min/--f-max, or keep the measurement whole with kvt lab import",
                                           file, firm->reason));
  }
  if (!losses.empty() && !acceptRounding) {
    std::string named;
    // With five losses the message gives the first three reasons, joined by semicolons, then "(and
    // 2 more)".
    for (std::size_t i = 0; i < losses.size() && i < kLossesNamed; ++i)
      named += (i == 0 ? "" : "; ") + losses[i].reason;
    if (losses.size() > kLossesNamed) {
      const std::size_t more = losses.size() - kLossesNamed;
      named += TrCount(" (and {} more)", " (and {} more)", more, more);
    }
    throw CommandError(
        Tr("{}: the data file keeps f in whole hertz and eps', eps'' with three decimals, which would "
           "change these values: {}. Cut such rows off with --f-min/--f-max, or take the rounding with "
           "--accept-rounding",
           file, named));
  }
  // Without acceptance this point is reached only when there were no losses, so 0 is then the true
  // count as well.
  return acceptRounding ? losses.size() : 0;
}

ImportedTable ImportFrom(TableLineReader& lines, std::string_view source, const TableImportOptions& options) {
  const std::string file(source);
  if (options.fMin && options.fMax && *options.fMin > *options.fMax) {
    throw CommandError(Tr("{}: --f-min {} lies above --f-max {}", file, Shown(*options.fMin), Shown(*options.fMax)));
  }
  TableReading reading = ReadTable(lines, source, options);
  if (reading.blocks.size() > 1) {
    throw CommandError(
        Tr("{}: the table holds {} measurements (one per temperature); a material is one of them: keep "
           "them whole with kvt lab import, or cut the file",
           file, reading.blocks.size()));
  }
  TableBlock& block = reading.blocks.front();
  std::vector<TableRow>& inWindow = block.rows;
  // Counted inside the window and before any conversion: a table of 60 rows with 12 in the window
  // is refused here, with both numbers named. Later steps rely on having enough rows to choose
  // from.
  if (inWindow.size() < static_cast<std::size_t>(RowsPerMaterial)) {
    const std::size_t read = block.rowsRead;
    throw CommandError(options.fMin || options.fMax
                           ? TrCount("{}: the table has {} row, {} of them {}; a material holds {}",
                                     "{}: the table has {} rows, {} of them {}; a material holds {}", read, file, read,
                                     inWindow.size(), WindowText(options), RowsPerMaterial)
                           : TrCount("{}: the table has {} row; a material holds {}",
                                     "{}: the table has {} rows; a material holds {}", read, file, read,
                                     RowsPerMaterial));
  }
  const TableQuantity quantity = block.choice.quantity;
  CheckGeometryFor(quantity, options.geometry, file);
  std::string converted;
  // CheckValues tests f too, but runs only after the conversion, where omega = 2 pi f can be a
  // divisor. Without this loop f = 0 could surface as a result beyond the range of numbers, which
  // hides the cause.
  if (!IsPermittivity(quantity)) {
    for (const TableRow& row : inWindow) {
      if (!IsWithinRealRange(row.point.f))
        throw CommandError(At(file, row.line) + DescribeValue("f", row.point.f, " Hz"));
      if (!(row.point.f > 0.0)) {
        throw CommandError(
            At(file, row.line) +
            Tr("the frequency {} Hz is not above 0 (cut such rows off with --f-min)", Shown(row.point.f)));
      }
    }
    // Only the description is kept; the raw values are dropped, as a material has no place for
    // them. The rows now hold eps', eps''.
    converted = ConvertToPermittivity(quantity, inWindow, options.geometry, file).said;
  }
  CheckValues(inWindow, block.choice.tanDelta, file, "line");
  // Comes after CheckValues, since with tan delta the sign of eps'' is known only once the product
  // is formed, and before the choice, so that the kept rows carry the final sign.
  const bool turned = TurnNegativeLoss(inWindow, file);
  std::vector<TableRow> kept;
  const std::size_t accepted = ChooseTeachingRows(inWindow, file, options.acceptRounding, "line", kept);
  ImportedTable imported;
  // The material's points count from 1 and the vector from 0: point 1 takes kept[0], point 20
  // takes kept[19].
  for (int i = 1; i <= RowsPerMaterial; ++i) imported.points[i] = kept[static_cast<std::size_t>(i - 1)].point;
  imported.summary = Summary(file, reading, block, options, kept, turned, accepted);
  if (!converted.empty()) imported.summary += "; " + converted;
  return imported;
}

}  // namespace

ImportedTable ImportMeasurementTable(std::string_view bytes, std::string_view source,
                                     const TableImportOptions& options) {
  TableLineReader lines(bytes, source);
  return ImportFrom(lines, source, options);
}

ImportedTable ImportMeasurementTable(TableLineReader& lines, std::string_view source,
                                     const TableImportOptions& options) {
  return ImportFrom(lines, source, options);
}

// Takes rows that already hold eps', eps'', so there is no window, conversion or tan delta here,
// and no sign is turned: a negative eps'' is the caller's to settle beforehand.
MaterialPoints TeachingMaterialRows(const std::vector<MeasurementPoint>& rows, std::string_view source,
                                    bool acceptRounding, std::size_t* roundingAccepted) {
  const std::string file(source);
  if (rows.size() < static_cast<std::size_t>(RowsPerMaterial)) {
    throw CommandError(TrCount("{}: {} row; a material holds {}", "{}: {} rows; a material holds {}", rows.size(), file,
                               rows.size(), RowsPerMaterial));
  }
  std::vector<TableRow> numbered;
  numbered.reserve(rows.size());
  // Numbers the rows from 1, so that index 0 is called "row 1" in messages.
  for (std::size_t i = 0; i < rows.size(); ++i) numbered.push_back({static_cast<int>(i + 1), rows[i]});
  CheckValues(numbered, false, file, "row");
  std::vector<TableRow> kept;
  const std::size_t accepted = ChooseTeachingRows(numbered, file, acceptRounding, "row", kept);
  // Written only on success; after a throw the caller's variable is unchanged. Null means the
  // count is not wanted.
  if (roundingAccepted != nullptr) *roundingAccepted = accepted;
  MaterialPoints points;
  for (int i = 1; i <= RowsPerMaterial; ++i) points[i] = kept[static_cast<std::size_t>(i - 1)].point;
  return points;
}

}  // namespace kvt
