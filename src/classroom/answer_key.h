// What a teacher needs to mark an exercise: the true parameters, the exact
// point at omega*tau = 1, the alpha and beta that the program's own evaluation
// gives for that point read off with three decimals (the best answer a student
// can reach), and the least-squares fit of the file.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "classroom/exercise_generator.h"
#include "classroom/reading_evaluation.h"
#include "relaxation/hn_types.h"

namespace kvt {

struct ExactPoint {
  double f = 0.0;  // 1 / (2 pi tau)
  double epsReal = 0.0, epsImag = 0.0, tau = 0.0;
};

struct AnswerKey {
  std::string name;  // UTF-8
  ModelSpec model;
  ExactPoint exactPoint;
  int relaxationRow = 0;  // the row at round(f), 0 when none
  double fMin = 0.0, fMax = 0.0;
  // eps' of the end rows (without noise, as written) from eps_s and eps_inf,
  // as shares of (eps_s - eps_inf).
  double staticGap = 0.0, infinityGap = 0.0;
  std::vector<std::string> notes;  // why the range is not the shape's
  // The exact point typed with three decimals and, where noise has moved the
  // measured bounds past it, brought onto the nearest bound (clamped).
  Reading reading;
  bool clamped = false;
  std::string refusal;  // why the evaluation refuses even that; empty otherwise
  std::optional<HnParameters> reachable;
  double noise = 0.0;
  std::uint64_t seed = 0;
  std::optional<HnParameters> reachableWithoutNoise;  // with noise only
  nlohmann::json leastSquares;
};

// The exact point typed with three decimals, brought onto the nearest bound
// where the bounds refuse it, and what the evaluation makes of it.
struct ReachedAnswer {
  Reading reading;
  bool clamped = false;
  std::string refusal;
  std::optional<HnParameters> parameters;
};
ReachedAnswer ReachExactPoint(const MaterialPoints& rowsAsWritten, const ExactPoint& point);

AnswerKey MakeAnswerKey(const std::string& name, const GeneratorSpec& spec, const GeneratedExercise& exercise);

// {"material", "true", "exact_point", "reachable", "range", "noise" (with noise), "least_squares"}.
nlohmann::json AnswerKeyJson(const AnswerKey& key);

// Warnings for standard error: end rows farther than kEndRowShare from eps_s
// or eps_inf, a point outside the rows, a reading refused or clamped; each
// with the alpha and beta the method will then give.
std::vector<std::string> AnswerKeyWarnings(const AnswerKey& key);

// The remarks of a key without its answers, for a screen a class may see:
// what makes the exercise harder, and its weight, how far the reachable alpha
// and beta lie from the true ones (none when the evaluation refuses).
struct KeyRemark {
  std::string text;
  std::optional<double> alphaOff, betaOff;
};
std::vector<KeyRemark> AnswerKeyRemarks(const AnswerKey& key);

// A few lines for standard error.
std::string AnswerKeySummary(const AnswerKey& key);

// The class key: a header and one row per student.
inline constexpr const char* kAnswerKeyCsvHeader =
    "folder,name,eps_static,eps_infinity,tau,alpha,beta,point_f,point_eps_real,point_eps_imag,point_tau,"
    "reachable_alpha,reachable_beta";
std::string AnswerKeyCsvRow(const std::string& folder, const AnswerKey& key);

// A CSV field, quoted when it holds a comma, a quote or a line end.
std::string CsvField(const std::string& text);

}  // namespace kvt
