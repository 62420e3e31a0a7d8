// kvt check: the readings of a class against its answer key, each run
// through the program's own evaluation on the student's file.
#pragma once

#include <CLI/CLI.hpp>

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "cli/reading_evaluation.h"

namespace kvt {

struct ClassKeyRow {
  std::string folder, name;  // name in UTF-8
  double tau = 0.0;          // the true tau (point_tau)
  double pointEpsReal = 0.0, pointEpsImag = 0.0;
  std::optional<double> reachableAlpha, reachableBeta;
};

struct StudentReadingRow {
  int line = 0;
  std::string folder;
  Reading reading;
  std::optional<double> alpha, beta;  // what the student computed, when given
};

struct CheckTolerances {
  double alpha = 0.02;
  double beta = 0.05;
  double tau = 0.10;  // relative
};

enum class Verdict { Pass, Check, Fail };

struct StudentResult {
  StudentReadingRow student;
  std::string name;
  std::optional<double> alpha, beta;  // the evaluation's, for the student's reading
  std::optional<double> reachableAlpha, reachableBeta;
  std::optional<double> tauOff;       // relative
  Verdict verdict = Verdict::Pass;
  std::string reason;                 // empty for a clean pass
};

// Comma-separated fields of one line; fields in double quotes may hold commas
// and doubled quotes.
std::vector<std::string> SplitCsvLine(const std::string& line, char separator = ',');

// Reads DIR/answer-key.csv (header as kvt generate --class writes it).
// Throws CommandError naming the file and line.
std::vector<ClassKeyRow> ReadClassKey(const std::filesystem::path& file);

// Reads the readings: header folder,eps_real,eps_imag,tau[,alpha,beta] in any
// order, commas or semicolons; a folder written as 1 means 01. Throws
// CommandError for a missing column, a non-number, a student not in the key or
// named twice.
std::vector<StudentReadingRow> ReadStudentReadings(const std::filesystem::path& file,
                                                   const std::vector<ClassKeyRow>& key);

// Each student's reading evaluated on DIR/NN/KVT.DAT (material 1), beside the
// key's reachable alpha and beta. Verdicts: fail when the evaluation refuses
// the reading, or alpha, beta or tau lie more than three tolerances off;
// check when anything lies more than one tolerance off or the alpha, beta the
// student gave are not what the evaluation gives for their reading; pass
// otherwise. Throws CommandError when the folders do not match the key: a
// file missing, another name, or the key's exact point giving another alpha,
// beta than the key says.
std::vector<StudentResult> CheckClass(const std::filesystem::path& keyFolder, const std::vector<ClassKeyRow>& key,
                                      const std::vector<StudentReadingRow>& readings, const CheckTolerances& tolerances);

const char* VerdictName(Verdict verdict);

void PrintCheckMarkdown(std::ostream& out, const std::vector<StudentResult>& results);
void PrintCheckCsv(std::ostream& out, const std::vector<StudentResult>& results);
void PrintCheckJson(std::ostream& out, const std::vector<StudentResult>& results);

void AddCheckCommand(CLI::App& app, int& exitCode);

}  // namespace kvt
