/*
 * Compares a class's readings with its answer key on the command line and prints the outcome as
 * Markdown, CSV or JSON. AddCheckCommand fills a shared options object while the arguments are
 * parsed, and its callback hands that object to RunCheck. RunCheck validates the options, reads
 * the key and the readings, lets CheckClass judge them and passes the results to one of three
 * writers. The writers judge nothing themselves: they format the same list, each with its own way
 * of showing a missing value. The report goes to standard output, messages to standard error.
 */
#include "cli/check_command.h"

#include <cmath>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "classroom/answer_key.h"
#include "classroom/class_check.h"
#include "cli/option_number.h"
#include "model/command_error.h"
#include "model/fixed_point.h"
#include "model/number_text.h"
#include "model/quoted_text.h"
#include "model/translation.h"
#include "platform/message_language.h"
#include "store/file_error_text.h"
#include "store/material_file_error.h"

namespace kvt {

namespace {

// A missing value becomes an empty cell, so it cannot be mistaken for a computed 0.000.
std::string Fixed3(const std::optional<double>& value) { return value ? FormatFixed(*value, 3) : std::string(); }

// The sign is chosen from the rounded text, not from the number: 0.0123 gives "+0.012", while
// 0.0004 rounds to "0.000" and gets no plus.
std::string Signed3(const std::optional<double>& value) {
  if (!value) return {};
  const std::string text = FormatFixed(*value, 3);
  return text[0] == '-' || text == "0.000" ? text : "+" + text;
}

// Subtracts the unrounded values, so a printed difference may not match the printed operands:
// 0.2504 and 0.2496 both show as 0.250, yet their difference shows as 0.001. With either side
// missing there is no difference, rather than one against zero.
std::optional<double> Difference(const std::optional<double>& a, const std::optional<double>& b) {
  if (!a || !b) return std::nullopt;
  return *a - *b;
}

// Whether the row has a reading to show: a line with every number read.
bool HasReading(const StudentResult& r) { return r.student.line > 0 && r.student.incomplete.empty(); }

std::string ShortReading(const StudentResult& r) {
  if (!HasReading(r)) return {};
  const Reading& reading = r.student.reading;
  return FormatFixed(reading.epsReal, 3) + " / " + FormatFixed(reading.epsImag, 3) + " / " +
         ShortestNumber(reading.tau);
}

// One row with a key temperature or a reachable activation energy is enough, since the extra
// columns must be there for the whole table or not at all.
bool SeriesClass(const std::vector<StudentResult>& results) {
  for (const StudentResult& r : results) {
    if (r.reachableActivationEnergy || r.keyTemperature) return true;
  }
  return false;
}

// Three decimals with a decimal comma, so 1234.5 becomes "1234,500". The exponent form is for tau,
// whose small values would lose all their digits in the fixed form.
std::string Spreadsheet3(std::optional<double> value, bool exponent) {
  if (!value) return {};
  std::string text;
  if (exponent) {
    text = FormatExponent(*value, 3);
  } else {
    text = FormatFixed(*value, 3);
  }
  for (char& c : text) {
    if (c == '.') c = ',';
  }
  return text;
}

// Quotes a text only when it holds the semicolon separator, a quote or a line break, and doubles
// the quotes inside: a;b"c becomes "a;b""c". A comma needs no quoting here because it does not
// separate fields.
std::string SpreadsheetField(const std::string& text) {
  if (text.find_first_of(";\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

}  // namespace

// Header, divider and rows are built separately and must agree on the number of cells: 13, or 16
// when the three series columns are put in before the verdict. A column added to one has to be
// added to the other two at the same place.
void PrintCheckMarkdown(std::ostream& out, const std::vector<StudentResult>& results) {
  // A class of temperature series shows the temperature read and the activation energies too.
  const bool series = SeriesClass(results);
  // Activation energies show a dash when missing, unlike the other numbers, whose cells stay
  // empty.
  const auto energy = [](const std::optional<double>& v) { return v ? FormatFixed(*v, 2) : std::string("–"); };
  out << "| " << Tr("student") << " | " << Tr("name") << " | " << Tr("ε' / ε'' / τ read") << " | α | β | "
      << Tr("α evaluated") << " | " << Tr("β evaluated") << " | " << Tr("reachable α") << " | " << Tr("reachable β")
      << " | Δα | Δβ | " << (series ? Tr("T [K] read") + std::string(" | ") : "")
      << (series ? Tr("Ea [kJ/mol]") + std::string(" | ") + Tr("reachable Ea") + " | " : "") << Tr("verdict") << " | "
      << Tr("reason") << " |\n";
  out << "|---|---|---|---|---|---|---|---|---|---|---|" << (series ? "---|---|---|" : "") << "---|---|\n";
  for (const StudentResult& r : results) {
    std::string name = r.name;
    // A bare pipe would end the table cell, so it is escaped. The step of 2 passes both the
    // backslash and the pipe it now precedes; a smaller one would find the same pipe again and
    // never finish. In "a|b" the pipe at 1 becomes "\|" and the search resumes at 3, on the b.
    for (std::size_t i = 0; (i = name.find('|', i)) != std::string::npos; i += 2) name.replace(i, 1, "\\|");
    std::string reason = r.reason;
    for (std::size_t i = 0; (i = reason.find('|', i)) != std::string::npos; i += 2) reason.replace(i, 1, "\\|");
    const std::string temperature = r.student.temperature ? FormatFixed(*r.student.temperature, 0) : "";
    out << "| " << EscapeForMessage(r.student.folder) << " | " << name << " | " << ShortReading(r) << " | "
        << Fixed3(r.student.alpha) << " | " << Fixed3(r.student.beta) << " | " << Fixed3(r.alpha) << " | "
        << Fixed3(r.beta) << " | " << Fixed3(r.reachableAlpha) << " | " << Fixed3(r.reachableBeta) << " | "
        << Signed3(Difference(r.alpha, r.reachableAlpha)) << " | " << Signed3(Difference(r.beta, r.reachableBeta))
        << " | " << (series ? temperature + " | " : "")
        << (series ? energy(r.activationEnergy) + " | " + energy(r.reachableActivationEnergy) + " | " : "")
        << VerdictText(r.verdict) << " | " << reason << " |\n";
  }
  out << '\n' << SummaryLine(Summarize(results)) << '\n';
}

// Writes the same 20 columns in two forms. The plain one is for programs: commas, decimal points
// and numbers at full precision. The spreadsheet one is for reading: semicolons, decimal commas
// and three decimals.
void PrintCheckCsv(std::ostream& out, const std::vector<StudentResult>& results, CsvForm form) {
  const bool sheet = form == CsvForm::Spreadsheet;
  // Decimal commas rule out the comma as separator, and they let numbers go out without quoting.
  const char separator = sheet ? ';' : ',';
  const auto number = [&](const std::optional<double>& v, bool exponent = false) {
    if (sheet) return Spreadsheet3(v, exponent);
    return v ? ShortestNumber(*v) : std::string();
  };
  const auto field = [&](const std::string& text) { return sheet ? SpreadsheetField(text) : CsvField(text); };
  // A spreadsheet opens UTF-8 as such only with the byte-order mark.
  if (sheet) out << "\xEF\xBB\xBF";
  // These names and the fields array below are matched by position alone, and nothing checks that
  // they agree. A new column must go into both at the same index.
  const char* columns[] = {"folder",
                           "name",
                           "eps_real",
                           "eps_imag",
                           "tau",
                           "alpha",
                           "beta",
                           "reachable_alpha",
                           "reachable_beta",
                           "d_alpha",
                           "d_beta",
                           "tau_off",
                           "verdict",
                           "reason",
                           "ea_kj_per_mol",
                           "reachable_ea_kj_per_mol",
                           "ea_off",
                           "reported_alpha",
                           "reported_beta",
                           "temperature_k"};
  for (std::size_t i = 0; i < std::size(columns); ++i) out << (i ? std::string(1, separator) : "") << columns[i];
  out << '\n';
  for (const StudentResult& r : results) {
    const bool read = HasReading(r);
    // The three numbers of a reading are plain doubles that start at 0.0, so without this test a
    // student with no complete line would seem to have read zeros.
    const auto reading = [&](double v, bool exponent) { return read ? number(v, exponent) : std::string(); };
    // The plain form writes the same verdict identifiers as the JSON output, and only the
    // spreadsheet gets the text meant for people. Texts pass through field for quoting; numbers do
    // not need it.
    const std::string fields[] = {field(r.student.folder),
                                  field(r.name),
                                  reading(r.student.reading.epsReal, false),
                                  reading(r.student.reading.epsImag, false),
                                  reading(r.student.reading.tau, true),
                                  number(r.alpha),
                                  number(r.beta),
                                  number(r.reachableAlpha),
                                  number(r.reachableBeta),
                                  number(Difference(r.alpha, r.reachableAlpha)),
                                  number(Difference(r.beta, r.reachableBeta)),
                                  number(r.tauOff),
                                  sheet ? field(VerdictText(r.verdict)) : VerdictName(r.verdict),
                                  field(r.reason),
                                  number(r.activationEnergy),
                                  number(r.reachableActivationEnergy),
                                  number(r.activationEnergyOff),
                                  number(r.student.alpha),
                                  number(r.student.beta),
                                  number(r.student.temperature)};
    for (std::size_t i = 0; i < std::size(fields); ++i) out << (i ? std::string(1, separator) : "") << fields[i];
    out << '\n';
  }
}

// Every student object has the same keys, with null where a value is missing, so a consumer can
// tell "not known" from 0 without testing whether a key exists. Numbers are left unrounded.
void PrintCheckJson(std::ostream& out, const std::vector<StudentResult>& results) {
  const auto number = [](const std::optional<double>& v) { return v ? nlohmann::json(*v) : nlohmann::json(nullptr); };
  nlohmann::json list = nlohmann::json::array();
  for (const StudentResult& r : results) {
    const bool read = HasReading(r);
    // A row whose folder is not in the key gets a null name as well as in_key false, and a line of
    // 0 or less, meaning no line in the readings, becomes null too.
    list.push_back({{"folder", r.student.folder},
                    {"name", r.inKey ? nlohmann::json(r.name) : nlohmann::json(nullptr)},
                    {"in_key", r.inKey},
                    {"line", r.student.line > 0 ? nlohmann::json(r.student.line) : nlohmann::json(nullptr)},
                    {"reading", read ? nlohmann::json{{"eps_real", r.student.reading.epsReal},
                                                      {"eps_imag", r.student.reading.epsImag},
                                                      {"tau", r.student.reading.tau}}
                                     : nlohmann::json(nullptr)},
                    {"temperature_k", number(r.student.temperature)},
                    {"key_temperature_k", number(r.keyTemperature)},
                    {"reported_alpha", number(r.student.alpha)},
                    {"reported_beta", number(r.student.beta)},
                    {"alpha", number(r.alpha)},
                    {"beta", number(r.beta)},
                    {"reachable_alpha", number(r.reachableAlpha)},
                    {"reachable_beta", number(r.reachableBeta)},
                    {"d_alpha", number(Difference(r.alpha, r.reachableAlpha))},
                    {"d_beta", number(Difference(r.beta, r.reachableBeta))},
                    {"tau_off", number(r.tauOff)},
                    {"ea_kj_per_mol", number(r.activationEnergy)},
                    {"reachable_ea_kj_per_mol", number(r.reachableActivationEnergy)},
                    {"ea_off", number(r.activationEnergyOff)},
                    {"verdict", VerdictName(r.verdict)},
                    {"reason", r.reason}});
  }
  const ClassSummary summary = Summarize(results);
  // Starts as null and turns into an object with the first key assigned. The loop relies on
  // summary.counts being in the order of kVerdictNames; otherwise counts would appear under the
  // wrong verdict.
  nlohmann::json counts;
  for (std::size_t i = 0; i < kVerdictNames.size(); ++i) counts[kVerdictNames[i]] = summary.counts[i];
  counts["students"] = summary.students;
  out << nlohmann::json{{"schema_version", 1}, {"students", list}, {"summary", counts}}.dump(2) << '\n';
}

namespace {

// The tolerances stay text here so that Tolerance can parse them inside RunCheck, where a bad
// number is reported like any other command error. An empty optional means the option was not
// given, which for csvForm leaves the choice to the language setting.
struct CheckOptions {
  std::filesystem::path key, readings;
  bool json = false, csv = false;
  std::optional<std::string> csvForm;
  std::optional<std::string> toleranceAlpha, toleranceBeta, toleranceEa;
};

// An option not given keeps the fallback, and 0 is accepted.
double Tolerance(const char* option, const std::optional<std::string>& text, double fallback) {
  if (!text) return fallback;
  const double value = ParseOptionNumber(option, *text);
  // Written as a negated comparison because NaN fails every comparison: value < 0.0 would let it
  // through. Infinity passes the first test and is stopped by the second.
  if (!(value >= 0.0) || !std::isfinite(value)) throw CommandError(Tr("{} must not be negative", option));
  return value;
}

// Returns 0 once the report is written, whatever the verdicts in it, and 1 when the check could
// not be done or printed. A script that wants to know whether students passed must read the
// report, not the exit code.
int RunCheck(const CheckOptions& o) {
  try {
    // Contradictory options are refused before any file is read.
    if (o.json && o.csv) throw CommandError(Tr("give --json or --csv, not both"));
    if (o.csvForm && !o.csv) throw CommandError(Tr("--csv-form goes with --csv"));
    if (o.key == "-") throw CommandError(Tr("--key -: the class's folders lie beside its key; name the key's file"));
    // Holds the default tolerances, which are passed back in as the fallbacks.
    CheckTolerances tolerances;
    tolerances.alpha = Tolerance("--tolerance-alpha", o.toleranceAlpha, tolerances.alpha);
    tolerances.beta = Tolerance("--tolerance-beta", o.toleranceBeta, tolerances.beta);
    tolerances.activationEnergy = Tolerance("--tolerance-ea", o.toleranceEa, tolerances.activationEnergy);
    const std::vector<ClassKeyRow> key = ReadClassKey(o.key);
    const std::vector<StudentReadingRow> readings = ReadStudentReadings(o.readings);
    // The key's own folder is taken as the class folder, which is why a key from standard input is
    // refused above.
    const std::vector<StudentResult> results = CheckClass(o.key.parent_path(), key, readings, tolerances);
    // The report is built in memory first, so an exception thrown while formatting leaves standard
    // output empty instead of cut off in the middle.
    std::ostringstream text;
    if (o.json) {
      PrintCheckJson(text, results);
    } else if (o.csv) {
      // An explicit --csv-form wins over the language setting, so a script that needs a stable
      // format should pass it.
      const bool sheet = o.csvForm ? *o.csvForm == "spreadsheet" : CzechNumbersWanted();
      PrintCheckCsv(text, results, sheet ? CsvForm::Spreadsheet : CsvForm::Plain);
    } else {
      PrintCheckMarkdown(text, results);
    }
    std::cout << text.str() << std::flush;
    // Tested after the flush, because a full disk or a closed pipe may show only when the buffered
    // text is really written.
    if (!std::cout) {
      std::cerr << "kvt check: " << Tr("standard output cannot be written") << '\n';
      return 1;
    }
    // CSV and JSON are often redirected to a file or another program, so the summary for the
    // person at the terminal goes to standard error and leaves the data parseable. The Markdown
    // report already ends with it.
    if (o.json || o.csv) std::cerr << "kvt check: " << SummaryLine(Summarize(results)) << '\n';
    return 0;
  } catch (const MaterialFileError& error) {
    std::cerr << "kvt check: " << DescribeForUser(error) << '\n';
  } catch (const CommandError& error) {
    std::cerr << "kvt check: " << error.what() << '\n';
  }
  return 1;
}

}  // namespace

// The options are held by a shared pointer because parsing and the callback happen after this
// function has returned; the callback's copy keeps them alive. exitCode is captured by reference,
// so the caller's variable must outlive the parsing, and it changes only if this subcommand runs.
void AddCheckCommand(CLI::App& app, int& exitCode) {
  auto o = std::make_shared<CheckOptions>();
  CLI::App* cmd = app.add_subcommand("check", "Check a class's readings against its answer key");
  cmd->add_option("--key", o->key, "The class's answer-key.csv (its folders lie beside it)")->required();
  cmd->add_option("READINGS", o->readings,
                  "CSV: folder,eps_real,eps_imag,tau[,alpha,beta][,ea][,temperature_k]; - reads standard input")
      ->required();
  cmd->add_flag("--json", o->json, "Print a JSON list");
  cmd->add_flag("--csv", o->csv, "Print CSV (for a cs locale a spreadsheet's: semicolons, decimal commas)");
  // Since other words are rejected here, RunCheck can compare with "spreadsheet" alone and take
  // the rest as plain.
  cmd->add_option("--csv-form", o->csvForm, "With --csv: plain (commas, decimal points) or spreadsheet")
      ->check(CLI::IsMember({"plain", "spreadsheet"}));
  // The defaults quoted in these three help texts are only words; the values in force come from
  // CheckTolerances, so a change there must be repeated here.
  cmd->add_option("--tolerance-alpha", o->toleranceAlpha, "How far alpha may lie from the reachable (default 0.02)");
  cmd->add_option("--tolerance-beta", o->toleranceBeta, "How far beta may lie from the reachable (default 0.05)");
  cmd->add_option("--tolerance-ea", o->toleranceEa,
                  "How far an activation energy (column ea, kJ/mol) may lie from the key's, relative (default 0.05)");
  cmd->callback([o, &exitCode] { exitCode = RunCheck(*o); });
}

}  // namespace kvt
