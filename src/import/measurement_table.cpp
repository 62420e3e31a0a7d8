#include "import/measurement_table.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

#include "import/table_columns.h"
#include "import/table_fields.h"
#include "import/table_number.h"
#include "import/table_rounding.h"
#include "import/table_row.h"
#include "import/table_text.h"
#include "model/command_error.h"
#include "model/quoted_text.h"
#include "model/real_range.h"

namespace kvt {

namespace {

constexpr std::size_t kExcerptLength = 60;
constexpr std::size_t kLossesNamed = 3;

std::string Shown(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.6g", value);
  return buffer;
}

std::string Excerpt(std::string_view line) {
  const bool cut = line.size() > kExcerptLength;
  return "\"" + EscapeForMessage(line.substr(0, kExcerptLength)) + (cut ? "...\"" : "\"");
}

std::string Counted(std::size_t n, const char* noun) { return std::to_string(n) + " " + noun + (n == 1 ? "" : "s"); }

bool IsBlankLine(std::string_view line) { return line.find_first_not_of(" \t\f\v") == std::string_view::npos; }

std::string At(const std::string& file, int line) { return file + ", line " + std::to_string(line) + ": "; }

[[noreturn]] void RefuseWithoutRows(const std::vector<TableLine>& lines, const std::string& file) {
  const TableLine* best = nullptr;
  int bestCount = 0;
  for (const TableLine& line : lines) {
    if (IsCommentOrBlank(line.text)) continue;
    for (Separator separator : {Separator::Tab, Separator::Semicolon, Separator::Comma, Separator::Blanks}) {
      int count = 0;
      for (const std::string& field : SplitFields(line.text, separator)) {
        if (ParseTableNumber(field, CommaIsDecimal(separator)).kind != TableNumberKind::NotANumber) ++count;
      }
      if (count > bestCount) best = &line, bestCount = count;
    }
  }
  if (best != nullptr) {
    throw CommandError(file + ": no line holds three numbers (f, eps', eps''); the most are " +
                       std::to_string(bestCount) + ", on line " + std::to_string(best->number) + ": " +
                       Excerpt(best->text));
  }
  const TableLine* first = nullptr;
  for (const TableLine& line : lines) {
    if (!IsBlankLine(line.text)) {
      first = &line;
      break;
    }
  }
  throw CommandError(file + ": no line of numbers; this is no measurement table (line " +
                     std::to_string(first->number) + ": " + Excerpt(first->text) + ")");
}

struct DataBlock {
  std::vector<std::size_t> rows;  // indices of the lines of numbers
  int skippedBefore = 0;          // non-blank lines before the first of them
  int skippedAfter = 0;           // non-blank lines after the last
};

DataBlock FindDataBlock(const std::vector<TableLine>& lines, Separator separator, const std::string& file) {
  const auto isRow = [&](const TableLine& line) {
    return !IsCommentOrBlank(line.text) && IsNumberLine(SplitFields(line.text, separator), separator);
  };
  DataBlock block;
  std::size_t i = 0;
  for (; i < lines.size() && !isRow(lines[i]); ++i) {
    if (!IsBlankLine(lines[i].text)) ++block.skippedBefore;
  }
  for (; i < lines.size(); ++i) {
    if (IsCommentOrBlank(lines[i].text)) continue;
    if (!isRow(lines[i])) break;
    block.rows.push_back(i);
  }
  const std::size_t end = i;
  for (; i < lines.size(); ++i) {
    if (IsBlankLine(lines[i].text)) continue;
    if (isRow(lines[i])) {
      throw CommandError(At(file, lines[end].number) + Excerpt(lines[end].text) +
                         " is not a row of three numbers like the rows above it, yet rows follow on line " +
                         std::to_string(lines[i].number) + "; correct that line, or keep one table in the file");
    }
    ++block.skippedAfter;
  }
  return block;
}

struct DecimalMarks {
  bool point = false;
  bool comma = false;
};

// The chosen columns of every row, f in Hz, with no value checked yet but f.
std::vector<TableRow> ReadRows(const std::vector<TableLine>& lines, const DataBlock& block, Separator separator,
                               const ColumnChoice& choice, DecimalMarks& marks, const std::string& file) {
  static constexpr const char* kQuantity[3] = {"f", "eps'", "eps''"};
  std::vector<TableRow> rows;
  for (std::size_t index : block.rows) {
    const TableLine& line = lines[index];
    const std::vector<std::string> fields = SplitFields(line.text, separator);
    for (const std::string& field : fields) {
      const char mark = ParseTableNumber(field, CommaIsDecimal(separator)).decimalMark;
      marks.point = marks.point || mark == '.';
      marks.comma = marks.comma || mark == ',';
    }
    double values[3] = {};
    for (std::size_t k = 0; k < 3; ++k) {
      const std::size_t column = choice.index[k];
      if (column >= fields.size() || fields[column].empty()) {
        throw CommandError(At(file, line.number) + "column " + std::to_string(column + 1) + " (" +
                           (choice.tanDelta && k == 2 ? "tan delta" : kQuantity[k]) + ") is empty");
      }
      values[k] = ParseTableNumber(fields[column], CommaIsDecimal(separator)).value;
    }
    if (std::isnan(values[0])) throw CommandError(At(file, line.number) + "the frequency is not a number (NaN)");
    rows.push_back({line.number, {ToHertz(values[0], choice.unit), values[1], values[2]}});
  }
  return rows;
}

std::string DescribeValue(const char* name, double value) {
  if (std::isnan(value)) return std::string(name) + " is not a number (NaN)";
  if (std::isinf(value)) return std::string(name) + " is infinite or beyond the range of numbers";
  return std::string(name) + " = " + Shown(value) + " lies beyond 1.7e38, the largest value the data file holds";
}

// Refuses the first row with a value the data file cannot hold; turns tan
// delta into eps''.
void CheckValues(std::vector<TableRow>& rows, const ColumnChoice& choice, const std::string& file) {
  for (TableRow& row : rows) {
    MeasurementPoint& p = row.point;
    if (!IsWithinRealRange(p.f)) throw CommandError(At(file, row.line) + DescribeValue("f", p.f) + " Hz");
    if (!(p.f > 0.0)) {
      throw CommandError(At(file, row.line) + "the frequency " + Shown(p.f) +
                         " Hz is not above 0 (cut such rows off with --f-min)");
    }
    if (!IsWithinRealRange(p.epsReal)) throw CommandError(At(file, row.line) + DescribeValue("eps'", p.epsReal));
    if (!IsWithinRealRange(p.epsImag)) {
      throw CommandError(At(file, row.line) + DescribeValue(choice.tanDelta ? "tan delta" : "eps''", p.epsImag));
    }
    if (choice.tanDelta) {
      p.epsImag = p.epsReal * p.epsImag;
      if (!IsWithinRealRange(p.epsImag)) {
        throw CommandError(At(file, row.line) + DescribeValue("eps'' = eps' tan delta", p.epsImag));
      }
    }
  }
}

// True when eps'' was negative throughout and has been turned; refuses both
// signs.
bool TurnNegativeLoss(std::vector<TableRow>& rows, const std::string& file) {
  const TableRow* positive = nullptr;
  const TableRow* negative = nullptr;
  for (const TableRow& row : rows) {
    if (row.point.epsImag > 0.0 && positive == nullptr) positive = &row;
    if (row.point.epsImag < 0.0 && negative == nullptr) negative = &row;
  }
  if (positive != nullptr && negative != nullptr) {
    throw CommandError(file + ": eps'' is positive on line " + std::to_string(positive->line) + " (" +
                       Shown(positive->point.epsImag) + ") but negative on line " + std::to_string(negative->line) +
                       " (" + Shown(negative->point.epsImag) +
                       "); a material needs one sign throughout (check those rows, or cut them off with "
                       "--f-min/--f-max)");
  }
  if (negative == nullptr) return false;
  for (TableRow& row : rows) row.point.epsImag = row.point.epsImag == 0.0 ? 0.0 : -row.point.epsImag;
  return true;
}

std::string WindowText(const TableImportOptions& o) {
  if (o.fMin && o.fMax) return "from " + Shown(*o.fMin) + " Hz to " + Shown(*o.fMax) + " Hz";
  if (o.fMin) return "from " + Shown(*o.fMin) + " Hz up";
  return "up to " + Shown(*o.fMax) + " Hz";
}

std::string OriginText(Origin origin) {
  return origin == Origin::Header ? " from the header" : origin == Origin::Option ? " from the option" : "";
}

std::string Summary(const std::string& file, Separator separator, const DecimalMarks& marks, const ColumnChoice& choice,
                    const DataBlock& block, std::size_t inWindow, const TableImportOptions& options,
                    const std::vector<TableRow>& kept, bool turned, std::size_t roundingAccepted) {
  std::string s = file + ": separator " + std::string(SeparatorName(separator)) + ", " +
                  (marks.point && marks.comma ? "decimal point and comma"
                   : marks.comma              ? "decimal comma"
                   : marks.point              ? "decimal point"
                                              : "whole numbers");
  s += "; columns";
  for (std::size_t k = 0; k < 3; ++k) {
    s += (k == 0 ? " " : ", ") + std::to_string(choice.index[k] + 1);
    if (!choice.name[k].empty()) s += " \"" + EscapeForMessage(choice.name[k]) + "\"";
    if (k == 0) {
      s += " (f, " + std::string(FrequencyUnitName(choice.unit)) + OriginText(choice.unitOrigin);
      if (choice.unitOrigin == Origin::Option && choice.headerUnit && *choice.headerUnit != choice.unit) {
        s += "; the header says " + std::string(FrequencyUnitName(*choice.headerUnit));
      }
      s += ")";
    } else if (k == 1) {
      s += " (eps')";
    } else {
      s += choice.tanDelta ? " (tan delta" + OriginText(choice.lossOrigin) + ", eps'' = eps' tan delta)" : " (eps'')";
    }
  }
  s += "; skipped " + Counted(static_cast<std::size_t>(block.skippedBefore), "line") + " before the data, " +
       std::to_string(block.skippedAfter) + " after";
  s += "; " + Counted(block.rows.size(), "row") + " read";
  if (options.fMin || options.fMax) s += ", " + std::to_string(inWindow) + " " + WindowText(options);
  s += ", " + std::to_string(kept.size()) + " kept";
  double low = kept.front().point.f, high = low;
  for (const TableRow& row : kept) {
    low = std::min(low, row.point.f);
    high = std::max(high, row.point.f);
  }
  s += "; f from " + Shown(low) + " Hz to " + Shown(high) + " Hz";
  if (turned) s += "; eps'' was negative throughout: its sign was turned";
  if (roundingAccepted > 0) s += "; rounding accepted for " + Counted(roundingAccepted, "value");
  return s;
}

}  // namespace

ImportedTable ImportMeasurementTable(std::string_view bytes, std::string_view source,
                                     const TableImportOptions& options) {
  const std::string file(source);
  if (options.fMin && options.fMax && *options.fMin > *options.fMax) {
    throw CommandError(file + ": --f-min " + Shown(*options.fMin) + " lies above --f-max " + Shown(*options.fMax));
  }
  const std::vector<TableLine> lines = SplitTableLines(CheckTableText(bytes, source));
  const SniffedSeparator sniffed = SniffSeparator(lines);
  if (sniffed.numberLines == 0) RefuseWithoutRows(lines, file);
  const Separator separator = sniffed.separator;
  const DataBlock block = FindDataBlock(lines, separator, file);

  const std::vector<TableLine> before(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(block.rows.front()));
  const ColumnChoice choice = ChooseColumns(ReadTableHeader(before, separator),
                                            SplitFields(lines[block.rows.front()].text, separator), options, source);
  DecimalMarks marks;
  std::vector<TableRow> rows = ReadRows(lines, block, separator, choice, marks, file);

  std::vector<TableRow> inWindow;
  for (const TableRow& row : rows) {
    if (options.fMin && row.point.f < *options.fMin) continue;
    if (options.fMax && row.point.f > *options.fMax) continue;
    inWindow.push_back(row);
  }
  if (inWindow.size() < static_cast<std::size_t>(RowsPerMaterial)) {
    std::string count = "the table has " + Counted(rows.size(), "row");
    if (options.fMin || options.fMax)
      count += ", " + std::to_string(inWindow.size()) + " of them " + WindowText(options);
    throw CommandError(file + ": " + count + "; a material holds " + std::to_string(RowsPerMaterial));
  }
  CheckValues(inWindow, choice, file);
  const bool turned = TurnNegativeLoss(inWindow, file);

  std::vector<MeasurementPoint> points;
  for (const TableRow& row : inWindow) points.push_back(row.point);
  std::vector<TableRow> kept;
  for (std::size_t i : SelectLogSpacedIndices(points)) kept.push_back(inWindow[i]);

  const std::vector<RoundingLoss> losses = FindRoundingLosses(kept);
  if (!losses.empty() && !options.acceptRounding) {
    std::string text = file +
                       ": the data file keeps f in whole hertz and eps', eps'' with three decimals, which "
                       "would change these values: ";
    for (std::size_t i = 0; i < losses.size() && i < kLossesNamed; ++i) text += (i == 0 ? "" : "; ") + losses[i].reason;
    if (losses.size() > kLossesNamed) text += " (and " + std::to_string(losses.size() - kLossesNamed) + " more)";
    text += ". Cut such rows off with --f-min/--f-max, or take the rounding with --accept-rounding";
    throw CommandError(text);
  }

  ImportedTable imported;
  for (int i = 1; i <= RowsPerMaterial; ++i) imported.points[i] = kept[static_cast<std::size_t>(i - 1)].point;
  imported.summary = Summary(file, separator, marks, choice, block, inWindow.size(), options, kept, turned,
                             options.acceptRounding ? losses.size() : 0);
  return imported;
}

}  // namespace kvt
