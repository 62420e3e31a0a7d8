#include "classroom/class_exercises.h"

#include <charconv>
#include <cmath>
#include <random>
#include <system_error>

#include "classroom/material_sink.h"
#include "model/command_error.h"
#include "platform/whole_file.h"

namespace kvt {

namespace {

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
  return decimals >= 0 ? std::round(value * scale) / scale : std::round(value / scale) * scale;
}

double RoundSignificant(double value, int digits) {
  return RoundTo(value, digits - 1 - static_cast<int>(std::floor(std::log10(std::abs(value)))));
}

ModelSpec Varied(const ModelSpec& m, std::mt19937_64& random) {
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  ModelSpec v = m;
  v.tau = RoundSignificant(m.tau * std::pow(10.0, 0.2 * u(random)), 4);
  if (m.alpha > 0.0) v.alpha = std::clamp(RoundTo(m.alpha + 0.03 * u(random), 3), 0.01, 0.95);
  if (m.beta < 1.0) v.beta = std::clamp(RoundTo(m.beta + 0.05 * u(random), 3), 0.05, 1.0);
  v.epsStatic = RoundTo(m.epsStatic * (1.0 + 0.02 * u(random)), 3);
  v.epsInfinity = RoundTo(m.epsInfinity * (1.0 + 0.02 * u(random)), 3);
  if (!(v.epsStatic > v.epsInfinity)) {
    v.epsStatic = m.epsStatic;
    v.epsInfinity = m.epsInfinity;
  }
  return v;
}

bool SameModel(const ModelSpec& a, const ModelSpec& b) {
  return a.epsStatic == b.epsStatic && a.epsInfinity == b.epsInfinity && a.tau == b.tau && a.alpha == b.alpha &&
         a.beta == b.beta;
}

std::string TwoDigits(int i) { return (i < 10 ? "0" : "") + std::to_string(i); }

// Writes `text` to `path` whole or not at all.
void WriteWhole(const std::filesystem::path& path, const std::string& text) {
  try {
    WriteWholeFile(path, text);
  } catch (const std::runtime_error& error) {
    throw CommandError(error.what());
  }
}

}  // namespace

int ParseClassSize(const std::string& text) {
  int n = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, n);
  if (ec != std::errc() || ptr != end || n < 1 || n > kMaxClassSize) {
    throw CommandError("--class: \"" + text + "\" is not a number of students from 1 to " +
                       std::to_string(kMaxClassSize));
  }
  return n;
}

std::uint64_t ParseSeed(const std::string& text) {
  std::uint64_t seed = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, seed, 10);
  if (text.empty() || ec != std::errc() || ptr != end) {
    throw CommandError("--seed: \"" + text + "\" is not a whole decimal number from 0 to 18446744073709551615");
  }
  return seed;
}

std::vector<StudentExercise> PlanClass(const ClassSpec& spec) {
  if (spec.students < 1 || spec.students > kMaxClassSize) {
    throw CommandError("--class must be from 1 to " + std::to_string(kMaxClassSize));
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
      s.exercise = s.series.front().exercise;
      s.key = s.series.front().key;
      s.activationEnergy = ReachableActivationEnergy(s.series);
    } else {
      s.exercise = GenerateExercise(s.spec);
      s.key = MakeAnswerKey(s.name, s.spec, s.exercise);
    }
    students.push_back(std::move(s));
  }
  return students;
}

void WriteClass(const ClassSpec& spec, const std::vector<StudentExercise>& students) {
  namespace fs = std::filesystem;
  std::error_code error;
  if (fs::exists(spec.out, error) && !fs::is_directory(spec.out, error)) {
    throw CommandError("--out " + spec.out.string() + " is a file, not a folder; nothing was written");
  }
  const fs::path keyFile = spec.out / "answer-key.csv";
  if (!spec.force) {
    std::vector<fs::path> present;
    if (fs::exists(keyFile, error)) present.push_back(keyFile);
    for (const StudentExercise& s : students) {
      if (fs::exists(spec.out / s.folder, error)) present.push_back(spec.out / s.folder);
    }
    if (!present.empty()) {
      throw CommandError(present.front().string() + (present.size() > 1 ? " and others exist" : " exists") +
                         "; nothing was written (--force replaces them)");
    }
  }
  for (const StudentExercise& s : students) {
    const fs::path folder = spec.out / s.folder;
    fs::create_directories(folder, error);
    if (error || !fs::is_directory(folder)) {
      throw CommandError(folder.string() + ": cannot be made a folder" + (error ? " (" + error.message() + ")" : ""));
    }
    const fs::path temporary = folder / "KVT.DAT.new";
    fs::remove(temporary, error);
    if (s.series.empty()) {
      AddMaterialToFile(temporary, MaterialNameFromUtf8(s.name), s.exercise.rows);
    } else {
      for (const SeriesMaterial& m : s.series)
        AddMaterialToFile(temporary, MaterialNameFromUtf8(m.name), m.exercise.rows);
    }
    fs::rename(temporary, folder / "KVT.DAT", error);
    if (error) throw CommandError((folder / "KVT.DAT").string() + ": cannot be written (" + error.message() + ")");
  }
  const bool series = spec.series.has_value();
  std::string csv = std::string(kAnswerKeyCsvHeader) + (series ? ",ea_kj_per_mol" : "") + "\n";
  for (const StudentExercise& s : students) {
    csv += AnswerKeyCsvRow(s.folder, s.key) + (series ? "," + ShortestNumber(s.activationEnergy.value_or(0.0)) : "") +
           "\n";
  }
  WriteWhole(keyFile, csv);
}

}  // namespace kvt
