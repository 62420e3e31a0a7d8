#include "classroom/class_exercises.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <random>
#include <string_view>
#include <system_error>
#include <vector>

#include "classroom/class_handout.h"
#include "classroom/exercise_mark.h"
#include "classroom/material_sink.h"
#include "files/folder_output.h"
#include "files/lock_wait.h"
#include "files/stale_entry.h"
#include "files/whole_file.h"
#include "model/command_error.h"
#include "model/number_text.h"
#include "model/translation.h"
#include "platform/folder_lock.h"
#include "store/material_file_error.h"
#include "store/material_text.h"

namespace kvt {

namespace {

// Spreads nearby inputs over the whole 64-bit range. Each step can be undone (the multipliers are
// odd, and overflow wraps for unsigned numbers), so different inputs give different outputs.
std::uint64_t SplitMix64(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// Rounded to `decimals` decimals (negative: to tens, hundreds...), dividing by
// an exact power of ten so that the result prints as short as it reads.
double RoundTo(double value, int decimals) {
  const double scale = std::pow(10.0, std::abs(decimals));
  // RoundTo(1234, -2) has scale 100 and gives 12.34, then 12, then 1200; a scale of 0.01 would not
  // be exact in binary.
  return decimals >= 0 ? std::round(value * scale) / scale : std::round(value / scale) * scale;
}

// The floor of the logarithm is the decimal exponent: 0.00012346 with 4 digits has exponent -4, so
// it is rounded to 7 decimals, 0.0001235. The value must not be 0, which has no logarithm.
double RoundSignificant(double value, int digits) {
  return RoundTo(value, digits - 1 - static_cast<int>(std::floor(std::log10(std::abs(value)))));
}

// The draws come from one stream in a fixed order, so adding, dropping or reordering one changes
// the models that a given seed yields.
ModelSpec Varied(const ModelSpec& m, std::mt19937_64& random) {
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  ModelSpec v = m;
  // The factor lies between 10^-0.2 and 10^0.2, about 0.63 to 1.58, so shifts up and down are even
  // on a logarithmic scale.
  v.tau = RoundSignificant(m.tau * std::pow(10.0, 0.2 * u(random)), 4);
  // An alpha of 0 and a beta of 1 stay as they are and take no draw. The lower clamp keeps a
  // varied alpha from rounding to 0.
  if (m.alpha > 0.0) v.alpha = std::clamp(RoundTo(m.alpha + 0.03 * u(random), 3), 0.01, 0.95);
  if (m.beta < 1.0) v.beta = std::clamp(RoundTo(m.beta + 0.05 * u(random), 3), 0.05, 1.0);
  v.epsStatic = RoundTo(m.epsStatic * (1.0 + 0.02 * u(random)), 3);
  v.epsInfinity = RoundTo(m.epsInfinity * (1.0 + 0.02 * u(random)), 3);
  // Two close values can cross: 10.1 and 10.0 may become 9.898 and 10.2. Both then go back to the
  // base, since restoring one alone could still leave them crossed.
  if (!(v.epsStatic > v.epsInfinity)) {
    v.epsStatic = m.epsStatic;
    v.epsInfinity = m.epsInfinity;
  }
  return v;
}

// Exact comparison works because Varied rounds its results, so equal rounded values are equal
// doubles.
bool SameModel(const ModelSpec& a, const ModelSpec& b) {
  return a.epsStatic == b.epsStatic && a.epsInfinity == b.epsInfinity && a.tau == b.tau && a.alpha == b.alpha &&
         a.beta == b.beta;
}

std::string TwoDigits(int i) { return (i < 10 ? "0" : "") + std::to_string(i); }

}  // namespace

int ParseClassSize(const std::string& text) {
  int n = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, n);
  if (ec != std::errc() || ptr != end || n < 1 || n > kMaxClassSize) {
    throw CommandError(Tr("--class: \"{}\" is not a number of students from 1 to {}", text, kMaxClassSize));
  }
  return n;
}

std::uint64_t ParseSeed(const std::string& text) {
  std::uint64_t seed = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, seed, 10);
  if (text.empty() || ec != std::errc() || ptr != end) {
    throw CommandError(Tr("--seed: \"{}\" is not a whole decimal number from 0 to 18446744073709551615", text));
  }
  return seed;
}

std::vector<StudentExercise> PlanClass(const ClassSpec& spec) {
  if (spec.students < 1 || spec.students > kMaxClassSize) {
    throw CommandError(Tr("--class must be from 1 to {}", kMaxClassSize));
  }
  std::vector<StudentExercise> students;
  for (int i = 1; i <= spec.students; ++i) {
    StudentExercise s;
    s.folder = TwoDigits(i);
    s.name = spec.name.value_or("Vzorek " + s.folder);
    MaterialNameFromUtf8(s.name);  // refuses a name the file cannot hold
    s.spec = spec.base;
    s.spec.seed = SplitMix64(spec.base.seed ^ (static_cast<std::uint64_t>(i) << 32));
    if (spec.vary) {
      std::mt19937_64 random(SplitMix64(s.spec.seed));
      for (int attempt = 0; attempt < 100; ++attempt) {
        s.spec.model = Varied(spec.base.model, random);
        bool taken = false;
        for (const StudentExercise& other : students) taken = taken || SameModel(other.spec.model, s.spec.model);
        if (!taken) break;
      }
    }
    if (spec.series) {
      TemperatureLawSpec law = *spec.series;
      if (spec.vary) {
        std::mt19937_64 random(SplitMix64(s.spec.seed ^ 0x5E41E5ull));
        std::uniform_real_distribution<double> u(-1.0, 1.0);
        double& varied = law.vft ? law.b : law.activationEnergy;
        varied = RoundSignificant(varied * (1.0 + 0.05 * u(random)), law.vft ? 4 : 3);
      }
      s.series = PlanSeriesMaterials(s.name, s.spec, law);
      // The key's main columns are those of the reference temperature, whose
      // tau is the one asked for and whose arc the rows cover best.
      const SeriesMaterial* keyed = &s.series.front();
      for (const SeriesMaterial& m : s.series) {
        if (std::abs(m.kelvin - law.ReferenceTemperature()) < std::abs(keyed->kelvin - law.ReferenceTemperature()))
          keyed = &m;
      }
      s.exercise = keyed->exercise;
      s.key = keyed->key;
      s.keyTemperature = keyed->kelvin;
      s.activationEnergy = ReachableActivationEnergy(s.series);
    } else {
      s.exercise = GenerateExercise(s.spec);
      s.key = MakeAnswerKey(s.name, s.spec, s.exercise);
    }
    students.push_back(std::move(s));
  }
  return students;
}

namespace {

namespace fs = std::filesystem;

// How long a class run waits for another one writing into the same folder.
constexpr int kClassLockWaitMs = kLockWaitMs;
// The process number follows the prefix and a random number comes last. RemoveStaleBuilds reads
// the process number back, so it and MakeBuildFolder must agree on this form.
constexpr std::string_view kBuildPrefix = ".kvt-class.";

// The entries a class puts in its folder: the students' folders, the key.
std::vector<std::string> ClassEntries(const std::vector<StudentExercise>& students) {
  std::vector<std::string> entries;
  for (const StudentExercise& s : students) entries.push_back(s.folder);
  entries.emplace_back(kReadingsTemplateName);
  entries.emplace_back(kStudentGuideName);
  entries.emplace_back("answer-key.csv");
  return entries;
}

// Looks at the entry itself, so a link that leads nowhere counts as present. So does an entry
// whose state cannot be read.
bool EntryPresent(const fs::path& entry) {
  std::error_code error;
  return fs::symlink_status(entry, error).type() != fs::file_type::not_found;
}

// Removes the build folders of class runs that no longer run (killed while
// writing); called under the class folder's lock.
void RemoveStaleBuilds(const fs::path& out) {
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(out, error)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with(kBuildPrefix)) continue;
    const std::string_view rest = std::string_view(name).substr(kBuildPrefix.size());
    if (!LeftByEndedProcess(PosixFiles(), rest.substr(0, rest.find('.')))) continue;
    std::error_code ignored;
    fs::remove_all(entry.path(), ignored);  // never follows a link inside
  }
}

// A fresh folder of this run inside `out`, made exclusively.
fs::path MakeBuildFolder(const fs::path& out) {
  std::random_device random;
  for (int attempt = 0;; ++attempt) {
    const fs::path folder =
        out / (std::string(kBuildPrefix) + std::to_string(::getpid()) + "." + std::to_string(random()));
    if (::mkdir(folder.c_str(), 0777) == 0) return folder;
    if (errno != EEXIST || attempt == 100) {
      throw CommandError(Tr("{}: cannot be made a folder ({})", folder.string(), std::strerror(errno)));
    }
  }
}

// Removes the build folder (with what the class replaced) when the run ends.
struct BuildFolder {
  fs::path path;
  ~BuildFolder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

void WriteClassInto(const ClassSpec& spec, const std::vector<StudentExercise>& students);

void Rename(const fs::path& from, const fs::path& to, const std::string& what) {
  if (std::rename(from.c_str(), to.c_str()) != 0) {
    throw CommandError(Tr("{}: {} ({})", to.string(), what, std::strerror(errno)));
  }
}

}  // namespace

void WriteClass(const ClassSpec& spec, const std::vector<StudentExercise>& students) {
  std::error_code error;
  const fs::file_status status = fs::status(spec.out, error);
  if (fs::exists(status) && !fs::is_directory(status)) {
    throw CommandError(Tr("--out {} is a file, not a folder; nothing was written", spec.out.string()));
  }
  bool made = false;
  try {
    CheckOutputFolder(spec.out);
    if (!fs::exists(status)) {
      made = fs::create_directories(spec.out, error);
      if (error || !fs::is_directory(spec.out)) {
        throw CommandError(
            error ? Tr("{}: cannot be made a folder ({}); nothing was written", spec.out.string(), error.message())
                  : Tr("{}: cannot be made a folder; nothing was written", spec.out.string()));
      }
      CheckOutputFolder(spec.out);  // as made: no other's link came between
    }
    WriteClassInto(spec, students);
  } catch (const MaterialFileError&) {
    if (made) fs::remove(spec.out, error);
    throw;
  } catch (const FileError& failure) {
    if (made) fs::remove(spec.out, error);
    throw CommandError(failure.what());
  } catch (...) {
    // A folder made for the class goes again with it; one that holds some of
    // it (the renames failed half way) stays, as its message says.
    if (made) fs::remove(spec.out, error);
    throw;
  }
}

namespace {

void WriteClassInto(const ClassSpec& spec, const std::vector<StudentExercise>& students) {
  // Two runs on one folder take turns: the second finds the first's class.
  std::optional<FolderLock> lock;
  try {
    lock.emplace(spec.out, kClassLockWaitMs);
  } catch (const std::runtime_error& failure) {
    throw CommandError(failure.what());
  }
  const std::vector<std::string> entries = ClassEntries(students);
  if (!spec.force) {
    std::vector<fs::path> present;
    for (const std::string& entry : entries) {
      if (EntryPresent(spec.out / entry)) present.push_back(spec.out / entry);
    }
    if (!present.empty()) {
      throw CommandError(
          present.size() > 1
              ? Tr("{} and others exist; nothing was written (--force replaces them)", present.front().string())
              : Tr("{} exists; nothing was written (--force replaces them)", present.front().string()));
    }
  }
  RemoveStaleBuilds(spec.out);

  // The whole class is written in a folder of this run, its files and
  // folders flushed to the disk (those alone, not the whole file system),
  // then each entry renamed into place, the key last. --force moves
  // what stands in the way into the run's folder, where it goes with it: an
  // entry is renamed, never entered, so a link there leads nowhere.
  const BuildFolder build{MakeBuildFolder(spec.out)};
  try {
    std::vector<fs::path> written;
    for (const StudentExercise& s : students) {
      const fs::path folder = build.path / s.folder;
      if (::mkdir(folder.c_str(), 0777) != 0) {
        throw CommandError(Tr("{}: cannot be made a folder ({})", folder.string(), std::strerror(errno)));
      }
      // A series student's file holds every temperature.
      std::string content;
      if (s.series.empty()) {
        content =
            AppendMaterialToText({}, {MaterialNameFromUtf8(s.name), s.exercise.rows}, spec.out / s.folder / "KVT.DAT");
      } else {
        for (const SeriesMaterial& m : s.series) {
          content = AppendMaterialToText(content, {MaterialNameFromUtf8(m.name), m.exercise.rows},
                                         spec.out / s.folder / "KVT.DAT");
        }
      }
      WriteWholeFile(folder / "KVT.DAT", content, Durability::Scratch);
      WriteWholeFile(folder / kExerciseMarkName, ExerciseMarkText(), Durability::Scratch);
      WriteWholeFile(folder / kStudentGuideName, StudentGuide(students, s.folder), Durability::Scratch);
      written.insert(written.end(), {folder / "KVT.DAT", folder / kExerciseMarkName, folder / kStudentGuideName});
    }
    WriteWholeFile(build.path / kReadingsTemplateName, ReadingsTemplate(students), Durability::Scratch);
    WriteWholeFile(build.path / kStudentGuideName, StudentGuide(students, ""), Durability::Scratch);
    written.insert(written.end(), {build.path / kReadingsTemplateName, build.path / kStudentGuideName});
    const bool series = spec.series.has_value();
    std::string csv = std::string(kAnswerKeyCsvHeader) + (series ? ",ea_kj_per_mol,temperature_k" : "") + "\n";
    for (const StudentExercise& s : students) {
      csv += AnswerKeyCsvRow(s.folder, s.key) +
             (series ? "," + ShortestNumber(s.activationEnergy.value_or(0.0)) + "," +
                           ShortestNumber(s.keyTemperature.value_or(0.0))
                     : "") +
             "\n";
    }
    WriteWholeFile(build.path / "answer-key.csv", csv, Durability::Scratch);
    written.push_back(build.path / "answer-key.csv");
    FlushFiles(written);
  } catch (const std::runtime_error& failure) {  // MaterialFileError too
    throw CommandError(Tr("{}; nothing was written", failure.what()));
  }
  const fs::path replaced = build.path / ".replaced";
  if (spec.force && ::mkdir(replaced.c_str(), 0700) != 0) {
    throw CommandError(Tr("{}: cannot be made a folder ({})", replaced.string(), std::strerror(errno)));
  }
  for (const std::string& entry : entries) {
    if (spec.force && EntryPresent(spec.out / entry)) {
      Rename(spec.out / entry, replaced / entry, Tr("cannot be replaced; the class is incomplete"));
    }
    Rename(build.path / entry, spec.out / entry, Tr("cannot be written; the class is incomplete"));
  }
  try {
    FlushFolder(spec.out);
  } catch (const std::runtime_error& failure) {
    throw CommandError(Tr("{}; the class may be lost in a crash", failure.what()));
  }
}

}  // namespace

}  // namespace kvt
