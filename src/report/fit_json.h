// The least-squares fit as JSON: the fields of `kvt fit --auto --json`, for
// the command itself and for anything that embeds them (an answer key, a report).
#pragma once

#include <nlohmann/json.hpp>

#include "relaxation/hn_least_squares.h"

namespace kvt {

// What the graphical method gives for a student's reading: eps_s and eps_inf
// from the rows, tau as typed, alpha and beta from the reading.
struct ReadingValues {
  double epsStatic = 0.0, epsInfinity = 0.0, tau = 0.0, alpha = 0.0, beta = 1.0;
};

// The fit's fields (no material name, no reading):
//   "ran"; "verdict" ("trustworthy" | "at-bound" | "undetermined" | "poor-fit" | "did-not-converge", null
//   when it could not run); "trustworthy", "converged"; "failure" (when it could not run or did not converge);
//   "model" ("hn" | "cole-cole" | "cole-davidson" | "debye"); "headline" (the verdict in words); "warnings" [..];
//   "parameters": {name: {"value", "error" (null unless fitted), "role" ("free" | "held" | "at-bound")}} for
//   the five relaxation parameters and, with the term, "sigma" and "sigma_exponent";
//   "held" [names]; "at_bound" [{"parameter", "bound" ("lower" | "upper")}]; "undetermined" [names];
//   "unreached_limits" [names]; "singular_covariance";
//   "conductivity" (false, or {"sigma", "sigma_err", "exponent", "exponent_err", "exponent_free"});
//   "tau_bounds" [min, max]; "f_range" [min, max]; "rows"; "rms"; "misfit"; "iterations";
//   and, flat for older readers, "eps_static", "eps_static_err", … "beta", "beta_err" (errors 0 unless fitted).
// When the fit could not run only "ran", "verdict", "failure", "converged", "model" and "headline" are there.
// No field is NaN or infinite: a value that is not finite is written as null.
nlohmann::json FitResultJson(const FitResult& fit);

// The student's values beside the fit: {"eps_static", "eps_infinity", "tau", "alpha", "beta",
// "distance_sigma": {name: number or null}}, the distances in standard errors.
nlohmann::json ReadingComparisonJson(const FitResult& fit, const ReadingValues& reading);

}  // namespace kvt
