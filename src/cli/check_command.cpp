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
#include "store/file_error_text.h"
#include "store/material_file_error.h"

namespace kvt {

namespace {

std::string Fixed3(const std::optional<double>& value) { return value ? FormatFixed(*value, 3) : std::string(); }

std::string Signed3(const std::optional<double>& value) {
  if (!value) return {};
  const std::string text = FormatFixed(*value, 3);
  return text[0] == '-' || text == "0.000" ? text : "+" + text;
}

std::optional<double> Difference(const std::optional<double>& a, const std::optional<double>& b) {
  if (!a || !b) return std::nullopt;
  return *a - *b;
}

std::string ShortReading(const Reading& r) {
  return FormatFixed(r.epsReal, 3) + " / " + FormatFixed(r.epsImag, 3) + " / " + ShortestNumber(r.tau);
}

}  // namespace

void PrintCheckMarkdown(std::ostream& out, const std::vector<StudentResult>& results) {
  // A class of temperature series shows the activation energies too.
  bool series = false;
  for (const StudentResult& r : results) series = series || r.reachableActivationEnergy.has_value();
  const auto energy = [](const std::optional<double>& v) { return v ? FormatFixed(*v, 2) : std::string("–"); };
  out << "| student | name | ε' / ε'' / τ read | α | β | reachable α | reachable β | Δα | Δβ | "
      << (series ? "Ea [kJ/mol] | reachable Ea | " : "") << "verdict | reason |\n";
  out << "|---|---|---|---|---|---|---|---|---|" << (series ? "---|---|" : "") << "---|---|\n";
  for (const StudentResult& r : results) {
    std::string name = r.name;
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
  std::optional<std::string> toleranceAlpha, toleranceBeta, toleranceEa;
};

double Tolerance(const char* option, const std::optional<std::string>& text, double fallback) {
  if (!text) return fallback;
  const double value = ParseOptionNumber(option, *text);
  if (!(value >= 0.0) || !std::isfinite(value)) throw CommandError(std::string(option) + " must not be negative");
  return value;
}

int RunCheck(const CheckOptions& o) {
  try {
    if (o.json && o.csv) throw CommandError("give --json or --csv, not both");
    CheckTolerances tolerances;
    tolerances.alpha = Tolerance("--tolerance-alpha", o.toleranceAlpha, tolerances.alpha);
    tolerances.beta = Tolerance("--tolerance-beta", o.toleranceBeta, tolerances.beta);
    tolerances.activationEnergy = Tolerance("--tolerance-ea", o.toleranceEa, tolerances.activationEnergy);
    const std::vector<ClassKeyRow> key = ReadClassKey(o.key);
    const std::vector<StudentReadingRow> readings = ReadStudentReadings(o.readings, key);
    const std::vector<StudentResult> results = CheckClass(o.key.parent_path(), key, readings, tolerances);
    std::ostringstream text;
    if (o.json) {
      PrintCheckJson(text, results);
    } else if (o.csv) {
      PrintCheckCsv(text, results);
    } else {
      PrintCheckMarkdown(text, results);
    }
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
