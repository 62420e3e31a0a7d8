/*
 * Turns the bytes of a class key or of a table of student readings into typed rows. ParseCsv finds
 * the separator, maps the header's names to column indexes and cuts or fills every row to the
 * header's width; the two public parsers then pick their cells by column name. The key is read
 * strictly, and its first bad cell throws with its line number. Readings are read leniently: bad
 * cells are noted in the row's incomplete text, so that one student's slip does not stop the
 * class.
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
#include "model/translation.h"

namespace kvt {

namespace {

// Trimmed removes only blanks and tabs, so with this mark left in place a file holding nothing
// else would not be found blank.
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

struct CsvTable {
  std::string file;  // as shown in messages
  // Trimmed header name to index in Row::fields.
  std::map<std::string, std::size_t> columns;
  std::size_t width = 0;  // fields of the header, unnamed ones too
  bool commaIsDecimal = false;
  struct Row {
    int line = 0;
    // Always width entries long after ParseCsv, so an index from columns is valid in every row.
    std::vector<std::string> fields;
    bool extra = false;  // more fields than the header names
  };
  std::vector<Row> rows;
};

std::string Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

std::string At(const CsvTable& table, int line) { return Tr("{}, line {}: ", table.file, line); }

std::string Quoted(std::string_view text) { return "\"" + EscapeForMessage(text) + "\""; }

// The separator as the import finds it: the one that makes the most lines of
// numbers below the header (a spreadsheet's "01;19,292;3,1;1e-4" with decimal
// commas too); where no line is all numbers, the header's: a semicolon when it
// has semicolons and no comma, a tab likewise, else a comma.
char FindSeparator(const std::vector<TableLine>& lines) {
  auto header = lines.begin();
  while (header != lines.end() && Trimmed(header->text).empty()) ++header;
  if (header == lines.end()) return ',';
  // The header is left out because its names would never make a line of numbers.
  const SniffedSeparator sniffed = SniffSeparator({header + 1, lines.end()});
  if (sniffed.numberLines > 0) {
    switch (sniffed.separator) {
      case Separator::Tab: return '\t';
      case Separator::Semicolon: return ';';
      case Separator::Comma: return ',';
      // Blanks do not separate columns in these files, so the header decides instead.
      case Separator::Blanks: break;
    }
  }
  const std::string_view names = header->text;
  // A comma wins over the other two: "folder;eps_real;tau" gives a semicolon, but one comma
  // anywhere in the header gives a comma.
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
  if (text.starts_with(kUtf8Mark)) text.remove_prefix(kUtf8Mark.size());
  // Blank files are caught here, before CheckTableText, so that they get the message about the
  // missing header. CheckTableText is then given the original bytes, with the mark.
  bool blank = true;
  for (const TableLine& line : SplitTableLines(text)) blank = blank && Trimmed(line.text).empty();
  if (blank) throw CommandError(Tr("{}: empty, no header line", table.file));
  text = CheckTableText(bytes, source);

  const std::vector<TableLine> lines = SplitTableLines(text);
  const char separator = FindSeparator(lines);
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
          throw CommandError(At(table, line.number) + Tr("column {} twice in the header", Quoted(name)));
        }
      }
      header = false;
      continue;
    }
    auto fields = SplitCsvLine(content, separator);
    // Noted before resize cuts the surplus fields off, since afterwards it could not be told. A
    // row that is too short is filled with empty fields, which then read as blank cells.
    const bool extra = fields.size() > table.width;
    fields.resize(table.width);
    table.rows.push_back({line.number, std::move(fields), extra});
  }
  if (header) throw CommandError(Tr("{}: empty, no header line", table.file));
  return table;
}

// Must come before Field is called for these columns, because Field looks them up with at(), which
// throws std::out_of_range for a name that is not there.
void NeedColumns(const CsvTable& table, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    if (!table.columns.contains(name)) {
      throw CommandError(Tr("{}: no column \"{}\" in the header", table.file, name));
    }
  }
}

std::string Field(const CsvTable& table, const std::vector<std::string>& row, const char* column) {
  return Trimmed(row[table.columns.at(column)]);
}

// The number in a cell, or why there is none (the cell named, without the line).
struct CellNumber {
  std::optional<double> value;
  std::string problem;
};

CellNumber ReadCell(const CsvTable& table, const std::string& text, const char* column) {
  // Where the separator is no comma a comma may be the decimal mark: one
  // comma and no point.
  std::string decimal = text;
  // In a file with semicolons "12,5" becomes "12.5", and "1,234" is read as 1.234, not as a
  // thousand. "1.234,5" and "1,234,5" are left as they are. The messages below quote the cell as
  // it was written.
  if (table.commaIsDecimal && decimal.find('.') == std::string::npos) {
    const std::size_t comma = decimal.find(',');
    if (comma != std::string::npos && decimal.find(',', comma + 1) == std::string::npos) decimal[comma] = '.';
  }
  if (text.empty()) return {std::nullopt, Tr("{} is blank", column)};
  const ParsedNumber number = ParseDecimalNumber(decimal);
  if (number.status == NumberStatus::OutOfRange) {
    return {std::nullopt, Tr("{} {} is too large (at most 1.7e38)", column, Quoted(text))};
  }
  if (number.status != NumberStatus::Valid || !std::isfinite(number.value)) {
    return {std::nullopt,
            table.commaIsDecimal
                ? Tr("{} {} is not a number (e.g. 12.5, 12,5 or 8.3e-12)", column, Quoted(text))
                : Tr("{} {} is not a number (use a decimal point, e.g. 12.5 or 8.3e-12)", column, Quoted(text))};
  }
  return {number.value, {}};
}

// The throwing form of ReadCell, for the key, where a bad number would spoil the judgement of a
// student.
double NumberField(const CsvTable& table, int line, const std::string& text, const char* column) {
  const CellNumber cell = ReadCell(table, text, column);
  if (!cell.value) throw CommandError(At(table, line) + cell.problem);
  return *cell.value;
}

std::optional<double> OptionalNumberField(const CsvTable& table, int line, const std::string& text,
                                          const char* column) {
  // Only a blank cell counts as not given; text that is no number still throws.
  if (text.empty()) return std::nullopt;
  return NumberField(table, line, text, column);
}

// "1" and "01" name the same student: spreadsheets drop leading zeros.
std::string FolderName(const std::string& text) {
  // "7" becomes "07", while "12", "007" and "A" stay. Both parsers use it, so that the names of
  // key and readings can be compared as plain text.
  if (!text.empty() && text.size() < 2 && text.find_first_not_of("0123456789") == std::string::npos) {
    return "0" + text;
  }
  return text;
}

}  // namespace

// Walks the line once, switching between inside and outside quotes. Separators count only outside,
// so n of them give n + 1 fields and an empty line gives one empty field. With a comma, 01,"a,
// ""b""",3 gives the fields 01, then a, "b" and then 3. A quote that is not closed takes in the
// rest of the line.
std::vector<std::string> SplitCsvLine(const std::string& line, char separator) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        fields.back() += '"';
        // Steps over the second quote of the pair, which would otherwise be taken for the closing
        // one.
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
  for (const CsvTable::Row& r : table.rows) {
    const int line = r.line;
    const std::vector<std::string>& row = r.fields;
    if (r.extra) throw CommandError(At(table, line) + Tr("more fields than the header names"));
    ClassKeyRow k;
    k.folder = FolderName(Field(table, row, "folder"));
    k.name = Field(table, row, "name");
    k.tau = NumberField(table, line, Field(table, row, "point_tau"), "point_tau");
    k.pointEpsReal = NumberField(table, line, Field(table, row, "point_eps_real"), "point_eps_real");
    k.pointEpsImag = NumberField(table, line, Field(table, row, "point_eps_imag"), "point_eps_imag");
    k.reachableAlpha = OptionalNumberField(table, line, Field(table, row, "reachable_alpha"), "reachable_alpha");
    k.reachableBeta = OptionalNumberField(table, line, Field(table, row, "reachable_beta"), "reachable_beta");
    // Keys without temperature series may lack this column and the next; a missing column then
    // means the same as a blank cell.
    if (table.columns.contains("ea_kj_per_mol")) {
      k.activationEnergy = OptionalNumberField(table, line, Field(table, row, "ea_kj_per_mol"), "ea_kj_per_mol");
    }
    if (table.columns.contains("temperature_k")) {
      k.temperature = OptionalNumberField(table, line, Field(table, row, "temperature_k"), "temperature_k");
    }
    // The name becomes one step of the path to the student's file, so it must not be empty, hold a
    // slash or backslash, or be one of the dot names, which would lead to another place than a
    // folder directly below the key's.
    if (k.folder.empty() || k.folder.find_first_of("/\\") != std::string::npos || k.folder == "." || k.folder == "..") {
      throw CommandError(At(table, line) + Tr("{} is not a student's folder", Quoted(k.folder)));
    }
    // Compared after FolderName, so "1" and "01" are the same student here and are refused as a
    // repeat.
    if (!folders.insert(k.folder).second) {
      throw CommandError(At(table, line) + Tr("student {} twice", EscapeForMessage(k.folder)));
    }
    key.push_back(std::move(k));
  }
  if (key.empty()) throw CommandError(Tr("{}: no students in the key", table.file));
  return key;
}

std::vector<StudentReadingRow> ParseStudentReadings(std::string_view bytes, std::string_view source) {
  const CsvTable table = ParseCsv(bytes, source);
  NeedColumns(table, {"folder", "eps_real", "eps_imag", "tau"});
  // A student's own α and β are taken only when the table has both columns; with one of them alone
  // it is ignored.
  const bool computed = table.columns.contains("alpha") && table.columns.contains("beta");
  std::vector<StudentReadingRow> readings;
  for (const CsvTable::Row& row : table.rows) {
    StudentReadingRow r;
    r.line = row.line;
    r.folder = FolderName(Field(table, row.fields, "folder"));
    std::vector<std::string> problems;
    if (row.extra) problems.push_back(Tr("more fields than the header names"));
    // A blank cell is a problem here, unlike in optional below. The value then keeps its default,
    // so a row must not be evaluated while incomplete is not empty.
    const auto needed = [&](const char* column, double& value) {
      const CellNumber cell = ReadCell(table, Field(table, row.fields, column), column);
      if (cell.value) {
        value = *cell.value;
      } else {
        problems.push_back(cell.problem);
      }
    };
    const auto optional = [&](const char* column, std::optional<double>& value) {
      if (!table.columns.contains(column)) return;
      const std::string text = Field(table, row.fields, column);
      if (text.empty()) return;
      const CellNumber cell = ReadCell(table, text, column);
      value = cell.value;
      if (!cell.value) problems.push_back(cell.problem);
    };
    needed("eps_real", r.reading.epsReal);
    needed("eps_imag", r.reading.epsImag);
    needed("tau", r.reading.tau);
    if (computed) {
      optional("alpha", r.alpha);
      optional("beta", r.beta);
    }
    optional("ea", r.activationEnergy);
    optional("temperature_k", r.temperature);
    for (const std::string& problem : problems) {
      r.incomplete += (r.incomplete.empty() ? Tr("line {}: ", r.line) : std::string("; ")) + problem;
    }
    // Every row is kept, even with problems or without a folder; CheckClass decides what becomes
    // of it.
    readings.push_back(std::move(r));
  }
  return readings;
}

}  // namespace kvt
