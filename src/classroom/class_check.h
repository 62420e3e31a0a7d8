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

enum class Verdict { Pass, Check, Fail };
inline constexpr std::array<const char*, 3> kVerdictNames = {"pass", "check", "fail"};
constexpr const char* VerdictName(Verdict verdict) { return kVerdictNames[static_cast<std::size_t>(verdict)]; }

struct StudentResult {
  StudentReadingRow student;
  std::string name;
  std::optional<double> alpha, beta;  // the evaluation's, for the student's reading
  std::optional<double> reachableAlpha, reachableBeta;
  std::optional<double> tauOff;                                       // relative
  std::optional<double> activationEnergy, reachableActivationEnergy;  // kJ/mol, of a series class
  std::optional<double> activationEnergyOff;                          // relative
  Verdict verdict = Verdict::Pass;
  std::string reason;  // empty for a clean pass
};

// Reads DIR/answer-key.csv (see ParseClassKey), the file named in messages as
// given. Throws CommandError for a file that cannot be read, a folder and a
// file of more than 16 MB as well.
std::vector<ClassKeyRow> ReadClassKey(const std::filesystem::path& file);

// Reads the students' readings (see ParseStudentReadings).
std::vector<StudentReadingRow> ReadStudentReadings(const std::filesystem::path& file,
                                                   const std::vector<ClassKeyRow>& key);

// Each student's reading evaluated on DIR/NN/KVT.DAT (material 1), beside the
// key's reachable alpha and beta, and the activation energy a student of a
// series class read (its "ea") beside the key's (no Ea given: check).
// Verdicts: fail when the evaluation refuses the reading, or alpha, beta, tau
// or Ea lie more than three tolerances off;
// check when anything lies more than one tolerance off or the alpha, beta the
// student gave are not what the evaluation gives for their reading; pass
// otherwise. Throws CommandError when the folders do not match the key: a
// file missing, another name, or the key's exact point giving another alpha,
// beta than the key says.
std::vector<StudentResult> CheckClass(const std::filesystem::path& keyFolder, const std::vector<ClassKeyRow>& key,
                                      const std::vector<StudentReadingRow>& readings,
                                      const CheckTolerances& tolerances);

}  // namespace kvt
