// Checking a class: the readings of a class against its answer key, each run
// through the program's own evaluation on the student's file.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "classroom/class_csv.h"
#include "classroom/reading_evaluation.h"

namespace kvt {

struct CheckTolerances {
  double alpha = 0.02;
  double beta = 0.05;
  double tau = 0.10;               // relative
  double activationEnergy = 0.05;  // relative
};

// From the best to the worst: a student's row takes the worst that applies.
enum class Verdict { Pass, Check, Fail, Incomplete, Missing };
// The codes of JSON and plain CSV; VerdictText gives the word in the user's language.
inline constexpr std::array<const char*, 5> kVerdictNames = {"pass", "check", "fail", "incomplete", "missing"};
constexpr const char* VerdictName(Verdict verdict) { return kVerdictNames[static_cast<std::size_t>(verdict)]; }
const char* VerdictText(Verdict verdict);

struct StudentResult {
  StudentReadingRow student;  // the student's own alpha, beta too; line 0 when missing
  std::string name;           // empty for a folder that is not in the key
  bool inKey = true;
  std::optional<double> alpha, beta;  // the evaluation's, for the student's reading
  std::optional<double> reachableAlpha, reachableBeta;
  std::optional<double> tauOff;                                       // relative
  std::optional<double> activationEnergy, reachableActivationEnergy;  // kJ/mol, of a series class
  std::optional<double> activationEnergyOff;                          // relative
  std::optional<double> keyTemperature;                               // K, of a series class
  Verdict verdict = Verdict::Pass;
  std::string reason;  // "within the tolerances" for a clean pass
};

// How many rows got each verdict, and how many students the key has.
struct ClassSummary {
  std::array<int, 5> counts{};
  int students = 0;
  int count(Verdict v) const { return counts[static_cast<std::size_t>(v)]; }
};
ClassSummary Summarize(const std::vector<StudentResult>& results);

// "passed 20, to check 2, failed 1, incomplete 1, missing 1 (25 students)", in the user's language.
std::string SummaryLine(const ClassSummary& summary);

// Reads DIR/answer-key.csv (see ParseClassKey), the file named in messages as
// given. Throws CommandError for a file that cannot be read, a folder and a
// file of more than 16 MB as well.
std::vector<ClassKeyRow> ReadClassKey(const std::filesystem::path& file);

// Reads the students' readings (see ParseStudentReadings).
std::vector<StudentReadingRow> ReadStudentReadings(const std::filesystem::path& file);

// One row for every student of the key, in the key's order, then one for each
// line naming a folder the key does not have (verdict check). Each student's
// reading is evaluated on DIR/NN/KVT.DAT (material 1; in a series class the
// material at the key's temperature_k, or at the reading's), beside the
// key's reachable alpha and beta, and the activation energy a student of a
// series class read (its "ea") beside the key's (no Ea given: check).
// Verdicts: missing without a line; incomplete for a blank or unreadable
// cell, or a series reading without its temperature; fail when the
// evaluation refuses the reading, or alpha, beta, tau or Ea lie more than
// three tolerances off; check when anything lies more than one tolerance off,
// the alpha, beta the student gave are not what the evaluation gives for
// their reading, the student has more than one line (the first is checked),
// the reading is of another temperature than the key's, or the student's
// folder does not match the key (a file missing, another name, the key's
// exact point giving another alpha, beta); pass otherwise. Throws
// CommandError only when no folder matches the key: another class's key.
std::vector<StudentResult> CheckClass(const std::filesystem::path& keyFolder, const std::vector<ClassKeyRow>& key,
                                      const std::vector<StudentReadingRow>& readings,
                                      const CheckTolerances& tolerances);

}  // namespace kvt
