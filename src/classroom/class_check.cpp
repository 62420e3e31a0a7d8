#include "classroom/class_check.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <system_error>

#include "classroom/answer_key.h"
#include "classroom/material_source.h"
#include "model/charset.h"
#include "model/command_error.h"
#include "model/fixed_point.h"
#include "model/number_text.h"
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
  if (std::filesystem::is_directory(file, error)) throw CommandError(shown + ": is a folder, not a CSV file");
  std::ifstream in(file, std::ios::binary);
  if (!in) throw CommandError(shown + ": cannot be read");
  std::string bytes;
  char buffer[65536];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > kLargestCsv) throw CommandError(shown + ": larger than 16 MB; this is no class's CSV file");
  }
  if (in.bad()) throw CommandError(shown + ": cannot be read");
  return bytes;
}

std::optional<double> Difference(const std::optional<double>& a, const std::optional<double>& b) {
  if (!a || !b) return std::nullopt;
  return *a - *b;
}

void Worse(StudentResult& result, Verdict verdict, const std::string& reason) {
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
    if (Cp852ToUtf8(material.name) != k.name) {
      throw CommandError("the key does not match the folders: " + file.string() + " holds \"" +
                         Cp852ToUtf8(material.name) + "\", the key names \"" + k.name + "\"");
    }
    const auto reached = ReachExactPoint(material.points, {0.0, k.pointEpsReal, k.pointEpsImag, k.tau}).parameters;
    const auto same = [](const std::optional<double>& a, double b) { return a && std::abs(*a - b) <= 1e-9; };
    const bool matches = reached ? same(k.reachableAlpha, reached->alpha) && same(k.reachableBeta, reached->beta)
                                 : !k.reachableAlpha && !k.reachableBeta;
    if (!matches) {
      throw CommandError("the key does not match the folders: for the key's exact point " + file.string() + " gives " +
                         (reached ? "α " + ShortestNumber(reached->alpha) + ", β " + ShortestNumber(reached->beta)
                                  : std::string("no α, β")) +
                         ", not the key's reachable α, β");
    }
    files[k.folder] = material.points;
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
    if (k.tau > 0.0) result.tauOff = student.reading.tau / k.tau - 1.0;
    if (!outcome.accepted()) {
      Worse(result, Verdict::Fail, "the evaluation refuses the reading: " + outcome.refusal);
    } else {
      result.alpha = outcome.parameters.alpha;
      result.beta = outcome.parameters.beta;
      const auto judge = [&](const char* what, const std::optional<double>& off, double tolerance, bool percent) {
        if (!off || !(std::abs(*off) > tolerance + 1e-9)) return;
        const std::string amount =
            percent ? FormatFixed(100.0 * std::abs(*off), 0) + " %" : FormatFixed(std::abs(*off), 3);
        Worse(result, std::abs(*off) > 3.0 * tolerance + 1e-9 ? Verdict::Fail : Verdict::Check,
              std::string(what) + " " + amount + " off");
      };
      if (!k.reachableAlpha || !k.reachableBeta) {
        Worse(result, Verdict::Check, "the key has no reachable α, β");
      }
      judge("α", Difference(result.alpha, k.reachableAlpha), tolerances.alpha, false);
      judge("β", Difference(result.beta, k.reachableBeta), tolerances.beta, false);
      judge("τ", result.tauOff, tolerances.tau, true);
      // The student's own alpha, beta are copied off the screen with three decimals.
      const auto own = [&](const char* what, const std::optional<double>& given, double evaluated) {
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
      if (!k.activationEnergy) {
        throw CommandError("student " + student.folder +
                           " gives an activation energy (ea), but the key has none: it is no class of "
                           "temperature series");
      }
      result.activationEnergyOff = *student.activationEnergy / *k.activationEnergy - 1.0;
      const double off = std::abs(*result.activationEnergyOff);
      if (off > tolerances.activationEnergy + 1e-9) {
        Worse(result, off > 3.0 * tolerances.activationEnergy + 1e-9 ? Verdict::Fail : Verdict::Check,
              "Ea " + FormatFixed(100.0 * off, 0) + " % off");
      }
    } else if (k.activationEnergy) {
      Worse(result, Verdict::Check, "no activation energy (ea) given");
    }
    if (result.reason.empty()) result.reason = "within the tolerances";
    results.push_back(std::move(result));
  }
  return results;
}

}  // namespace kvt
