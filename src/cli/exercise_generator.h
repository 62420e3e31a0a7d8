// Exercise data from the Havriliak-Negami model: 20 rows at log-spaced
// frequencies, with optional relative Gaussian noise from a fixed seed.
#pragma once

#include <cstdint>
#include <optional>

#include "store/material.h"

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
  std::optional<double> fMin, fMax;  // default: two decades either side of 1/(2 pi tau)
  double noise = 0.0;                 // relative standard deviation
  std::uint64_t seed = 1;
};

// The rows: frequencies log-spaced from fMin to fMax, rounded to whole hertz
// first (so the model is evaluated where the file will hold the frequency),
// then eps' and eps'' of the exact model (exact pi), each times (1 + noise * N(0,1)).
// Throws CommandError for an invalid model or range, or one whose rounded
// frequencies repeat.
MaterialPoints GenerateRows(const GeneratorSpec& spec);

}  // namespace kvt
