// A complex nonlinear least-squares fit of the Havriliak-Negami model to the
// 20 measured rows (trust region, Levenberg-Marquardt), started from a guess
// that needs no readings:
//   eps_s, eps_inf  eps' of the rows of lowest and highest frequency,
//   tau             1 / (2 pi f) of the row of largest eps'',
//   alpha, beta     the graphical method applied at that row.
// The model uses the exact value of pi. Residuals are model minus measured,
// eps' and eps'' of every row. Bounds: tau > 0 and beta > 0 through
// logarithms; 0 <= alpha < 1 by refitting with alpha held at the bound it
// crossed.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "store/material.h"

namespace kvt {

enum class HnParameter { EpsStatic, EpsInfinity, Tau, Alpha, Beta };
inline constexpr int kHnParameterCount = 5;

struct HnFitValues {
  double epsStatic = 0.0, epsInfinity = 0.0, tau = 0.0, alpha = 0.0, beta = 1.0;
  double& operator[](HnParameter p);
  double operator[](HnParameter p) const;
};

struct HnFitResult {
  bool converged = false;
  std::string failure;     // why, when not converged
  HnFitValues start;       // the guess
  HnFitValues values;
  HnFitValues errors{0.0, 0.0, 0.0, 0.0, 0.0};  // standard errors, scaled by the residual; 0 when held
  std::array<bool, kHnParameterCount> held{};  // fixed by the caller or at a bound
  double rms = 0.0;        // root mean square of the 40 residuals
  int iterations = 0;
};

// The starting guess; nothing when the rows give none (no loss, eps_s <= eps_inf).
std::optional<HnFitValues> GuessHnParameters(const MaterialPoints& rows);

// Fits the parameters not in `fixed`; those keep their guessed values.
HnFitResult FitHavriliakNegami(const MaterialPoints& rows, const std::array<bool, kHnParameterCount>& fixed = {});

// "eps_static", "eps_infinity", "tau", "alpha", "beta".
const char* HnParameterName(HnParameter p);
std::optional<HnParameter> HnParameterNamed(const std::string& name);

}  // namespace kvt
