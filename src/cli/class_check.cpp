/*
 * Judges a class's readings against its answer key and prints one verdict per reading as Markdown,
 * CSV or JSON. The key is read first, because the readings are accepted only for students it
 * names. The class check then works in two passes: it confirms that every student's data file fits
 * the key, and only afterwards evaluates each reading on that student's points. Problems with the
 * input are thrown from wherever they are found and become one message and exit code 1 in
 * RunCheck.
 */
#include "cli/class_check.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

#include "cli/answer_key.h"
#include "cli/material_source.h"
#include "cli/user_messages.h"
#include "numbers/fixed_point.h"
#include "platform/charset.h"
#include "store/number_reader.h"

namespace kvt {

namespace {

// The header decides where a field is found, so columns may come in any order and unknown ones do
// no harm. The line number kept with each row counts blank lines and the header, so that messages
// point at the line an editor shows.
struct CsvTable {
  std::map<std::string, std::size_t> columns;
  std::vector<std::pair<int, std::vector<std::string>>> rows;  // line number, fields
};

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A table with a header line; blank lines are passed over.
CsvTable ReadCsv(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw CommandError(file.string() + ": cannot be read");
  CsvTable table;
  std::string line;
  int number = 0;
  char separator = ',';
  bool header = true;
  while (std::getline(in, line)) {
    ++number;
    // The file is opened in binary, so Windows line ends leave a carriage return that would
    // otherwise stick to the last field.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A UTF-8 byte order mark would become part of the first column's name, and "folder" would not
    // be found.
    if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    if (Trimmed(line).empty()) continue;
    if (header) {
      // The separator is settled once, from the header: a semicolon counts only when the header
      // has no comma. "folder;eps_real;eps_imag;tau" switches the whole file to semicolons.
      if (line.find(',') == std::string::npos && line.find(';') != std::string::npos) separator = ';';
      const auto names = SplitCsvLine(line, separator);
      for (std::size_t i = 0; i < names.size(); ++i) table.columns[Trimmed(names[i])] = i;
      header = false;
      continue;
    }
    auto fields = SplitCsvLine(line, separator);
    if (fields.size() > table.columns.size()) {
      throw CommandError(file.string() + ", line " + std::to_string(number) + ": more fields than the header names");
    }
    // A row that stops early is filled up with empty fields, so alpha and beta left out at the end
    // read as not given.
    fields.resize(table.columns.size());
    table.rows.emplace_back(number, std::move(fields));
  }
  // Still true only when no line held anything but blanks. A header without rows gets past here;
  // ReadClassKey refuses that for the key, while the readings may be empty.
  if (header) throw CommandError(file.string() + ": empty, no header line");
  return table;
}

// Names are compared exactly, so "Tau" does not stand in for "tau".
void NeedColumns(const CsvTable& table, const std::filesystem::path& file, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    if (!table.columns.contains(name)) {
      throw CommandError(file.string() + ": no column \"" + name + "\" in the header");
    }
  }
}

// at() throws std::out_of_range for an unknown column, which RunCheck does not catch. Call
// NeedColumns first, or test for the column as ReadStudentReadings does for alpha and beta.
std::string Field(const CsvTable& table, const std::vector<std::string>& row, const char* column) {
  return Trimmed(row[table.columns.at(column)]);
}

double NumberField(const std::filesystem::path& file, int line, const std::string& text, const char* column) {
  const ParsedNumber number = ParseDecimalNumber(text);
  if (number.status != NumberStatus::Valid || !std::isfinite(number.value)) {
    throw CommandError(file.string() + ", line " + std::to_string(line) + ": " + column + " \"" + text +
                       "\" is not a number (use a decimal point, e.g. 12.5 or 8.3e-12)");
  }
  return number.value;
}

std::optional<double> OptionalNumberField(const std::filesystem::path& file, int line, const std::string& text,
                                          const char* column) {
  if (text.empty()) return std::nullopt;
  return NumberField(file, line, text, column);
}

// "1" and "01" name the same student: spreadsheets drop leading zeros.
std::string FolderName(const std::string& text) {
  // Only a single digit is padded: "7" becomes "07", while "12", "A" and "001" stay as they are.
  // Key and readings both pass through here, so their folders compare equal.
  if (!text.empty() && text.size() < 2 && text.find_first_not_of("0123456789") == std::string::npos) {
    return "0" + text;
  }
  return text;
}

std::string Fixed3(const std::optional<double>& value) { return value ? FormatFixed(*value, 3) : std::string(); }

// A plus sign marks positive differences, but not one that rounds to nothing: 0.0304 gives
// "+0.030", 0.0001 gives "0.000".
std::string Signed3(const std::optional<double>& value) {
  if (!value) return {};
  const std::string text = FormatFixed(*value, 3);
  return text[0] == '-' || text == "0.000" ? text : "+" + text;
}

// A missing side gives a missing difference, which CheckClass does not judge and the printers show
// as blank or null.
std::optional<double> Difference(const std::optional<double>& a, const std::optional<double>& b) {
  if (!a || !b) return std::nullopt;
  return *a - *b;
}

std::string ShortReading(const Reading& r) {
  return FormatFixed(r.epsReal, 3) + " / " + FormatFixed(r.epsImag, 3) + " / " + ShortestNumber(r.tau);
}

// Relies on Verdict being declared from best to worst. A verdict can only get worse, while every
// reason is kept: a Fail followed by a Check stays Fail and lists both, joined by "; ".
void Worse(StudentResult& result, Verdict verdict, const std::string& reason) {
  if (verdict > result.verdict) result.verdict = verdict;
  result.reason += (result.reason.empty() ? "" : "; ") + reason;
}

}  // namespace

// Starts with one empty field and adds another at each separator outside quotes, so "a,,b" gives
// three fields and a trailing separator gives an empty last one. Inside quotes a doubled quote
// stands for one and a lone quote ends the quoted part: "x, ""y""",2 gives x, "y" and 2.
std::vector<std::string> SplitCsvLine(const std::string& line, char separator) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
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

std::vector<ClassKeyRow> ReadClassKey(const std::filesystem::path& file) {
  const CsvTable table = ReadCsv(file);
  NeedColumns(table, file,
              {"folder", "name", "point_eps_real", "point_eps_imag", "point_tau", "reachable_alpha", "reachable_beta"});
  std::vector<ClassKeyRow> key;
  std::set<std::string> folders;
  for (const auto& [line, row] : table.rows) {
    ClassKeyRow k;
    k.folder = FolderName(Field(table, row, "folder"));
    k.name = Field(table, row, "name");
    k.tau = NumberField(file, line, Field(table, row, "point_tau"), "point_tau");
    k.pointEpsReal = NumberField(file, line, Field(table, row, "point_eps_real"), "point_eps_real");
    k.pointEpsImag = NumberField(file, line, Field(table, row, "point_eps_imag"), "point_eps_imag");
    // Blank reachable values are allowed: they say that the exact point yields no alpha and beta.
    // CheckClass holds the key to that as well.
    k.reachableAlpha = OptionalNumberField(file, line, Field(table, row, "reachable_alpha"), "reachable_alpha");
    k.reachableBeta = OptionalNumberField(file, line, Field(table, row, "reachable_beta"), "reachable_beta");
    // The folder is joined to the key's directory to find the student's file, so it has to be a
    // single path component and must not be "." or "..".
    if (k.folder.empty() || k.folder.find_first_of("/\\") != std::string::npos || k.folder == "." || k.folder == "..") {
      throw CommandError(file.string() + ", line " + std::to_string(line) + ": \"" + k.folder +
                         "\" is not a student's folder");
    }
    // Compared after FolderName, so "1" and "01" in the same key count as the same student twice.
    if (!folders.insert(k.folder).second) {
      throw CommandError(file.string() + ", line " + std::to_string(line) + ": student " + k.folder + " twice");
    }
    key.push_back(std::move(k));
  }
  if (key.empty()) throw CommandError(file.string() + ": no students in the key");
  return key;
}

std::vector<StudentReadingRow> ReadStudentReadings(const std::filesystem::path& file,
                                                   const std::vector<ClassKeyRow>& key) {
  const CsvTable table = ReadCsv(file);
  NeedColumns(table, file, {"folder", "eps_real", "eps_imag", "tau"});
  // The student's own values are used only when both columns exist; one of them alone is ignored.
  // With both present, a single cell may still be blank.
  const bool computed = table.columns.contains("alpha") && table.columns.contains("beta");
  std::set<std::string> known, seen;
  for (const ClassKeyRow& k : key) known.insert(k.folder);
  std::vector<StudentReadingRow> readings;
  for (const auto& [line, row] : table.rows) {
    StudentReadingRow r;
    r.line = line;
    r.folder = FolderName(Field(table, row, "folder"));
    // CheckClass looks up each reading's folder without testing for it, so unknown students have
    // to be stopped here. The reverse is allowed: a student in the key without a reading simply
    // gets no result.
    if (!known.contains(r.folder)) {
      throw CommandError(file.string() + ", line " + std::to_string(line) + ": no student \"" + r.folder +
                         "\" in the key");
    }
    if (!seen.insert(r.folder).second) {
      throw CommandError(file.string() + ", line " + std::to_string(line) + ": student " + r.folder + " twice");
    }
    r.reading.epsReal = NumberField(file, line, Field(table, row, "eps_real"), "eps_real");
    r.reading.epsImag = NumberField(file, line, Field(table, row, "eps_imag"), "eps_imag");
    r.reading.tau = NumberField(file, line, Field(table, row, "tau"), "tau");
    if (computed) {
      r.alpha = OptionalNumberField(file, line, Field(table, row, "alpha"), "alpha");
      r.beta = OptionalNumberField(file, line, Field(table, row, "beta"), "beta");
    }
    readings.push_back(r);
  }
  return readings;
}

// Expects readings that were read against this same key, since an unknown folder would make at()
// throw std::out_of_range. Results follow the order of the readings, not of the key.
std::vector<StudentResult> CheckClass(const std::filesystem::path& keyFolder, const std::vector<ClassKeyRow>& key,
                                      const std::vector<StudentReadingRow>& readings, const CheckTolerances& tolerances) {
  // Every student's file first, so that a key from another class is found out
  // before anything is judged.
  std::map<std::string, MaterialPoints> files;
  std::map<std::string, const ClassKeyRow*> byFolder;
  for (const ClassKeyRow& k : key) {
    const std::filesystem::path file = keyFolder / k.folder / "KVT.DAT";
    LoadedMaterial material;
    try {
      material = LoadMaterialFor(file, "1");
    } catch (const CommandError& error) {
      throw CommandError(std::string("the key does not match the folders: ") + error.what());
    }
    // The data file holds the name in code page 852 and the key in UTF-8, so it is converted
    // before comparing.
    if (Cp852ToUtf8(material.name) != k.name) {
      throw CommandError("the key does not match the folders: " + file.string() + " holds \"" +
                         Cp852ToUtf8(material.name) + "\", the key names \"" + k.name + "\"");
    }
    // Works out alpha and beta anew from the student's points and the key's exact point. This
    // catches a key whose names fit but whose data differ.
    const auto reached = ReachExactPoint(material.points, {0.0, k.pointEpsReal, k.pointEpsImag, k.tau}).parameters;
    const auto same = [](const std::optional<double>& a, double b) { return a && std::abs(*a - b) <= 1e-9; };
    // Either both values agree within 1e-9 or both sides have none. The key therefore has to carry
    // its numbers nearly in full: 0.85 written for 0.8503 is already a mismatch.
    const bool matches = reached ? same(k.reachableAlpha, reached->alpha) && same(k.reachableBeta, reached->beta)
                                 : !k.reachableAlpha && !k.reachableBeta;
    if (!matches) {
      throw CommandError("the key does not match the folders: for the key's exact point " + file.string() +
                         " gives " + (reached ? "α " + ShortestNumber(reached->alpha) + ", β " +
                                                    ShortestNumber(reached->beta)
                                              : std::string("no α, β")) +
                         ", not the key's reachable α, β");
    }
    files[k.folder] = material.points;
    // Points into the caller's vector, which stays unchanged for the length of this call.
    byFolder[k.folder] = &k;
  }

  std::vector<StudentResult> results;
  for (const StudentReadingRow& student : readings) {
    const ClassKeyRow& k = *byFolder.at(student.folder);
    StudentResult result;
    result.student = student;
    result.name = k.name;
    result.reachableAlpha = k.reachableAlpha;
    result.reachableBeta = k.reachableBeta;
    const ReadingOutcome outcome = EvaluateReading(files.at(student.folder), student.reading);
    // Relative to the true tau: reading 1.08e-6 for 1e-6 gives 0.08. It is set before the refusal
    // test, so CSV and JSON show it for refused readings too.
    if (k.tau > 0.0) result.tauOff = student.reading.tau / k.tau - 1.0;
    // A refused reading keeps alpha and beta empty, so there is nothing to compare, and the
    // student's own values are not looked at either.
    if (!outcome.accepted()) {
      Worse(result, Verdict::Fail, "the evaluation refuses the reading: " + outcome.refusal);
    } else {
      result.alpha = outcome.parameters.alpha;
      result.beta = outcome.parameters.beta;
      // Up to one tolerance off passes, up to three is a Check, beyond that a Fail. With 0.02 for
      // alpha, 0.015 off passes, 0.05 is a Check and 0.07 a Fail. The added 1e-9 keeps rounding
      // from tipping a value that lies right on a limit.
      const auto judge = [&](const char* what, const std::optional<double>& off, double tolerance, bool percent) {
        if (!off || !(std::abs(*off) > tolerance + 1e-9)) return;
        const std::string amount =
            percent ? FormatFixed(100.0 * std::abs(*off), 0) + " %" : FormatFixed(std::abs(*off), 3);
        Worse(result, std::abs(*off) > 3.0 * tolerance + 1e-9 ? Verdict::Fail : Verdict::Check,
              std::string(what) + " " + amount + " off");
      };
      // Without reachable values the two differences below are empty and judge passes over them,
      // so this Check is what marks the gap. Tau is still judged.
      if (!k.reachableAlpha || !k.reachableBeta) {
        Worse(result, Verdict::Check, "the key has no reachable α, β");
      }
      judge("α", Difference(result.alpha, k.reachableAlpha), tolerances.alpha, false);
      judge("β", Difference(result.beta, k.reachableBeta), tolerances.beta, false);
      judge("τ", result.tauOff, tolerances.tau, true);
      // The student's own alpha, beta are copied off the screen with three decimals.
      const auto own = [&](const char* what, const std::optional<double>& given, double evaluated) {
        // Rounding to three decimals shifts a value by up to 0.0005 and cutting it off by less
        // than 0.001, so both stay under the limit. 0.848 given for 0.8503 is 0.0023 off and gets
        // a Check.
        if (given && std::abs(*given - evaluated) > 0.0015) {
          Worse(result, Verdict::Check,
                std::string("their ") + what + " " + FormatFixed(*given, 3) + " is not the evaluation's " +
                    FormatFixed(evaluated, 3) + " for their reading");
        }
      };
      own("α", student.alpha, *result.alpha);
      own("β", student.beta, *result.beta);
    }
    // Reached with an empty reason only when Worse was not called, that is, for a Pass.
    if (result.reason.empty()) result.reason = "within the tolerances";
    results.push_back(std::move(result));
  }
  return results;
}

const char* VerdictName(Verdict verdict) {
  switch (verdict) {
    case Verdict::Pass: return "pass";
    case Verdict::Check: return "check";
    case Verdict::Fail: return "fail";
  }
  // The switch has no default, so compilers can warn when a new verdict lacks its case; this
  // return covers values outside the enum.
  return "";
}

void PrintCheckMarkdown(std::ostream& out, const std::vector<StudentResult>& results) {
  out << "| student | name | ε' / ε'' / τ read | α | β | reachable α | reachable β | Δα | Δβ | verdict | reason |\n";
  out << "|---|---|---|---|---|---|---|---|---|---|---|\n";
  for (const StudentResult& r : results) {
    std::string name = r.name;
    // A bare pipe would end the table cell, so "a|b" becomes "a\|b". Stepping by 2 passes the
    // backslash and the pipe; a smaller step would find the same pipe again and never finish.
    for (std::size_t i = 0; (i = name.find('|', i)) != std::string::npos; i += 2) name.replace(i, 1, "\\|");
    out << "| " << r.student.folder << " | " << name << " | " << ShortReading(r.student.reading) << " | "
        << Fixed3(r.alpha) << " | " << Fixed3(r.beta) << " | " << Fixed3(r.reachableAlpha) << " | "
        << Fixed3(r.reachableBeta) << " | " << Signed3(Difference(r.alpha, r.reachableAlpha)) << " | "
        << Signed3(Difference(r.beta, r.reachableBeta)) << " | " << VerdictName(r.verdict) << " | " << r.reason
        << " |\n";
  }
}

// The values must be written in the order of the header line, so a new column has to be added in
// both places. Numbers go through ShortestNumber instead of being cut to three decimals as in the
// Markdown table, and a missing value leaves its field empty.
void PrintCheckCsv(std::ostream& out, const std::vector<StudentResult>& results) {
  const auto number = [](const std::optional<double>& v) { return v ? ShortestNumber(*v) : std::string(); };
  out << "folder,name,eps_real,eps_imag,tau,alpha,beta,reachable_alpha,reachable_beta,d_alpha,d_beta,tau_off,"
         "verdict,reason\n";
  for (const StudentResult& r : results) {
    out << CsvField(r.student.folder) << ',' << CsvField(r.name) << ',' << ShortestNumber(r.student.reading.epsReal)
        << ',' << ShortestNumber(r.student.reading.epsImag) << ',' << ShortestNumber(r.student.reading.tau) << ','
        << number(r.alpha) << ',' << number(r.beta) << ',' << number(r.reachableAlpha) << ','
        << number(r.reachableBeta) << ',' << number(Difference(r.alpha, r.reachableAlpha)) << ','
        << number(Difference(r.beta, r.reachableBeta)) << ',' << number(r.tauOff) << ',' << VerdictName(r.verdict)
        << ',' << CsvField(r.reason) << '\n';
  }
}

// The only format that also shows the alpha and beta the students gave themselves, as
// reported_alpha and reported_beta. Missing values become null, so every entry has the same keys.
void PrintCheckJson(std::ostream& out, const std::vector<StudentResult>& results) {
  const auto number = [](const std::optional<double>& v) { return v ? nlohmann::json(*v) : nlohmann::json(nullptr); };
  nlohmann::json list = nlohmann::json::array();
  for (const StudentResult& r : results) {
    // Each inner pair begins with a string, which makes nlohmann::json build an object instead of
    // nested arrays. Its default object type sorts keys by name, so the output does not follow the
    // order written here.
    list.push_back({{"folder", r.student.folder},
                    {"name", r.name},
                    {"reading",
                     {{"eps_real", r.student.reading.epsReal},
                      {"eps_imag", r.student.reading.epsImag},
                      {"tau", r.student.reading.tau}}},
                    {"reported_alpha", number(r.student.alpha)},
                    {"reported_beta", number(r.student.beta)},
                    {"alpha", number(r.alpha)},
                    {"beta", number(r.beta)},
                    {"reachable_alpha", number(r.reachableAlpha)},
                    {"reachable_beta", number(r.reachableBeta)},
                    {"d_alpha", number(Difference(r.alpha, r.reachableAlpha))},
                    {"d_beta", number(Difference(r.beta, r.reachableBeta))},
                    {"tau_off", number(r.tauOff)},
                    {"verdict", VerdictName(r.verdict)},
                    {"reason", r.reason}});
  }
  out << list.dump(2) << '\n';
}

namespace {

struct CheckOptions {
  std::filesystem::path key, readings;
  bool json = false, csv = false;
  // Kept as text until RunCheck parses them, which puts a bad number on the same error path as
  // other bad input. An option left out stays empty and takes the default of CheckTolerances.
  std::optional<std::string> toleranceAlpha, toleranceBeta;
};

// Zero is allowed and leaves no room for a Check: three times zero is still zero, so anything more
// than 1e-9 off fails.
double Tolerance(const char* option, const std::optional<std::string>& text, double fallback) {
  if (!text) return fallback;
  const double value = ParseOptionNumber(option, *text);
  if (!(value >= 0.0) || !std::isfinite(value)) throw CommandError(std::string(option) + " must not be negative");
  return value;
}

// The exit code tells whether the check could be carried out, not how the class did: it is 0 even
// when every student fails.
int RunCheck(const CheckOptions& o) {
  try {
    if (o.json && o.csv) throw CommandError("give --json or --csv, not both");
    CheckTolerances tolerances;
    tolerances.alpha = Tolerance("--tolerance-alpha", o.toleranceAlpha, tolerances.alpha);
    tolerances.beta = Tolerance("--tolerance-beta", o.toleranceBeta, tolerances.beta);
    const std::vector<ClassKeyRow> key = ReadClassKey(o.key);
    const std::vector<StudentReadingRow> readings = ReadStudentReadings(o.readings, key);
    // For a bare "answer-key.csv" the parent path is empty, and the student folders are then
    // looked up in the current directory.
    const std::vector<StudentResult> results = CheckClass(o.key.parent_path(), key, readings, tolerances);
    // The whole report is built in memory first, so an error while printing leaves no half-written
    // table on standard output.
    std::ostringstream text;
    if (o.json) {
      PrintCheckJson(text, results);
    } else if (o.csv) {
      PrintCheckCsv(text, results);
    } else {
      PrintCheckMarkdown(text, results);
    }
    // Flushed before the test below, because a write error may show up only once the buffer is
    // passed on.
    std::cout << text.str() << std::flush;
    if (!std::cout) {
      std::cerr << "kvt check: standard output cannot be written\n";
      return 1;
    }
    return 0;
  } catch (const MaterialFileError& error) {
    std::cerr << "kvt check: " << DescribeForUser(error) << '\n';
  } catch (const CommandError& error) {
    std::cerr << "kvt check: " << error.what() << '\n';
  }
  return 1;
}

}  // namespace

void AddCheckCommand(CLI::App& app, int& exitCode) {
  // Shared, because the options are filled in and the callback runs after this function has
  // returned. The copy of o in the callback keeps them alive as long as the command; exitCode is
  // held by reference and must outlive the parsing.
  auto o = std::make_shared<CheckOptions>();
  CLI::App* cmd = app.add_subcommand("check", "Check a class's readings against its answer key");
  cmd->add_option("--key", o->key, "The class's answer-key.csv (its folders lie beside it)")->required();
  cmd->add_option("READINGS", o->readings, "CSV: folder,eps_real,eps_imag,tau[,alpha,beta]")->required();
  cmd->add_flag("--json", o->json, "Print a JSON list");
  cmd->add_flag("--csv", o->csv, "Print CSV");
  // The defaults in these two help texts are typed by hand and have to be changed together with
  // CheckTolerances.
  cmd->add_option("--tolerance-alpha", o->toleranceAlpha, "How far alpha may lie from the reachable (default 0.02)");
  cmd->add_option("--tolerance-beta", o->toleranceBeta, "How far beta may lie from the reachable (default 0.05)");
  cmd->callback([o, &exitCode] { exitCode = RunCheck(*o); });
}

}  // namespace kvt
