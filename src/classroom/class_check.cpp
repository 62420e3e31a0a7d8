/*
 * Marks a class's readings against its answer key and prints the verdicts. RunCheck parses the
 * options, reads the key and the readings, hands them to CheckClass and sends the results to one
 * of three printers. CheckClass first proves that the key belongs to the folders beside it by
 * recomputing its reachable α and β, and only then judges the students. Each judgement goes
 * through Worse, which collects the reasons and keeps the gravest verdict. Input problems are
 * thrown as exceptions and end the command with exit code 1 before any result is printed.
 */
#include "classroom/class_check.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "classroom/answer_key.h"
#include "classroom/material_source.h"
#include "model/charset.h"
#include "model/command_error.h"
#include "model/fixed_point.h"
#include "model/quoted_text.h"
#include "store/file_error_text.h"

namespace kvt {

namespace {

// A class's CSV files are small; the bound keeps a device or a disk image
// named by mistake from being read without end.
constexpr std::uintmax_t kLargestCsv = 16u << 20;

std::string ReadCsvFile(const std::filesystem::path& file) {
  const std::string shown = EscapeForMessage(file.string());
  std::error_code error;
  // The error code keeps this call from throwing. A path that cannot be examined counts as no
  // folder, and the open below then reports it.
  if (std::filesystem::is_directory(file, error)) throw CommandError(shown + ": is a folder, not a CSV file");
  std::ifstream in(file, std::ios::binary);
  if (!in) throw CommandError(shown + ": cannot be read");
  std::string bytes;
  char buffer[65536];
  // The last block is usually short: read() then fails but gcount() still holds its bytes. A file
  // of 70000 bytes comes as 65536, then 4464, then 0, which ends the loop.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
    // Checked after each block, so at most one block more than the limit is ever held, even for an
    // input without an end.
    if (bytes.size() > kLargestCsv) throw CommandError(shown + ": larger than 16 MB; this is no class's CSV file");
  }
  // The loop ends in the same way at the end of the file and on a read error; only bad() tells
  // them apart, so that half a file is not taken for a whole one.
  if (in.bad()) throw CommandError(shown + ": cannot be read");
  return bytes;
}

std::string Fixed3(const std::optional<double>& value) { return value ? FormatFixed(*value, 3) : std::string(); }

std::string Signed3(const std::optional<double>& value) {
  if (!value) return {};
  const std::string text = FormatFixed(*value, 3);
  // The sign is chosen from the rounded text, not the number: 0.0124 gives "+0.012", but 0.0004
  // gives "0.000" without a plus.
  return text[0] == '-' || text == "0.000" ? text : "+" + text;
}

std::optional<double> Difference(const std::optional<double>& a, const std::optional<double>& b) {
  // A missing side gives a missing difference, which the judging skips and the printers show as
  // empty or null.
  if (!a || !b) return std::nullopt;
  return *a - *b;
}

std::string ShortReading(const Reading& r) {
  return FormatFixed(r.epsReal, 3) + " / " + FormatFixed(r.epsImag, 3) + " / " + ShortestNumber(r.tau);
}

void Worse(StudentResult& result, Verdict verdict, const std::string& reason) {
  // Relies on the enumerators of Verdict running from mildest to gravest. The verdict is only ever
  // raised, so checks may come in any order, while the reason is added even when the verdict
  // stays.
  if (verdict > result.verdict) result.verdict = verdict;
  result.reason += (result.reason.empty() ? "" : "; ") + reason;
}

}  // namespace

std::vector<ClassKeyRow> ReadClassKey(const std::filesystem::path& file) {
  return ParseClassKey(ReadCsvFile(file), EscapeForMessage(file.string()));
}

std::vector<StudentReadingRow> ReadStudentReadings(const std::filesystem::path& file,
                                                   const std::vector<ClassKeyRow>& key) {
  return ParseStudentReadings(ReadCsvFile(file), EscapeForMessage(file.string()), key);
}

std::vector<StudentResult> CheckClass(const std::filesystem::path& keyFolder, const std::vector<ClassKeyRow>& key,
                                      const std::vector<StudentReadingRow>& readings,
                                      const CheckTolerances& tolerances) {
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
    // before the comparison.
    if (Cp852ToUtf8(material.name) != k.name) {
      throw CommandError("the key does not match the folders: " + file.string() + " holds \"" +
                         Cp852ToUtf8(material.name) + "\", the key names \"" + k.name + "\"");
    }
    // Repeats the computation that filled the key. The frequency is passed as 0 because
    // ReachExactPoint does not use it.
    const auto reached = ReachExactPoint(material.points, {0.0, k.pointEpsReal, k.pointEpsImag, k.tau}).parameters;
    // The key's numbers are written so that they read back exactly, so 1e-9 only has to cover
    // differences in the arithmetic. A value missing from the key never matches a computed one.
    const auto same = [](const std::optional<double>& a, double b) { return a && std::abs(*a - b) <= 1e-9; };
    // When the evaluation refuses the point, the key matches only if both of its fields are empty.
    const bool matches = reached ? same(k.reachableAlpha, reached->alpha) && same(k.reachableBeta, reached->beta)
                                 : !k.reachableAlpha && !k.reachableBeta;
    if (!matches) {
      throw CommandError("the key does not match the folders: for the key's exact point " + file.string() + " gives " +
                         (reached ? "α " + ShortestNumber(reached->alpha) + ", β " + ShortestNumber(reached->beta)
                                  : std::string("no α, β")) +
                         ", not the key's reachable α, β");
    }
    files[k.folder] = material.points;
    // Points into the caller's key vector, which must stay unchanged until the judging below is
    // done.
    byFolder[k.folder] = &k;
  }

  std::vector<StudentResult> results;
  for (const StudentReadingRow& student : readings) {
    // at() throws for a folder that the key does not have, so the readings must have been checked
    // against this same key.
    const ClassKeyRow& k = *byFolder.at(student.folder);
    StudentResult result;
    result.student = student;
    result.name = k.name;
    result.reachableAlpha = k.reachableAlpha;
    result.reachableBeta = k.reachableBeta;
    const ReadingOutcome outcome = EvaluateReading(files.at(student.folder), student.reading);
    // Relative deviation: 1.1e-6 read against 1e-6 gives 0.1. Without a positive τ in the key it
    // stays empty and τ is not judged.
    if (k.tau > 0.0) result.tauOff = student.reading.tau / k.tau - 1.0;
    if (!outcome.accepted()) {
      // Alpha and beta stay empty here, so the tables show no values or differences for this
      // student. The activation energy further down is still judged.
      Worse(result, Verdict::Fail, "the evaluation refuses the reading: " + outcome.refusal);
    } else {
      result.alpha = outcome.parameters.alpha;
      result.beta = outcome.parameters.beta;
      const auto judge = [&](const char* what, const std::optional<double>& off, double tolerance, bool percent) {
        // The small extra term lets a deviation that equals the tolerance pass in spite of binary
        // rounding.
        if (!off || !(std::abs(*off) > tolerance + 1e-9)) return;
        const std::string amount =
            percent ? FormatFixed(100.0 * std::abs(*off), 0) + " %" : FormatFixed(std::abs(*off), 3);
        // Up to three times the tolerance is a case to look at, beyond that a failure. With a
        // tolerance of 0.02, 0.01 off passes, 0.03 off gives Check and 0.07 off gives Fail.
        Worse(result, std::abs(*off) > 3.0 * tolerance + 1e-9 ? Verdict::Fail : Verdict::Check,
              std::string(what) + " " + amount + " off");
      };
      // Needed as its own step: without the key's values the differences are empty and the judge
      // calls below would pass in silence.
      if (!k.reachableAlpha || !k.reachableBeta) {
        Worse(result, Verdict::Check, "the key has no reachable α, β");
      }
      judge("α", Difference(result.alpha, k.reachableAlpha), tolerances.alpha, false);
      judge("β", Difference(result.beta, k.reachableBeta), tolerances.beta, false);
      judge("τ", result.tauOff, tolerances.tau, true);
      // The student's own alpha, beta are copied off the screen with three decimals.
      const auto own = [&](const char* what, const std::optional<double>& given, double evaluated) {
        // Rounding to three decimals explains up to 0.0005; the limit leaves one more unit in the
        // last place. For an evaluated 0.2134, a reported 0.213 is accepted, while 0.215 is 0.0016
        // away and is noted.
        if (given && std::abs(*given - evaluated) > 0.0015) {
          Worse(result, Verdict::Check,
                std::string("their ") + what + " " + FormatFixed(*given, 3) + " is not the evaluation's " +
                    FormatFixed(evaluated, 3) + " for their reading");
        }
      };
      own("α", student.alpha, *result.alpha);
      own("β", student.beta, *result.beta);
      // The model has 0 <= α < 1 and 0 < β <= 1; a reading that gives values
      // outside (as shown, three decimals) was taken off the wrong point.
      const double shownAlpha = TypedWithThreeDecimals(*result.alpha);
      const double shownBeta = TypedWithThreeDecimals(*result.beta);
      // Testing the rounded value keeps the verdict in step with the display: 0.9996 shows as
      // 1.000 and is reported, while -0.0004 rounds to zero and is not.
      if (shownAlpha < 0.0 || shownAlpha >= 1.0) {
        Worse(result, Verdict::Check, "α " + FormatFixed(*result.alpha, 3) + " lies outside the model's 0 ≤ α < 1");
      }
      if (shownBeta <= 0.0 || shownBeta > 1.0) {
        Worse(result, Verdict::Check, "β " + FormatFixed(*result.beta, 3) + " lies outside the model's 0 < β ≤ 1");
      }
    }
    result.activationEnergy = student.activationEnergy;
    result.reachableActivationEnergy = k.activationEnergy;
    if (student.activationEnergy) {
      // This stops the whole check, not just this student: a column that the key cannot answer
      // suggests that the wrong key or readings file was given.
      if (!k.activationEnergy) {
        throw CommandError("student " + student.folder +
                           " gives an activation energy (ea), but the key has none: it is no class of "
                           "temperature series");
      }
      result.activationEnergyOff = *student.activationEnergy / *k.activationEnergy - 1.0;
      const double off = std::abs(*result.activationEnergyOff);
      // The slack matters here: 42 against 40 gives 42 / 40 - 1, which in binary comes out a trace
      // above 0.05 and must still pass a tolerance of 0.05. A reading of 47 is 0.175 off, more
      // than three times that, and fails.
      if (off > tolerances.activationEnergy + 1e-9) {
        Worse(result, off > 3.0 * tolerances.activationEnergy + 1e-9 ? Verdict::Fail : Verdict::Check,
              "Ea " + FormatFixed(100.0 * off, 0) + " % off");
      }
    } else if (k.activationEnergy) {
      Worse(result, Verdict::Check, "no activation energy (ea) given");
    }
    // An empty reason means that Worse was not called, so the verdict is still the initial one.
    if (result.reason.empty()) result.reason = "within the tolerances";
    results.push_back(std::move(result));
  }
  return results;
}

void PrintCheckMarkdown(std::ostream& out, const std::vector<StudentResult>& results) {
  // A class of temperature series shows the activation energies too.
  bool series = false;
  // One student with a key energy is enough. The choice is made for the whole table so that
  // header, separator and rows have the same number of columns.
  for (const StudentResult& r : results) series = series || r.reachableActivationEnergy.has_value();
  const auto energy = [](const std::optional<double>& v) { return v ? FormatFixed(*v, 2) : std::string("–"); };
  out << "| student | name | ε' / ε'' / τ read | α | β | reachable α | reachable β | Δα | Δβ | "
      << (series ? "Ea [kJ/mol] | reachable Ea | " : "") << "verdict | reason |\n";
  out << "|---|---|---|---|---|---|---|---|---|" << (series ? "---|---|" : "") << "---|---|\n";
  for (const StudentResult& r : results) {
    std::string name = r.name;
    // A bare bar in a name would start a new table cell. The step of 2 passes over the backslash
    // and the bar just written; a smaller one would find the same bar again and never end.
    for (std::size_t i = 0; (i = name.find('|', i)) != std::string::npos; i += 2) name.replace(i, 1, "\\|");
    out << "| " << r.student.folder << " | " << name << " | " << ShortReading(r.student.reading) << " | "
        << Fixed3(r.alpha) << " | " << Fixed3(r.beta) << " | " << Fixed3(r.reachableAlpha) << " | "
        << Fixed3(r.reachableBeta) << " | " << Signed3(Difference(r.alpha, r.reachableAlpha)) << " | "
        << Signed3(Difference(r.beta, r.reachableBeta)) << " | "
        << (series ? energy(r.activationEnergy) + " | " + energy(r.reachableActivationEnergy) + " | " : "")
        << VerdictName(r.verdict) << " | " << r.reason << " |\n";
  }
}

void PrintCheckCsv(std::ostream& out, const std::vector<StudentResult>& results) {
  // Numbers go out at full precision here, unlike the three decimals of the Markdown table. The
  // energy columns are present for every class and empty where there is no energy, so the layout
  // does not depend on the data.
  const auto number = [](const std::optional<double>& v) { return v ? ShortestNumber(*v) : std::string(); };
  out << "folder,name,eps_real,eps_imag,tau,alpha,beta,reachable_alpha,reachable_beta,d_alpha,d_beta,tau_off,"
         "verdict,reason,ea_kj_per_mol,reachable_ea_kj_per_mol,ea_off\n";
  for (const StudentResult& r : results) {
    out << CsvField(r.student.folder) << ',' << CsvField(r.name) << ',' << ShortestNumber(r.student.reading.epsReal)
        << ',' << ShortestNumber(r.student.reading.epsImag) << ',' << ShortestNumber(r.student.reading.tau) << ','
        << number(r.alpha) << ',' << number(r.beta) << ',' << number(r.reachableAlpha) << ',' << number(r.reachableBeta)
        << ',' << number(Difference(r.alpha, r.reachableAlpha)) << ',' << number(Difference(r.beta, r.reachableBeta))
        << ',' << number(r.tauOff) << ',' << VerdictName(r.verdict) << ',' << CsvField(r.reason) << ','
        << number(r.activationEnergy) << ',' << number(r.reachableActivationEnergy) << ','
        << number(r.activationEnergyOff) << '\n';
  }
}

void PrintCheckJson(std::ostream& out, const std::vector<StudentResult>& results) {
  const auto number = [](const std::optional<double>& v) { return v ? nlohmann::json(*v) : nlohmann::json(nullptr); };
  nlohmann::json list = nlohmann::json::array();
  for (const StudentResult& r : results) {
    // The "reported" values are those the student wrote down; plain "alpha" and "beta" are what
    // the evaluation makes of the student's reading. Missing numbers become null, so each entry
    // has the same keys.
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
                    {"ea_kj_per_mol", number(r.activationEnergy)},
                    {"reachable_ea_kj_per_mol", number(r.reachableActivationEnergy)},
                    {"ea_off", number(r.activationEnergyOff)},
                    {"verdict", VerdictName(r.verdict)},
                    {"reason", r.reason}});
  }
  out << list.dump(2) << '\n';
}

namespace {

struct CheckOptions {
  std::filesystem::path key, readings;
  bool json = false, csv = false;
  // Kept as text so that an option not given differs from a given 0, and so that a malformed
  // number is reported by RunCheck like its other errors.
  std::optional<std::string> toleranceAlpha, toleranceBeta, toleranceEa;
};

double Tolerance(const char* option, const std::optional<std::string>& text, double fallback) {
  if (!text) return fallback;
  const double value = ParseOptionNumber(option, *text);
  // Written as a negated comparison so that NaN is refused too. Zero is allowed and then accepts
  // only deviations within the rounding slack.
  if (!(value >= 0.0) || !std::isfinite(value)) throw CommandError(std::string(option) + " must not be negative");
  return value;
}

int RunCheck(const CheckOptions& o) {
  try {
    if (o.json && o.csv) throw CommandError("give --json or --csv, not both");
    CheckTolerances tolerances;
    // The defaults in CheckTolerances serve as fallbacks. The tolerance for τ has no option and
    // keeps its default.
    tolerances.alpha = Tolerance("--tolerance-alpha", o.toleranceAlpha, tolerances.alpha);
    tolerances.beta = Tolerance("--tolerance-beta", o.toleranceBeta, tolerances.beta);
    tolerances.activationEnergy = Tolerance("--tolerance-ea", o.toleranceEa, tolerances.activationEnergy);
    const std::vector<ClassKeyRow> key = ReadClassKey(o.key);
    const std::vector<StudentReadingRow> readings = ReadStudentReadings(o.readings, key);
    // The students' folders are looked up beside the key file. For a key named without a folder
    // the parent path is empty, and they are taken from the current folder.
    const std::vector<StudentResult> results = CheckClass(o.key.parent_path(), key, readings, tolerances);
    // The output is built in memory first, so an exception while formatting leaves no partial
    // table on standard output.
    std::ostringstream text;
    if (o.json) {
      PrintCheckJson(text, results);
    } else if (o.csv) {
      PrintCheckCsv(text, results);
    } else {
      PrintCheckMarkdown(text, results);
    }
    std::cout << text.str() << std::flush;
    // The flush above forces the write, so that a full disk or a closed pipe shows here and does
    // not end in a success code.
    if (!std::cout) {
      std::cerr << "kvt check: standard output cannot be written\n";
      return 1;
    }
    // Success means that the check ran; students with a Fail verdict do not change the exit code.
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
  // The callback runs during parsing, after this function has returned. Its copy of the shared
  // pointer keeps the options alive until then, but exitCode is held by reference and must outlive
  // the parsing.
  auto o = std::make_shared<CheckOptions>();
  CLI::App* cmd = app.add_subcommand("check", "Check a class's readings against its answer key");
  cmd->add_option("--key", o->key, "The class's answer-key.csv (its folders lie beside it)")->required();
  cmd->add_option("READINGS", o->readings, "CSV: folder,eps_real,eps_imag,tau[,alpha,beta][,ea]")->required();
  cmd->add_flag("--json", o->json, "Print a JSON list");
  cmd->add_flag("--csv", o->csv, "Print CSV");
  cmd->add_option("--tolerance-alpha", o->toleranceAlpha, "How far alpha may lie from the reachable (default 0.02)");
  cmd->add_option("--tolerance-beta", o->toleranceBeta, "How far beta may lie from the reachable (default 0.05)");
  cmd->add_option("--tolerance-ea", o->toleranceEa,
                  "How far an activation energy (column ea, kJ/mol) may lie from the key's, relative (default 0.05)");
  cmd->callback([o, &exitCode] { exitCode = RunCheck(*o); });
}

}  // namespace kvt
