// A class of exercises: one folder per student (01, 02, ...) with its own
// KVT.DAT, and the class's answer key beside them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "classroom/answer_key.h"
#include "classroom/exercise_generator.h"
#include "classroom/temperature_series.h"

namespace kvt {

inline constexpr int kMaxClassSize = 99;  // two-digit folders

struct ClassSpec {
  int students = 0;
  std::filesystem::path out;
  GeneratorSpec base;               // the seed is the class's seed
  std::optional<std::string> name;  // UTF-8; default "Vzorek NN"
  bool vary = true;                 // a slightly different tau and shape for each student
  bool force = false;               // replace what an earlier class left
  // A temperature series for each student: materials "NAME 250K" ..., tau at
  // the reference temperature from `base`; Ea (or B) varied by up to +-5 %.
  std::optional<TemperatureLawSpec> series;
};

struct StudentExercise {
  std::string folder;  // "01"
  std::string name;    // UTF-8
  GeneratorSpec spec;
  GeneratedExercise exercise;
  AnswerKey key;                           // a series class: of the material at keyTemperature
  std::vector<SeriesMaterial> series;      // a series class: every temperature, the first as above
  std::optional<double> activationEnergy;  // kJ/mol, reachable from the series
  std::optional<double> keyTemperature;    // K, a series class: the material of `key` and the template
};

// "--class N": a decimal whole number from 1 to kMaxClassSize.
int ParseClassSize(const std::string& text);

// "--seed N": decimal (leading zeros do not make it octal), 0 to 2^64 - 1.
std::uint64_t ParseSeed(const std::string& text);

// Each student's model and rows, from the class's seed: the noise seed of
// student i is derived from it, and unless vary is off tau is multiplied by a
// factor from 10^(+-0.2), alpha (when above 0) moved by up to +-0.03, beta
// (when below 1) by up to +-0.05 and eps_s, eps_inf by up to +-2 %, rounded to
// figures a key shows. No two students get the same parameters.
std::vector<StudentExercise> PlanClass(const ClassSpec& spec);

// Writes out/NN/KVT.DAT for each student (every material of a series), the
// exercise's mark and guide beside it, the readings template, the guide and
// out/answer-key.csv (a series class: with ea_kj_per_mol and temperature_k)
// under a lock
// of out, so that of two runs on one folder only one writes (without force
// the other then refuses). The class is written whole in a folder of its own
// inside out, flushed to the disk once, and each entry renamed into place,
// the key last. Refuses (CommandError, nothing written) when out is a file,
// or, without force, when any of those entries exists; with force they are
// replaced (a link among them is replaced, never followed).
void WriteClass(const ClassSpec& spec, const std::vector<StudentExercise>& students);

}  // namespace kvt
