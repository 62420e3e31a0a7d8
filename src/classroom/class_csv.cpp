/*
 * Turns the bytes of the two class tables into checked rows. Both public parsers go through
 * ParseCsv, which settles the separator once, maps the header's names to positions and pads short
 * rows, and then pick fields by column name, so the order of the columns is free. The separator
 * also decides whether a decimal comma is accepted, so it has to be known before a number is read.
 * A fault found here throws, and no partial list is returned. The readings need the parsed key,
 * since their folders are looked up in it.
 */
#include "classroom/class_csv.h"

#include <cmath>
#include <initializer_list>
#include <map>
#include <set>
#include <utility>

#include "import/table_fields.h"
#include "import/table_text.h"
#include "model/command_error.h"
#include "model/decimal_number.h"
#include "model/quoted_text.h"

namespace kvt {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// After ParseCsv each row holds exactly `width` fields and each position in `columns` is below
// `width`, which is why Field indexes a row without a check.
struct CsvTable {
  std::string file;  // as shown in messages
  // Name to position in a row. Unnamed columns share the empty name, and the first of them keeps
  // it.
  std::map<std::string, std::size_t> columns;
  std::size_t width = 0;  // fields of the header, unnamed ones too
  bool commaIsDecimal = false;
  // The line number is stored because skipped blank lines make a row's index useless for messages.
  std::vector<std::pair<int, std::vector<std::string>>> rows;  // line number, fields
};

std::string Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

std::string At(const CsvTable& table, int line) { return table.file + ", line " + std::to_string(line) + ": "; }

std::string Quoted(std::string_view text) { return "\"" + EscapeForMessage(text) + "\""; }

// The separator as the import finds it: the one that makes the most lines of
// numbers below the header (a spreadsheet's "01;19,292;3,1;1e-4" with decimal
// commas too); where no line is all numbers, the header's: a semicolon when it
// has semicolons and no comma, a tab likewise, else a comma.
char FindSeparator(const std::vector<TableLine>& lines) {
  // The header is the first line that is not blank, as in ParseCsv; both must agree on it.
  auto header = lines.begin();
  while (header != lines.end() && Trimmed(header->text).empty()) ++header;
  if (header == lines.end()) return ',';
  // The header itself is left out, since its names would not count as numbers.
  const SniffedSeparator sniffed = SniffSeparator({header + 1, lines.end()});
  if (sniffed.numberLines > 0) {
    switch (sniffed.separator) {
      case Separator::Tab: return '\t';
      case Separator::Semicolon: return ';';
      case Separator::Comma: return ',';
      // Blanks are no separator for SplitCsvLine here, so the header's own text decides.
      case Separator::Blanks: break;
    }
  }
  const std::string_view names = header->text;
  // The comma is looked for first, so a header with both commas and semicolons is split at the
  // commas.
  if (names.find(',') != std::string_view::npos) return ',';
  if (names.find(';') != std::string_view::npos) return ';';
  if (names.find('\t') != std::string_view::npos) return '\t';
  return ',';
}

// A table with a header line; blank lines are passed over.
CsvTable ParseCsv(std::string_view bytes, std::string_view source) {
  CsvTable table;
  table.file = std::string(source);
  std::string_view text = bytes;
  // The mark is dropped for the blank test: Trimmed strips blanks and tabs alone, so a file of
  // nothing but the mark would not count as empty.
  if (text.starts_with(kUtf8Mark)) text.remove_prefix(kUtf8Mark.size());
  bool blank = true;
  for (const TableLine& line : SplitTableLines(text)) blank = blank && Trimmed(line.text).empty();
  if (blank) throw CommandError(table.file + ": empty, no header line");
  // Works on the full bytes again, and comes after the blank test so that an empty file gets the
  // message above.
  text = CheckTableText(bytes, source);

  const std::vector<TableLine> lines = SplitTableLines(text);
  const char separator = FindSeparator(lines);
  // Set before any number is read; with commas between the fields a decimal comma could not be
  // told from a separator.
  table.commaIsDecimal = separator != ',';
  bool header = true;
  for (const TableLine& line : lines) {
    if (Trimmed(line.text).empty()) continue;
    const std::string content(line.text);
    if (header) {
      const auto names = SplitCsvLine(content, separator);
      table.width = names.size();
      for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string name = Trimmed(names[i]);
        // Two columns of one name would leave it to chance which one is read.
        if (!table.columns.emplace(name, i).second && !name.empty()) {
          throw CommandError(At(table, line.number) + "column " + Quoted(name) + " twice in the header");
        }
      }
      header = false;
      continue;
    }
    auto fields = SplitCsvLine(content, separator);
    // Catches decimal commas in a comma-separated table: 01,19,292,3,1,1e-4 splits into six fields
    // under the four names folder,eps_real,eps_imag,tau. Dropping the surplus would shift the
    // values into wrong columns.
    if (fields.size() > table.width) {
      throw CommandError(At(table, line.number) + "more fields than the header names");
    }
    // Short rows are filled with empty fields, so an optional column left off at the end reads as
    // not given.
    fields.resize(table.width);
    table.rows.emplace_back(line.number, std::move(fields));
  }
  if (header) throw CommandError(table.file + ": empty, no header line");
  return table;
}

// Has to run before Field is used on a required column: Field looks the name up with at(), which
// throws std::out_of_range and not a CommandError. Optional columns are tested with contains()
// instead.
void NeedColumns(const CsvTable& table, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    if (!table.columns.contains(name)) {
      throw CommandError(table.file + ": no column \"" + name + "\" in the header");
    }
  }
}

// Trims after the quotes are resolved, so blanks inside a quoted field's ends go too.
std::string Field(const CsvTable& table, const std::vector<std::string>& row, const char* column) {
  return Trimmed(row[table.columns.at(column)]);
}

double NumberField(const CsvTable& table, int line, const std::string& text, const char* column) {
  // Where the separator is no comma a comma may be the decimal mark: one
  // comma and no point.
  std::string decimal = text;
  // For example 19,292 becomes 19.292, while 1,234.5 and 1,2,3 keep their commas. The change is
  // made in a copy, so that messages quote what the file says.
  if (table.commaIsDecimal && decimal.find('.') == std::string::npos) {
    const std::size_t comma = decimal.find(',');
    if (comma != std::string::npos && decimal.find(',', comma + 1) == std::string::npos) decimal[comma] = '.';
  }
  const ParsedNumber number = ParseDecimalNumber(decimal);
  if (number.status == NumberStatus::OutOfRange) {
    throw CommandError(At(table, line) + column + " " + Quoted(text) + " is too large (at most 1.7e38)");
  }
  if (number.status != NumberStatus::Valid || !std::isfinite(number.value)) {
    throw CommandError(At(table, line) + column + " " + Quoted(text) +
                       (table.commaIsDecimal ? " is not a number (e.g. 12.5, 12,5 or 8.3e-12)"
                                             : " is not a number (use a decimal point, e.g. 12.5 or 8.3e-12)"));
  }
  return number.value;
}

// An empty field means not given, which callers keep apart from 0; any other text must be a
// number.
std::optional<double> OptionalNumberField(const CsvTable& table, int line, const std::string& text,
                                          const char* column) {
  if (text.empty()) return std::nullopt;
  return NumberField(table, line, text, column);
}

// "1" and "01" name the same student: spreadsheets drop leading zeros.
std::string FolderName(const std::string& text) {
  // Pads a single digit and nothing else: 7 becomes 07, while 12, 007 and x stay as they are.
  if (!text.empty() && text.size() < 2 && text.find_first_not_of("0123456789") == std::string::npos) {
    return "0" + text;
  }
  return text;
}

}  // namespace

// Starts with one field and adds one at each separator outside quotes, so an empty line gives one
// empty field and a trailing separator an empty last one. For example a,"b,""c""" gives a and
// b,"c".
std::vector<std::string> SplitCsvLine(const std::string& line, char separator) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      // The doubled quote must be tested before the closing one, or the first of the pair would
      // end the quoted part. The extra step of i skips the second.
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        fields.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        fields.back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == separator) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

std::vector<ClassKeyRow> ParseClassKey(std::string_view bytes, std::string_view source) {
  const CsvTable table = ParseCsv(bytes, source);
  NeedColumns(table,
              {"folder", "name", "point_eps_real", "point_eps_imag", "point_tau", "reachable_alpha", "reachable_beta"});
  std::vector<ClassKeyRow> key;
  std::set<std::string> folders;
  for (const auto& [line, row] : table.rows) {
    ClassKeyRow k;
    // Padded before the check for duplicates, so 1 and 01 count as the same student.
    k.folder = FolderName(Field(table, row, "folder"));
    k.name = Field(table, row, "name");
    k.tau = NumberField(table, line, Field(table, row, "point_tau"), "point_tau");
    k.pointEpsReal = NumberField(table, line, Field(table, row, "point_eps_real"), "point_eps_real");
    k.pointEpsImag = NumberField(table, line, Field(table, row, "point_eps_imag"), "point_eps_imag");
    k.reachableAlpha = OptionalNumberField(table, line, Field(table, row, "reachable_alpha"), "reachable_alpha");
    k.reachableBeta = OptionalNumberField(table, line, Field(table, row, "reachable_beta"), "reachable_beta");
    if (table.columns.contains("ea_kj_per_mol")) {
      k.activationEnergy = OptionalNumberField(table, line, Field(table, row, "ea_kj_per_mol"), "ea_kj_per_mol");
    }
    // The folder becomes one step of a path below the class folder, so a name that is empty, holds
    // a slash or backslash, or means the folder itself or its parent is refused.
    if (k.folder.empty() || k.folder.find_first_of("/\\") != std::string::npos || k.folder == "." || k.folder == "..") {
      throw CommandError(At(table, line) + Quoted(k.folder) + " is not a student's folder");
    }
    if (!folders.insert(k.folder).second) {
      throw CommandError(At(table, line) + "student " + EscapeForMessage(k.folder) + " twice");
    }
    key.push_back(std::move(k));
  }
  // A key needs at least one student; ParseStudentReadings, in contrast, accepts a table with a
  // header and no rows.
  if (key.empty()) throw CommandError(table.file + ": no students in the key");
  return key;
}

std::vector<StudentReadingRow> ParseStudentReadings(std::string_view bytes, std::string_view source,
                                                    const std::vector<ClassKeyRow>& key) {
  const CsvTable table = ParseCsv(bytes, source);
  NeedColumns(table, {"folder", "eps_real", "eps_imag", "tau"});
  // The student's alpha and beta are read when both columns exist; with one of them alone that
  // column is ignored. Within the columns either field may still be empty.
  const bool computed = table.columns.contains("alpha") && table.columns.contains("beta");
  std::set<std::string> known, seen;
  for (const ClassKeyRow& k : key) known.insert(k.folder);
  std::vector<StudentReadingRow> readings;
  for (const auto& [line, row] : table.rows) {
    StudentReadingRow r;
    r.line = line;
    r.folder = FolderName(Field(table, row, "folder"));
    // Compared after padding, as the key's folders were, so a reading for 1 finds the key's 01.
    if (!known.contains(r.folder)) {
      throw CommandError(At(table, line) + "no student " + Quoted(r.folder) + " in the key");
    }
    if (!seen.insert(r.folder).second) {
      throw CommandError(At(table, line) + "student " + EscapeForMessage(r.folder) + " twice");
    }
    r.reading.epsReal = NumberField(table, line, Field(table, row, "eps_real"), "eps_real");
    r.reading.epsImag = NumberField(table, line, Field(table, row, "eps_imag"), "eps_imag");
    r.reading.tau = NumberField(table, line, Field(table, row, "tau"), "tau");
    if (computed) {
      r.alpha = OptionalNumberField(table, line, Field(table, row, "alpha"), "alpha");
      r.beta = OptionalNumberField(table, line, Field(table, row, "beta"), "beta");
    }
    if (table.columns.contains("ea"))
      r.activationEnergy = OptionalNumberField(table, line, Field(table, row, "ea"), "ea");
    readings.push_back(r);
  }
  return readings;
}

}  // namespace kvt
