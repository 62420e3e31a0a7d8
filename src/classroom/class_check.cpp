/*
 * Judges each student's reading by running it through the evaluation on that student's own
 * material file and comparing the outcome with the class key. CheckClass first loads the folder of
 * every key row, groups the readings by folder, then builds one result per key row and appends the
 * lines whose folder the key lacks. Findings flow through Worse, which can only raise a verdict
 * and collects the reasons in the order they are found. Troubles with one student's folder or
 * reading end up in that student's result; only a key that matches no folder stops the whole
 * check.
 */
#include "classroom/class_check.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <system_error>

#include "classroom/answer_key.h"
#include "classroom/material_source.h"
#include "classroom/temperature_series.h"
#include "model/charset.h"
#include "model/command_error.h"
#include "model/fixed_point.h"
#include "model/number_text.h"
#include "model/quoted_text.h"
#include "model/translation.h"
#include "store/file_error_text.h"
#include "store/material_file_error.h"

namespace kvt {

namespace {

// A class's CSV files are small; the bound keeps a device or a disk image
// named by mistake from being read without end.
constexpr std::uintmax_t kLargestCsv = 16u << 20;

// "-" is standard input (a file called "-" is "./-").
std::string ReadCsvFile(const std::filesystem::path& file) {
  const std::string shown = EscapeForMessage(file.string());
  std::error_code error;
  std::ifstream opened;
  if (file != "-") {
    if (std::filesystem::is_directory(file, error)) throw CommandError(Tr("{}: is a folder, not a CSV file", shown));
    opened.open(file, std::ios::binary);
    if (!opened) throw CommandError(Tr("{}: cannot be read", shown));
  }
  std::istream& in = file == "-" ? std::cin : opened;
  std::string bytes;
  char buffer[65536];
  // The last block is usually shorter than the buffer, so read() fails on it although bytes
  // arrived; gcount() > 0 keeps that block. The following read on the failed stream yields no
  // bytes and ends the loop. The size is tested after each block, so an endless input is given up
  // at most 64 KB past the bound.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > kLargestCsv) throw CommandError(Tr("{}: larger than 16 MB; this is no class's CSV file", shown));
  }
  // The loop ends in the same way at the end of the input and on a read error; bad() tells the
  // error apart, so that half a file is not parsed as a whole one.
  if (in.bad()) throw CommandError(Tr("{}: cannot be read", shown));
  return bytes;
}

std::optional<double> Difference(const std::optional<double>& a, const std::optional<double>& b) {
  if (!a || !b) return std::nullopt;
  return *a - *b;
}

// Relies on Verdict being declared from best to worst. The reason is added even when the verdict
// stays as it is: a Check after a Fail leaves Fail, with both reasons joined by "; ".
void Worse(StudentResult& result, Verdict verdict, const std::string& reason) {
  if (verdict > result.verdict) result.verdict = verdict;
  result.reason += (result.reason.empty() ? "" : "; ") + reason;
}

// Indexed by the value of Verdict, so the order must follow the enum. The words are only marked
// here and translated in VerdictText when they are asked for.
constexpr std::array<const char*, 5> kVerdictWords = {TrMark("pass"), TrMark("check"), TrMark("fail"),
                                                      TrMark("incomplete"), TrMark("missing")};

// A student's folder as the key describes it: the rows of the key's
// material, or why the folder does not match.
struct StudentFolder {
  std::filesystem::path file;
  MaterialPoints points;
  // Empty means that the folder matches; only then are the points filled in.
  std::string mismatch;
};

// The material of a series key at another temperature: the key's name with
// that temperature in place of its own.
std::string MaterialAt(const ClassKeyRow& k, double kelvin) {
  // The name with an empty sample is just the temperature part, which is cut off the end of the
  // key's name. A name that does not end with it is kept whole. The row must have a temperature,
  // as it is dereferenced unchecked.
  const std::string own = SeriesMaterialName("", *k.temperature);
  std::string sample = k.name;
  if (sample.ends_with(own)) sample.resize(sample.size() - own.size());
  return SeriesMaterialName(sample, kelvin);
}

// Collects every mismatch as text instead of throwing, so that one missing or damaged file does
// not end the check of the class. The name is compared first, then the numbers: the key's exact
// point is evaluated again on the student's rows and must give the key's reachable values.
StudentFolder LoadStudentFolder(const std::filesystem::path& keyFolder, const ClassKeyRow& k) {
  StudentFolder folder;
  folder.file = keyFolder / k.folder / "KVT.DAT";
  const std::string shown = EscapeForMessage(folder.file.string());
  LoadedMaterial material;
  try {
    // A series file holds one material per temperature, so the key's full name selects it;
    // otherwise the first material is taken and its name is compared below.
    material = LoadMaterialFor(folder.file, k.temperature ? k.name : std::string("1"));
  } catch (const CommandError& error) {
    folder.mismatch = error.what();
    return folder;
  } catch (const MaterialFileError& error) {
    folder.mismatch = DescribeForUser(error);
    return folder;
  }
  if (Cp852ToUtf8(material.name) != k.name) {
    folder.mismatch = Tr("{} holds \"{}\", the key names \"{}\"", shown, Cp852ToUtf8(material.name), k.name);
    return folder;
  }
  const auto reached = ReachExactPoint(material.points, {0.0, k.pointEpsReal, k.pointEpsImag, k.tau}).parameters;
  // The tolerance only absorbs the rounding of number to text and back, so the key must carry its
  // α and β in full: 0.300 in place of 0.30004 counts as a mismatch.
  const auto same = [](const std::optional<double>& a, double b) { return a && std::abs(*a - b) <= 1e-9; };
  // Where the evaluation refuses the exact point, the key matches only if both of its reachable
  // cells are blank.
  const bool matches = reached ? same(k.reachableAlpha, reached->alpha) && same(k.reachableBeta, reached->beta)
                               : !k.reachableAlpha && !k.reachableBeta;
  if (!matches) {
    folder.mismatch = reached ? Tr("for the key's exact point {} gives α {}, β {}, not the key's reachable α, β", shown,
                                   ShortestNumber(reached->alpha), ShortestNumber(reached->beta))
                              : Tr("for the key's exact point {} gives no α, β, not the key's reachable α, β", shown);
    return folder;
  }
  folder.points = material.points;
  return folder;
}

// The judgement of one reading of a student whose folder matches the key.
void Judge(StudentResult& result, const ClassKeyRow& k, const MaterialPoints& points, bool keyTemperature,
           const CheckTolerances& tolerances) {
  const StudentReadingRow& student = result.student;
  const ReadingOutcome outcome = EvaluateReading(points, student.reading);
  // Set before the refusal is looked at, so a refused reading still shows how far its τ is off. A
  // τ of 1.1e-4 against 1e-4 gives 0.10. At another temperature the key's τ is no measure, and a
  // key τ of zero cannot be divided by.
  if (k.tau > 0.0 && keyTemperature) result.tauOff = student.reading.tau / k.tau - 1.0;
  if (!outcome.accepted()) {
    Worse(result, Verdict::Fail, Tr("the evaluation refuses the reading: {}", outcome.refusal));
    return;
  }
  result.alpha = outcome.parameters.alpha;
  result.beta = outcome.parameters.beta;
  const auto judge = [&](const char* what, const std::optional<double>& off, double tolerance, bool percent) {
    // With the default tolerance of 0.02 for α, 0.02 off still passes, 0.05 is a Check and 0.07,
    // beyond 0.06, a Fail. The 1e-9 keeps a value exactly on the limit from tipping over by
    // floating-point rounding. A missing difference is passed over.
    if (!off || !(std::abs(*off) > tolerance + 1e-9)) return;
    const std::string amount = percent ? FormatFixed(100.0 * std::abs(*off), 0) + " %" : FormatFixed(std::abs(*off), 3);
    Worse(result, std::abs(*off) > 3.0 * tolerance + 1e-9 ? Verdict::Fail : Verdict::Check,
          Tr("{} {} off", what, amount));
  };
  // Without the key's temperature only the comparisons with the key fall away; the student's own α
  // and β and the model's limits are still checked below.
  if (keyTemperature) {
    if (!k.reachableAlpha || !k.reachableBeta) Worse(result, Verdict::Check, Tr("the key has no reachable α, β"));
    judge("α", Difference(result.alpha, k.reachableAlpha), tolerances.alpha, false);
    judge("β", Difference(result.beta, k.reachableBeta), tolerances.beta, false);
    judge("τ", result.tauOff, tolerances.tau, true);
  }
  // The student's own alpha, beta are copied off the screen with three decimals.
  const auto own = [&](const char* what, const std::optional<double>& given, double evaluated) {
    // Rounding to three decimals accounts for 0.0005; the rest allows about one unit in the last
    // place. For an evaluated 0.2004 a given 0.201 is accepted, and 0.202, which is 0.0016 away,
    // is not.
    if (given && std::abs(*given - evaluated) > 0.0015) {
      Worse(result, Verdict::Check,
            Tr("their {} {} is not the evaluation's {} for their reading", what, FormatFixed(*given, 3),
               FormatFixed(evaluated, 3)));
    }
  };
  own("α", student.alpha, *result.alpha);
  own("β", student.beta, *result.beta);
  // The model has 0 <= α < 1 and 0 < β <= 1; a reading that gives values
  // outside (as shown, three decimals) was taken off the wrong point.
  const double shownAlpha = TypedWithThreeDecimals(*result.alpha);
  const double shownBeta = TypedWithThreeDecimals(*result.beta);
  if (shownAlpha < 0.0 || shownAlpha >= 1.0) {
    Worse(result, Verdict::Check, Tr("α {} lies outside the model's 0 ≤ α < 1", FormatFixed(*result.alpha, 3)));
  }
  if (shownBeta <= 0.0 || shownBeta > 1.0) {
    Worse(result, Verdict::Check, Tr("β {} lies outside the model's 0 < β ≤ 1", FormatFixed(*result.beta, 3)));
  }
}

// Independent of the α, β and τ of the reading, so it also runs after the evaluation has refused
// them. With the default tolerance and a key value of 50, a student's 52 passes, 55 is 10 % off
// and a Check, and 58 is 16 % off and a Fail. A value on one side only is a Check.
void JudgeActivationEnergy(StudentResult& result, const ClassKeyRow& k, const CheckTolerances& tolerances) {
  const StudentReadingRow& student = result.student;
  result.activationEnergy = student.activationEnergy;
  result.reachableActivationEnergy = k.activationEnergy;
  if (student.activationEnergy) {
    if (!k.activationEnergy) {
      Worse(result, Verdict::Check,
            Tr("gives an activation energy (ea), but the key has none: it is no class of temperature series"));
      return;
    }
    result.activationEnergyOff = *student.activationEnergy / *k.activationEnergy - 1.0;
    const double off = std::abs(*result.activationEnergyOff);
    if (off > tolerances.activationEnergy + 1e-9) {
      Worse(result, off > 3.0 * tolerances.activationEnergy + 1e-9 ? Verdict::Fail : Verdict::Check,
            Tr("Ea {} % off", FormatFixed(100.0 * off, 0)));
    }
  } else if (k.activationEnergy) {
    Worse(result, Verdict::Check, Tr("no activation energy (ea) given"));
  }
}

std::string Lines(const std::vector<const StudentReadingRow*>& rows, std::size_t from) {
  std::string text;
  for (std::size_t i = from; i < rows.size(); ++i) text += (text.empty() ? "" : ", ") + std::to_string(rows[i]->line);
  return text;
}

}  // namespace

const char* VerdictText(Verdict verdict) { return Tr(kVerdictWords[static_cast<std::size_t>(verdict)]); }

ClassSummary Summarize(const std::vector<StudentResult>& results) {
  ClassSummary summary;
  for (const StudentResult& r : results) {
    ++summary.counts[static_cast<std::size_t>(r.verdict)];
    // Lines with a folder unknown to the key count among the verdicts but not as students, so the
    // verdicts can add up to more than the students.
    if (r.inKey) ++summary.students;
  }
  return summary;
}

std::string SummaryLine(const ClassSummary& s) {
  return Tr("passed {}, to check {}, failed {}, incomplete {}, missing {}", s.count(Verdict::Pass),
            s.count(Verdict::Check), s.count(Verdict::Fail), s.count(Verdict::Incomplete), s.count(Verdict::Missing)) +
         " (" + TrCount("{} student", "{} students", static_cast<unsigned long>(s.students), s.students) + ")";
}

std::vector<ClassKeyRow> ReadClassKey(const std::filesystem::path& file) {
  return ParseClassKey(ReadCsvFile(file), EscapeForMessage(file.string()));
}

std::vector<StudentReadingRow> ReadStudentReadings(const std::filesystem::path& file) {
  return ParseStudentReadings(ReadCsvFile(file), EscapeForMessage(file.string()));
}

std::vector<StudentResult> CheckClass(const std::filesystem::path& keyFolder, const std::vector<ClassKeyRow>& key,
                                      const std::vector<StudentReadingRow>& readings,
                                      const CheckTolerances& tolerances) {
  // Every student's file first: a key of which no folder is the class's is
  // another class's key, and nothing is judged against it.
  std::vector<StudentFolder> folders;
  std::size_t matching = 0;
  for (const ClassKeyRow& k : key) {
    folders.push_back(LoadStudentFolder(keyFolder, k));
    if (folders.back().mismatch.empty()) ++matching;
  }
  if (matching == 0) {
    // front() needs a key with at least one row, which ParseClassKey ensures by refusing an empty
    // one.
    throw CommandError(
        Tr("the key does not match the folders (is it another class's key?): {}", folders.front().mismatch));
  }

  // Holds pointers into readings, which stays unchanged during the call. The lines of a folder
  // keep the order of the file, so front() is the student's first line.
  std::map<std::string, std::vector<const StudentReadingRow*>> byFolder;
  std::vector<StudentResult> strangers;
  std::set<std::string> known;
  for (const ClassKeyRow& k : key) known.insert(k.folder);
  for (const StudentReadingRow& r : readings) {
    if (known.contains(r.folder)) {
      byFolder[r.folder].push_back(&r);
      continue;
    }
    StudentResult stranger;
    stranger.student = r;
    stranger.inKey = false;
    Worse(stranger, Verdict::Check,
          r.folder.empty() ? Tr("line {}: no folder given", r.line)
                           : Tr("line {}: no student \"{}\" in the key", r.line, EscapeForMessage(r.folder)));
    strangers.push_back(std::move(stranger));
  }

  std::vector<StudentResult> results;
  for (std::size_t i = 0; i < key.size(); ++i) {
    const ClassKeyRow& k = key[i];
    const StudentFolder& folder = folders[i];
    StudentResult result;
    result.student.folder = k.folder;
    result.name = k.name;
    result.reachableAlpha = k.reachableAlpha;
    result.reachableBeta = k.reachableBeta;
    result.reachableActivationEnergy = k.activationEnergy;
    result.keyTemperature = k.temperature;
    const auto lines = byFolder.find(k.folder);
    if (lines == byFolder.end()) {
      Worse(result, Verdict::Missing, Tr("no line in the readings"));
      // Check ranks below Missing, so this adds the reason and leaves the verdict at Missing.
      if (!folder.mismatch.empty())
        Worse(result, Verdict::Check, Tr("the folder does not match the key: {}", folder.mismatch));
      results.push_back(std::move(result));
      continue;
    }
    result.student = *lines->second.front();
    if (lines->second.size() > 1) {
      Worse(result, Verdict::Check,
            Tr("also on line {}; only line {} is checked", Lines(lines->second, 1), result.student.line));
    }
    if (!result.student.incomplete.empty()) Worse(result, Verdict::Incomplete, result.student.incomplete);
    // Asked only when no cell has a problem yet; an unreadable temperature is already among the
    // problems in incomplete and would be reported twice.
    if (k.temperature && !result.student.temperature && result.student.incomplete.empty()) {
      Worse(result, Verdict::Incomplete,
            Tr("line {}: temperature_k is blank: which temperature of the series was read?", result.student.line));
    }
    if (!folder.mismatch.empty()) {
      Worse(result, Verdict::Check, Tr("the folder does not match the key: {}", folder.mismatch));
    } else if (result.verdict < Verdict::Incomplete) {
      const bool otherTemperature =
          k.temperature && result.student.temperature && std::abs(*result.student.temperature - *k.temperature) >= 0.5;
      if (otherTemperature) {
        // Another material of the student's series: evaluated, but the key
        // holds the answers of its own temperature only.
        Worse(result, Verdict::Check,
              Tr("read at {} K; the key's answers are for {} K", FormatFixed(*result.student.temperature, 0),
                 FormatFixed(*k.temperature, 0)));
        try {
          const LoadedMaterial other = LoadMaterialFor(folder.file, MaterialAt(k, *result.student.temperature));
          Judge(result, k, other.points, false, tolerances);
        } catch (const CommandError& error) {
          Worse(result, Verdict::Check, error.what());
        } catch (const MaterialFileError& error) {
          Worse(result, Verdict::Check, DescribeForUser(error));
        }
      } else {
        Judge(result, k, folder.points, true, tolerances);
      }
      JudgeActivationEnergy(result, k, tolerances);
    }
    // No reason means that Worse was never called, so the verdict is still Pass.
    if (result.reason.empty()) result.reason = Tr("within the tolerances");
    results.push_back(std::move(result));
  }
  for (StudentResult& stranger : strangers) results.push_back(std::move(stranger));
  return results;
}

}  // namespace kvt
