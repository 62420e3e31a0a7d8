// Exercise data from the Havriliak-Negami model: 20 rows whose frequencies
// include 1/(2 pi tau), with optional relative Gaussian noise from a fixed seed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/material.h"

namespace kvt {

struct ModelSpec {
  double epsStatic = 0.0;
  double epsInfinity = 0.0;
  double tau = 0.0;
  double alpha = 0.0;
  double beta = 1.0;
};

struct GeneratorSpec {
  ModelSpec model;
  // The user's range; both or neither. Default: from the shape (see below).
  std::optional<double> fMin, fMax;
  // The frequencies a source covers: the default range stays within them.
  std::optional<double> coveredMin, coveredMax;
  double noise = 0.0;  // relative standard deviation
  std::uint64_t seed = 1;
};

// How far from eps_s and eps_inf the end rows may lie, as a share of
// (eps_s - eps_inf), for the evaluation to take them as eps_s and eps_inf.
inline constexpr double kEndRowShare = 0.01;

struct GeneratedExercise {
  MaterialPoints rows;               // with noise
  MaterialPoints exactRows;          // the same frequencies without noise
  double relaxationFrequency = 0.0;  // 1 / (2 pi tau), exact
  int relaxationRow = 0;             // the row at round(relaxationFrequency); 0 when none
  std::vector<std::string> notes;    // why the range is what it is, when not the shape's
};

// The relaxation frequency fr = 1/(2 pi tau) is always one of the rows when it
// lies within the range (rounded to the whole hertz); the rows below it and
// those above it are each log-spaced.
// Default range: from the shape, so that eps' of the exact model at the end
// rows lies within 0.3 % of (eps_s - eps_inf) from eps_s and eps_inf (well
// inside kEndRowShare: the graphical method then gives alpha to its 0.01 step
// and beta within about 0.005), clipped to the covered frequencies, at most 12 decades on either side, and raised at
// the low end where whole-hertz rounding would make frequencies repeat. Where the exact point would still give a beta
// shown above 1 (a beta of 1 or near it), the high end goes further, to 0.075 % and below, until it does not.
// Frequencies are rounded to whole hertz first (so the model is evaluated where the file will hold the frequency), then
// eps' and eps'' of the exact model (exact pi), each times (1 + noise * N(0,1)). Throws CommandError for an invalid
// model or range, or one whose rounded frequencies repeat.
GeneratedExercise GenerateExercise(const GeneratorSpec& spec);

// The rows of GenerateExercise.
MaterialPoints GenerateRows(const GeneratorSpec& spec);

}  // namespace kvt
