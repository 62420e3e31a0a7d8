// The part of the least-squares fit that needs no solver: the rows and
// bounds of a fit, who holds what, and the starting guess. Internal to the
// fit (hn_least_squares.cpp); the browser build has this part alone.
#pragma once

#include <array>
#include <numbers>
#include <string>
#include <variant>
#include <vector>

#include "relaxation/hn_least_squares.h"

namespace kvt::fit_setup {

inline constexpr double kPi = std::numbers::pi;
inline constexpr double kVacuumPermittivity = 8.8541878128e-12;  // F/m
// tau may lie this many times beyond the periods of the measured frequencies.
inline constexpr double kTauDecades = 1000.0;

inline std::size_t Index(FitParameter p) { return static_cast<std::size_t>(p); }

struct Row {
  double f, epsReal, epsImag;
  double logOmega = 0.0;             // ln(2 pi f)
  double logConductivityUnit = 0.0;  // ln(eps0 2 pi f)
};

// Everything a run of the solver needs: the rows, the bounds and which
// parameters are fitted, in coordinate order.
struct FitProblem {
  std::vector<Row> rows;
  FitSettings settings;
  double logTauMin = 0.0, logTauMax = 0.0;
  double fMin = 0.0, fMax = 0.0;
  std::array<FitRole, kFitParameterCount> role{};
  std::vector<FitParameter> free;
  FitValues base;  // values of the parameters not fitted
};

inline bool IsFree(const FitProblem& problem, FitParameter p) { return problem.role[Index(p)] == FitRole::Free; }

// The rows inside the window (sorted by frequency), the bounds and the roles;
// or why the fit cannot run.
std::variant<FitProblem, std::string> SetUpFit(std::span<const MeasurementPoint> material, const FitSettings& settings);

// The starting point: eps_s and eps_inf from the rows of lowest and highest
// frequency, tau where eps' is half-way down, alpha and beta by the graphical
// method at the row nearest omega tau = 1, all moved strictly inside their
// ranges; held values as given. Or why there is none.
std::variant<FitValues, std::string> GuessStart(const FitProblem& problem);

}  // namespace kvt::fit_setup
